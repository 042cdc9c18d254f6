// Text and paths for the Windows backends: UTF-8 inside, UTF-16 at every
// system call (the ...W functions), so names beyond the ANSI code page
// arrive whole. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// `path` ready for the file calls: UTF-16, and an absolute path that would
// not fit the classic 260-character limit in its \\?\ form, which the file
// calls take up to 32767 characters. Device names and \\.\ paths stay as
// they are.
std::wstring to_wide_path(const std::string& path);

}  // namespace platform
