// wfw-pack TYPE VERSION IMAGE OUT | wfw-pack --unpack FILE [IMAGE]
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/user_file.h"
#include "tmx/frame/number_field.h"
#include "tmx_files/firmware_file.h"

namespace {

namespace files = tmx::files;

constexpr const char* kUsage =
    "Usage: wfw-pack [--key HEX] TYPE VERSION IMAGE OUT\n"
    "       wfw-pack [--key HEX] --unpack FILE [IMAGE]\n"
    "Makes a firmware file OUT from the binary IMAGE, with the firmware TYPE\n"
    "(up to 12 characters) and VERSION (up to 4) in its header; or reads FILE,\n"
    "prints its type, version, image length and checksum, and writes the\n"
    "unscrambled image to IMAGE. IMAGE and FILE are regular files of at most\n"
    "63488 image bytes, as the reader takes them; an empty IMAGE is refused. OUT and IMAGE are "
    "replaced\n"
    "whole or not at all: a failed write leaves the old file as it was.\n"
    "Exit status: 0 success, 1 a file could not be read or written, 2 bad\n"
    "arguments.\n"
    "\n"
    "  --key HEX   the 8-byte firmware key as 16 hex digits (default: the\n"
    "              tool's key)\n"
    "  --help      this text\n"
    "  --version   the program's version\n";

// A regular file of at most `cap` bytes, so a FIFO, a device or a huge
// file named by mistake fails at once instead of hanging or filling memory.
std::optional<std::vector<uint8_t>> read_file(const std::string& path, size_t cap) {
    platform::UserFileRead file = platform::read_user_file(path, cap);
    if (file.ok()) return std::move(file.bytes);
    if (file.error == platform::UserFileError::kTooLarge)
        std::fprintf(stderr, "wfw-pack: %s is larger than the tool takes (%zu image bytes)\n",
                     path.c_str(), files::kFirmwareImageCap);
    else
        std::fprintf(stderr, "wfw-pack: cannot read %s: %s\n", path.c_str(),
                     platform::user_file_error_text(file).c_str());
    return std::nullopt;
}

// Replaces the file whole or not at all: a full disk leaves the old file. A
// FIFO or a device takes the bytes in place; nothing else but a file is
// replaced.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const platform::UserFileStatus written =
        platform::write_user_file(path, std::string(bytes.begin(), bytes.end()));
    if (written.ok()) return true;
    std::fprintf(stderr, "wfw-pack: cannot write %s: %s; it is left as it was\n", path.c_str(),
                 platform::user_file_error_text(written).c_str());
    return false;
}

int pack(const std::vector<std::string>& args, const files::FirmwareKey& key) {
    const std::string& type = args[0];
    const std::string& version = args[1];
    if (type.size() > files::kFirmwareTypeSize || version.size() > files::kFirmwareVersionSize) {
        std::fprintf(stderr, "wfw-pack: TYPE takes up to %zu characters, VERSION up to %zu\n",
                     files::kFirmwareTypeSize, files::kFirmwareVersionSize);
        return 2;
    }
    // An image the reader cannot take whole is refused, not cut.
    auto image = read_file(args[2], files::kFirmwareImageCap);
    if (!image) return 1;
    // A header without an image would flash nothing and say it worked.
    if (image->empty()) {
        std::fprintf(stderr, "wfw-pack: %s is empty: a firmware file needs an image\n",
                     args[2].c_str());
        return 1;
    }
    if (!write_file(args[3], files::encode_firmware_file(type, version, *image, key))) return 1;
    std::printf("length=%zu checksum=%04X\n", image->size(), files::firmware_checksum(*image));
    return 0;
}

int unpack(const std::vector<std::string>& args, const files::FirmwareKey& key) {
    auto bytes = read_file(args[0], files::kFirmwareHeaderSize + files::kFirmwareImageCap);
    if (!bytes) return 1;
    auto fw = files::decode_firmware_file(*bytes, key);
    if (!fw) {
        std::fprintf(stderr, "wfw-pack: %s is shorter than a firmware header\n", args[0].c_str());
        return 1;
    }
    // Header fields with bytes outside printable ASCII as \xNN, so a file's
    // header cannot move the cursor or forge a line.
    std::printf("type=%s\nversion=%s\nlength=%u\nchecksum=%04X\n",
                tmx::escaped_text(fw->type_text()).c_str(),
                tmx::escaped_text(fw->version_text()).c_str(), fw->length, fw->checksum);
    if (args.size() > 1) {
        const auto image = fw->image();
        if (!write_file(args[1], std::vector<uint8_t>(image.begin(), image.end()))) return 1;
    }
    return 0;
}

}  // namespace

int main(int system_argc, char** system_argv) {
    platform::Utf8Arguments utf8(system_argc, system_argv);
    const int argc = utf8.argc();
    char** argv = utf8.argv();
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
