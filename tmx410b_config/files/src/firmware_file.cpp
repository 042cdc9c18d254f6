#include "tmx_files/firmware_file.h"

#include <algorithm>

#include "platform/user_file.h"
#include "tmx_files/text_numbers.h"

namespace tmx::files {

namespace {

// Largest file the loader reads whole: the header, the cap and some slack
// so that a cut image is seen as cut. Anything after it is never used.
constexpr size_t kReadLimit = kFirmwareHeaderSize + kFirmwareImageCap + 1;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

template <size_t N>
std::string up_to_nul(const std::array<char, N>& chars) {
    const auto end = std::find(chars.begin(), chars.end(), '\0');
    return std::string(chars.begin(), end);
}

template <size_t N>
void put_field(std::vector<uint8_t>& out, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{' '});
}

}  // namespace

FirmwareKey default_firmware_key() {
    return FirmwareKey{{0x5A, 0xC3, 0x17, 0x8E, 0x42, 0xB9, 0x6D, 0xF0}};
}

std::optional<FirmwareKey> parse_firmware_key(std::string_view hex) {
    FirmwareKey key;
    if (hex.size() != 2 * key.bytes.size()) return std::nullopt;
    for (size_t i = 0; i < key.bytes.size(); ++i) {
        const int hi = hex_digit(hex[2 * i]);
        const int lo = hex_digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        key.bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return key;
}

std::string firmware_key_text(const FirmwareKey& key) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : key.bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

void scramble(std::span<uint8_t> image, const FirmwareKey& key) {
    for (size_t i = 0; i < image.size(); ++i) image[i] ^= key.bytes[i % key.bytes.size()];
}

uint16_t firmware_checksum(std::span<const uint8_t> image) {
    uint32_t sum = 0;
    for (uint8_t b : image) sum += b;
    return static_cast<uint16_t>(sum & 0xFFFF);
}

std::string FirmwareImage::type_text() const {
    return up_to_nul(type);
}

std::string FirmwareImage::version_text() const {
    return up_to_nul(version);
}

std::optional<FirmwareImage> decode_firmware_file(std::span<const uint8_t> file,
                                                  const FirmwareKey& key) {
    if (file.size() < kFirmwareHeaderSize) return std::nullopt;
    FirmwareImage out;
    std::copy_n(file.begin(), kFirmwareTypeSize, out.type.begin());
    std::copy_n(file.begin() + kFirmwareTypeSize, kFirmwareVersionSize, out.version.begin());
    out.buffer.assign(kFirmwareBufferSize, kFirmwareFill);
    out.file_image_bytes = file.size() - kFirmwareHeaderSize;
    const size_t taken = std::min(out.file_image_bytes, kFirmwareImageCap);
    std::copy_n(file.begin() + kFirmwareHeaderSize, taken, out.buffer.begin());
    scramble(std::span(out.buffer.data(), taken), key);
    out.length = static_cast<uint16_t>(taken);
    out.checksum = firmware_checksum(out.image());
    return out;
}

std::vector<uint8_t> encode_firmware_file(std::string_view type, std::string_view version,
                                          std::span<const uint8_t> image, const FirmwareKey& key) {
    std::vector<uint8_t> out;
    out.reserve(kFirmwareHeaderSize + image.size());
    put_field<kFirmwareTypeSize>(out, type);
    put_field<kFirmwareVersionSize>(out, version);
    out.insert(out.end(), image.begin(), image.end());
    scramble(std::span(out).subspan(kFirmwareHeaderSize), key);
    return out;
}

bool firmware_type_matches(std::string_view type, std::string_view model_text) {
    return type.substr(0, std::min(type.size(), kModelCompareChars)) ==
           model_text.substr(0, std::min(model_text.size(), kModelCompareChars));
}

std::string_view firmware_load_message(FirmwareLoadStatus status) {
    switch (status) {
        case FirmwareLoadStatus::Ok:
            return kMsgFirmwareLoadOk;
        case FirmwareLoadStatus::NoFileName:
            return kMsgSelectFirmwareFile;
        case FirmwareLoadStatus::CannotOpen:
        case FirmwareLoadStatus::BadImage:
            return kMsgFirmwareLoadError;
        case FirmwareLoadStatus::WrongType:
            return kMsgFirmwareTypeError;
    }
    return {};
}

FirmwareLoad load_firmware_file(std::string_view path_text, std::string_view model_text,
                                const FirmwareSettings& settings) {
    FirmwareLoad load;
    const std::string path(trim(path_text));
    if (path.empty()) {
        load.status = FirmwareLoadStatus::NoFileName;
        return load;
    }
    // A regular file only, and only as much of it as the loader takes: a
    // FIFO or a device named by mistake fails at once instead of blocking.
    const platform::UserFileRead read = platform::read_user_file_start(path, kReadLimit);
    if (!read.ok()) {
        load.status = FirmwareLoadStatus::CannotOpen;
        load.reason = platform::user_file_error_text(read);
        return load;
    }
    // A file that ends before its header is no firmware file.
    load.image = decode_firmware_file(read.bytes, settings.key);
    if (!load.image) {
        load.status = FirmwareLoadStatus::CannotOpen;
        load.reason = "shorter than a firmware file's header";
        return load;
    }
    load.image->file_image_bytes = static_cast<size_t>(read.file_size) - kFirmwareHeaderSize;
    if (load.image->file_image_bytes == 0) {
        load.status = FirmwareLoadStatus::BadImage;
        load.reason = "the image is empty";
        return load;
    }
    if (load.image->file_image_bytes > kFirmwareImageCap) {
        load.status = FirmwareLoadStatus::BadImage;
        load.reason = "the image is " + std::to_string(load.image->file_image_bytes) +
                      " bytes, more than the " + std::to_string(kFirmwareImageCap) +
                      " the reader takes";
        return load;
    }
    load.status = firmware_type_matches(load.image->type_text(), model_text)
                      ? FirmwareLoadStatus::Ok
                      : FirmwareLoadStatus::WrongType;
    return load;
}

}  // namespace tmx::files
