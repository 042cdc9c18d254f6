// Splitting texts into lines and fields the way the form's string lists do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tmx::files {

// Lines of a text file: a line ends at CR LF, a lone CR or a lone LF; a
// final line end adds no empty line.
std::vector<std::string> split_lines(std::string_view text);

// The delimited-text split of a string list: fields end at the delimiter
// and also at any blank or control character, blanks around a delimiter are
// skipped, a field that starts with the quote character runs to the closing
// quote (a doubled quote stands for one) and may hold blanks and
// delimiters, two delimiters in a row give an empty field and so does a
// delimiter at the very end. A NUL character ends the text.
std::vector<std::string> split_delimited(std::string_view text, char delimiter = ',',
                                         char quote = '"');

}  // namespace tmx::files
