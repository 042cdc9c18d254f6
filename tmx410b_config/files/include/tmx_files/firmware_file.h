// Firmware files (.wfw): a 16-byte header of firmware type (12 ASCII
// characters) and version (4), then the image, each byte XOR-ed with byte
// (i mod 8) of the firmware key. The reader takes at most 63488 image bytes,
// with a 16-bit length and a 16-bit sum as checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tmx::files {

constexpr size_t kFirmwareTypeSize = 12;
constexpr size_t kFirmwareVersionSize = 4;
constexpr size_t kFirmwareHeaderSize = kFirmwareTypeSize + kFirmwareVersionSize;
constexpr size_t kFirmwareImageCap = 63488;  // 0xF800
constexpr size_t kFirmwareBufferSize = 65536;
constexpr uint8_t kFirmwareFill = 0xFF;
constexpr size_t kModelCompareChars = 6;
inline constexpr std::string_view kFirmwareFileFilter = "Firmware files (*.wfw)|*.wfw";

struct FirmwareKey {
    std::array<uint8_t, 8> bytes{};
    bool operator==(const FirmwareKey&) const = default;
};

// The key the reader's firmware files are made with. It is only the
// default: tools take another one as a setting.
FirmwareKey default_firmware_key();

// 16 hex digits, first byte first; empty when the text is anything else.
std::optional<FirmwareKey> parse_firmware_key(std::string_view hex);
std::string firmware_key_text(const FirmwareKey& key);

struct FirmwareSettings {
    FirmwareKey key = default_firmware_key();
};

// The key stream both ways: scrambling and unscrambling are the same XOR.
void scramble(std::span<uint8_t> image, const FirmwareKey& key);

// 16-bit sum of the bytes, modulo 65536.
uint16_t firmware_checksum(std::span<const uint8_t> image);

struct FirmwareImage {
    std::array<char, kFirmwareTypeSize> type{};
    std::array<char, kFirmwareVersionSize> version{};
    // 65536 bytes: the unscrambled image from the start, 0xFF after it.
    std::vector<uint8_t> buffer;
    uint16_t length = 0;
    uint16_t checksum = 0;
    size_t file_image_bytes = 0;  // image bytes in the file; above the cap they were cut

    // The header fields as the form shows them: up to a NUL, if any.
    std::string type_text() const;
    std::string version_text() const;
    std::span<const uint8_t> image() const { return {buffer.data(), length}; }
};

// Reads a whole file's bytes. Empty when the file is shorter than its
// header. Image bytes beyond the cap are left out.
std::optional<FirmwareImage> decode_firmware_file(std::span<const uint8_t> file,
                                                  const FirmwareKey& key);

// Header and scrambled image. Type and version are cut or padded with
// blanks to their sizes. The image is written whole, also above the cap.
std::vector<uint8_t> encode_firmware_file(std::string_view type, std::string_view version,
                                          std::span<const uint8_t> image, const FirmwareKey& key);

// The first 6 characters of the firmware type against the first 6 of the
// connected reader's model text.
bool firmware_type_matches(std::string_view type, std::string_view model_text);

// The firmware load of the upgrade, with its message texts.
// BadImage: read, but with no image at all or more than the reader takes;
// either would be reported downloaded while nothing, or a cut image, went.
enum class FirmwareLoadStatus { Ok, NoFileName, CannotOpen, WrongType, BadImage };
struct FirmwareLoad {
    FirmwareLoadStatus status = FirmwareLoadStatus::NoFileName;
    std::optional<FirmwareImage> image;  // set once the file was read, also for a wrong type
    std::string reason;  // why it did not load: "Not a regular file", "the image is empty", ...
    bool ok() const { return status == FirmwareLoadStatus::Ok; }
};
inline constexpr std::string_view kMsgSelectFirmwareFile = "Select firmware file.";
inline constexpr std::string_view kMsgFirmwareLoadError = "Firmware load error!";
inline constexpr std::string_view kMsgFirmwareLoadOk = "Firmware load ok.";
inline constexpr std::string_view kMsgFirmwareTypeError = "Firmware type error!";
std::string_view firmware_load_message(FirmwareLoadStatus status);

// Loads the file named by `path_text` (trimmed) and checks it against the
// model text. A file that does not open, or is shorter than its header, is
// CannotOpen.
FirmwareLoad load_firmware_file(std::string_view path_text, std::string_view model_text,
                                const FirmwareSettings& settings = {});

}  // namespace tmx::files
