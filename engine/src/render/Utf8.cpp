/*
 * Converts between UTF-8 text and lists of code points, so that text can be counted and cut
 * without splitting a character. The editing functions decode, change the list and encode again.
 * Malformed bytes become U+FFFD instead of failing, so text that held any comes back altered.
 */
#include "engine/render/Utf8.h"

namespace engine::utf8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at text[pos]; advances pos past it.
char32_t next(const std::string& text, size_t& pos)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    // The lead byte's top bits tell how many bytes follow; -1 marks a byte that can't start a
    // character.
    int nExtra = lead < 0x80  ? 0
        : (lead >> 5) == 0x6  ? 1
        : (lead >> 4) == 0xE  ? 2
        : (lead >> 3) == 0x1E ? 3
                              : -1;
    // Checked before the loop so that byte() never reads past the end.
    bool bTruncated =
        pos + static_cast<size_t>(nExtra < 0 ? 0 : nExtra) >= text.size() && nExtra > 0;
    if (nExtra < 0 || bTruncated) {
        // Only one byte is skipped on an error, so a good character right after it survives: C3 41
        // gives U+FFFD, then "A".
        ++pos;
        return kReplacement;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9 that is C3 & 1F = 3, and (3 << 6) |
    // 29 gives E9.
    char32_t cp = nExtra == 0 ? lead : (lead & (0x3F >> nExtra));
    for (int i = 1; i <= nExtra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += nExtra + 1;
    return cp;
}

void append(std::string& out, char32_t cp)
{
    // The ranges pick the shortest form. 20AC falls in the third and becomes E2 82 AC.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::vector<char32_t> decode(const std::string& text)
{
    std::vector<char32_t> out;
    for (size_t pos = 0; pos < text.size();) out.push_back(next(text, pos));
    return out;
}

std::string encode(const std::vector<char32_t>& codePoints)
{
    std::string out;
    for (char32_t cp : codePoints) append(out, cp);
    return out;
}

size_t length(const std::string& text) { return decode(text).size(); }

std::string dropLast(const std::string& text)
{
    // Removes one code point, so a combining mark goes before the letter it sits on.
    std::vector<char32_t> cps = decode(text);
    if (!cps.empty()) cps.pop_back();
    return encode(cps);
}

std::string prefix(const std::string& text, size_t nCount)
{
    std::vector<char32_t> cps = decode(text);
    if (cps.size() > nCount) cps.resize(nCount);
    return encode(cps);
}

} // namespace engine::utf8
