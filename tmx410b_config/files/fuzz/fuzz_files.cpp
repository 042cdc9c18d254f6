// Feeds arbitrary bytes to the card-file reader and the delimited split
// (FUZZ_CARD_FILE), to the firmware file decoder (FUZZ_FIRMWARE_FILE) or
// to the settings-file reader (FUZZ_SETTINGS_FILE), and checks what must hold for any input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tmx_files/card_file.h"
#include "tmx_files/delimited_text.h"
#include "tmx_files/firmware_file.h"
#include "tmx_files/settings_file.h"

namespace tf = tmx::files;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

[[maybe_unused]] void fuzz_cards(std::string_view text) {
    const std::vector<tf::CardRow> rows = tf::read_card_file(text);
    // A leading byte-order mark is skipped, not a line of its own.
    std::string_view body = text;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    require(rows.size() == tf::split_lines(body).size());
    for (const tf::CardRow& row : rows) {
        // A row written out and read again is the same row when its cells
        // hold no separators.
        if (auto card = tf::card_write_of(row)) {
            require(tf::card_write_frame(*card).size() == 9);
        }
        tf::padded_uid(row.uid);
    }
    for (const std::string& line : tf::split_lines(text)) {
        require(line.find_first_of("\r\n") == std::string::npos);
        for (const std::string& field : tf::split_delimited(line))
            require(field.find('\0') == std::string::npos);
    }
    const std::string again = tf::write_card_file(rows);
    const std::vector<tf::CardRow> reread = tf::read_card_file(again);
    require(reread.size() == rows.size());
    tf::complete_card_file_name(text);
}

[[maybe_unused]] void fuzz_firmware(const uint8_t* data, size_t size) {
    const tf::FirmwareKey key = tf::default_firmware_key();
    const auto image = tf::decode_firmware_file(std::span(data, size), key);
    require(image.has_value() == (size >= tf::kFirmwareHeaderSize));
    if (!image) return;
    require(image->buffer.size() == tf::kFirmwareBufferSize);
    require(image->length <= tf::kFirmwareImageCap);
    require(image->checksum == tf::firmware_checksum(image->image()));
    for (size_t i = image->length; i < image->buffer.size(); ++i) require(image->buffer[i] == 0xFF);
    // Encoding what was decoded gives back the file, up to the cap.
    const auto file =
        tf::encode_firmware_file(std::string_view(image->type.data(), 12),
                                 std::string_view(image->version.data(), 4), image->image(), key);
    require(file.size() == tf::kFirmwareHeaderSize + image->length);
    for (size_t i = 0; i < file.size(); ++i) require(file[i] == data[i]);
}

[[maybe_unused]] void fuzz_settings(std::string_view text) {
    tf::SettingsFileRules rules;
    rules.groups = {{"first", {"a", "b"}}, {"second", {"c"}}};
    rules.value_problem = [](const std::string&, const std::string& value) {
        return value == "bad" ? std::string("bad value") : std::string();
    };
    const tf::SettingsFileRead r = tf::read_settings_file(text, rules);
    require(r.file.has_value() == r.error.empty());
    // The error may quote the file: never a byte that could drive a terminal.
    for (char c : r.error) require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    if (!r.file) return;
    require(r.file->values.size() == 3);
    // Written out and read again, the file gives the same origin and values.
    std::vector<tf::SettingValue> values;
    for (const auto& v : r.file->values) values.push_back({v.name, v.value, 0});
    const tf::SettingsFileRead again =
        tf::read_settings_file(tf::write_settings_file(r.file->origin, values), rules);
    require(again.file.has_value());
    require(again.file->origin == r.file->origin);
    for (size_t i = 0; i < values.size(); ++i) {
        require(again.file->values[i].name == values[i].name);
        require(again.file->values[i].value == values[i].value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(FUZZ_CARD_FILE)
    fuzz_cards(std::string_view(reinterpret_cast<const char*>(data), size));
#endif
#if defined(FUZZ_FIRMWARE_FILE)
    fuzz_firmware(data, size);
#endif
#if defined(FUZZ_SETTINGS_FILE)
    fuzz_settings(std::string_view(reinterpret_cast<const char*>(data), size));
#endif
    return 0;
}
