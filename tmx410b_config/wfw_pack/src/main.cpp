// wfw-pack TYPE VERSION IMAGE OUT | wfw-pack --unpack FILE [IMAGE]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tmx_files/firmware_file.h"

namespace {

namespace files = tmx::files;

constexpr const char* kUsage =
    "Usage: wfw-pack [--key HEX] TYPE VERSION IMAGE OUT\n"
    "       wfw-pack [--key HEX] --unpack FILE [IMAGE]\n"
    "Makes a firmware file OUT from the binary IMAGE, with the firmware TYPE\n"
    "(up to 12 characters) and VERSION (up to 4) in its header; or reads FILE,\n"
    "prints its type, version, image length and checksum, and writes the\n"
    "unscrambled image (at most 63488 bytes, as the tool takes it) to IMAGE.\n"
    "\n"
    "  --key HEX   the 8-byte firmware key as 16 hex digits (default: the\n"
    "              tool's key)\n"
    "  --help      this text\n"
    "  --version   the program's version\n";

std::optional<std::vector<uint8_t>> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

int pack(const std::vector<std::string>& args, const files::FirmwareKey& key) {
    const std::string& type = args[0];
    const std::string& version = args[1];
    if (type.size() > files::kFirmwareTypeSize || version.size() > files::kFirmwareVersionSize) {
        std::fprintf(stderr, "wfw-pack: TYPE takes up to %zu characters, VERSION up to %zu\n",
                     files::kFirmwareTypeSize, files::kFirmwareVersionSize);
        return 2;
    }
    auto image = read_file(args[2]);
    if (!image) {
        std::fprintf(stderr, "wfw-pack: cannot read %s: %s\n", args[2].c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (image->size() > files::kFirmwareImageCap)
        std::fprintf(
            stderr,
            "wfw-pack: warning: the image has %zu bytes; the tool takes only the first %zu\n",
            image->size(), files::kFirmwareImageCap);
    if (!write_file(args[3], files::encode_firmware_file(type, version, *image, key))) {
        std::fprintf(stderr, "wfw-pack: cannot write %s: %s\n", args[3].c_str(),
                     std::strerror(errno));
        return 1;
    }
    const size_t taken = std::min(image->size(), files::kFirmwareImageCap);
    std::printf("length=%zu checksum=%04X\n", taken,
                files::firmware_checksum({image->data(), taken}));
    return 0;
}

int unpack(const std::vector<std::string>& args, const files::FirmwareKey& key) {
    auto bytes = read_file(args[0]);
    if (!bytes) {
        std::fprintf(stderr, "wfw-pack: cannot read %s: %s\n", args[0].c_str(),
                     std::strerror(errno));
        return 1;
    }
    auto fw = files::decode_firmware_file(*bytes, key);
    if (!fw) {
        std::fprintf(stderr, "wfw-pack: %s is shorter than a firmware header\n", args[0].c_str());
        return 1;
    }
    std::printf("type=%s\nversion=%s\nlength=%u\nchecksum=%04X\n", fw->type_text().c_str(),
                fw->version_text().c_str(), fw->length, fw->checksum);
    if (fw->file_image_bytes > fw->length)
        std::printf("cut=%zu bytes after the first %u are not taken\n",
                    fw->file_image_bytes - fw->length, fw->length);
    if (args.size() > 1) {
        const auto image = fw->image();
        if (!write_file(args[1], std::vector<uint8_t>(image.begin(), image.end()))) {
            std::fprintf(stderr, "wfw-pack: cannot write %s: %s\n", args[1].c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    files::FirmwareKey key = files::default_firmware_key();
    bool unpacking = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::puts("wfw-pack 1.0");
            return 0;
        }
        if (a == "--unpack") {
            unpacking = true;
        } else if (a == "--key") {
            auto k = i + 1 < argc ? files::parse_firmware_key(argv[++i]) : std::nullopt;
            if (!k) {
                std::fputs("wfw-pack: --key takes 16 hex digits\n", stderr);
                return 2;
            }
            key = *k;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            std::fprintf(stderr, "wfw-pack: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else {
            args.push_back(a);
        }
    }
    if (unpacking ? (args.empty() || args.size() > 2) : args.size() != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return unpacking ? unpack(args, key) : pack(args, key);
}
