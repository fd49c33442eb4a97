/*
 * Converts text between UTF-8 and the UTF-16 of Java strings, one code point at a time.
 * newJavaString decodes the bytes and splits code points from 0x10000 up into surrogate pairs;
 * javaStringToUtf8 joins such pairs and encodes the result. A broken byte sequence, or a lone
 * surrogate in a Java string, becomes U+FFFD and the conversion goes on.
 */
#include "Platform/JniString.h"

#include <vector>

namespace {

// Decodes one UTF-8 sequence at text[i]; malformed bytes read as U+FFFD, one byte at a time.
char32_t decodeUtf8(const std::string& text, size_t& i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1
        : (lead & 0xE0) == 0xC0    ? 2
        : (lead & 0xF0) == 0xE0    ? 3
        : (lead & 0xF8) == 0xF0    ? 4
                                   : 0;
    // A stray continuation byte, or a sequence cut off by the end of the text, uses up one byte,
    // so i moves forward on every call and the caller's loop ends.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    static const unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // The lead byte gives the top bits and each following byte adds six: E2 82 AC yields 0x2, then
    // 0x82, then 0x20AC.
    char32_t cp = lead & kLeadMask[length];
    for (int k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded next
            // as a possible start.
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (c & 0x3F);
    }
    i += length;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

jstring newJavaString(JNIEnv* env, const char* text)
{
    if (text == nullptr) return nullptr;
    const std::string utf8(text);
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // For U+1F600 the subtraction leaves 0xF600: its upper part 0x3D gives 0xD83D, its low
            // ten bits 0x200 give 0xDE00.
            units.push_back(static_cast<jchar>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string javaStringToUtf8(JNIEnv* env, jstring value)
{
    if (value == nullptr) return std::string();
    const jsize length = env->GetStringLength(value);
    std::vector<jchar> units(static_cast<size_t>(length));
    env->GetStringRegion(value, 0, length, units.data());
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        // The bound check keeps a high surrogate at the very end from reading past the units.
        const bool pair = cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() &&
            units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
        if (pair)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        appendUtf8(out, cp);
    }
    return out;
}
