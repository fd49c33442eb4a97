/*
 * Steps through UTF-8 text one character at a time and returns what comes before the first
 * character over the limit.
 */
#include "Utility/TextCut.h"

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::string TextCut::cut(const std::string& strText, std::size_t nChars)
{
    std::size_t nAt = 0;
    for (std::size_t nCount = 0; nAt < strText.size(); ++nCount) {
        // Reached only while text remains: "abc" cut at 3 leaves the loop and returns whole.
        if (nCount == nChars) return strText.substr(0, nAt);
        ++nAt;
        // At most three continuation bytes belong to a character.
        for (int i = 0; i < 3 && nAt < strText.size() &&
             isContinuation(static_cast<unsigned char>(strText[nAt]));
             ++i)
            ++nAt;
    }
    return strText;
}
