// Texts from a server are cut to a length the screens can draw before they reach a label: a
// peer may send names or messages of any size.
#pragma once

#include <cstddef>
#include <string>

class TextCut {
public:
    static constexpr std::size_t NAME_CHARS = 32;
    static constexpr std::size_t CHAT_CHARS = 200;
    static constexpr std::size_t NOTICE_CHARS = 500;

    // The first nChars UTF-8 characters of strText, never half of one; a stray byte counts as
    // one character.
    static std::string cut(const std::string& strText, std::size_t nChars);
    static std::string name(const std::string& strText) { return cut(strText, NAME_CHARS); }
    static std::string chat(const std::string& strText) { return cut(strText, CHAT_CHARS); }
    static std::string notice(const std::string& strText) { return cut(strText, NOTICE_CHARS); }
};
