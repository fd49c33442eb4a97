#pragma once
// UTF-8 helpers for text drawing and editing. Malformed bytes count as U+FFFD, one each.
#include <string>
#include <vector>

namespace engine::utf8 {

std::vector<char32_t> decode(const std::string& text);
std::string encode(const std::vector<char32_t>& codePoints);
// The number of characters (code points).
size_t length(const std::string& text);
// The text without its last character.
std::string dropLast(const std::string& text);
// The first nCount characters.
std::string prefix(const std::string& text, size_t nCount);

} // namespace engine::utf8
