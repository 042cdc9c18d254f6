// Records under %LOCALAPPDATA%\uhf-tools, written to a temporary file and
// moved over the record once whole.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/runtime_record.h"
#include "platform/system.h"

namespace platform {

namespace {

constexpr size_t kMaxRecordBytes = 4096;

std::filesystem::path record_path(const std::string& folder, const std::string& key) {
    return std::filesystem::path(runtime_dir()) / folder / runtime_record_name(key);
}

}  // namespace

bool write_runtime_record(const std::string& folder, const std::string& key,
                          const std::string& text) {
    std::error_code ec;
    const auto path = record_path(folder, key);
    std::filesystem::create_directories(path.parent_path(), ec);
    auto temporary = path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            return refuse(error::kAccessDenied);
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return refuse(error::kAccessDenied);
    }
    return true;
}

std::optional<std::string> read_runtime_record(const std::string& folder, const std::string& key) {
    const auto path = record_path(folder, key);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) ||
        std::filesystem::file_size(path, ec) > kMaxRecordBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void remove_runtime_record(const std::string& folder, const std::string& key) {
    std::error_code ec;
    std::filesystem::remove(record_path(folder, key), ec);
}

}  // namespace platform
