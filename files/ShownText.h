// How a text from outside (a file's name, a value from a file or the
// command line, a library's message that quotes a file) is shown in a
// message: valid UTF-8 only, no control character, and never longer than a
// message can hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvek {

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// A value as a message may quote it: valid UTF-8, control characters as "?",
// at most so many characters and then "...".
std::string ShownValue(std::string_view text, std::size_t maxCharacters = 60);
// A file's name as a message names it: the same, up to the longest path.
std::string ShownName(std::string_view name);

}  // namespace tarvek
