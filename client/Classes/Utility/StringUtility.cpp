/*
 * Turns bytes into Base64 and back, percent-encodes text for URLs and converts strings between GBK
 * and UTF-8. Both string converters share one template that decodes into 16-bit units and then
 * encodes those units. The free conversion functions read zero-terminated input and return -1 for
 * a null pointer. They write no terminator themselves, so a caller that needs one must pass zeroed
 * output, as the template does. Characters without a GBK table entry are dropped.
 */
#include "Utility/StringUtility.h"

#include "Utility/GbkTables.h"

#include <vector>

namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kHexDigits[] = "0123456789ABCDEF";
// Stands for a character that a 16-bit unit cannot hold; no GBK code, so it is dropped there.
constexpr unsigned short kReplacementUnit = 0xFFFD;

// The inverse of kBase64Alphabet; -1 also covers '=', which is how padding ends decoding.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isUrlSafe(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.';
}

// Order 1 exchanges the two bytes, 0x4E2D becoming 0x2D4E; any other order leaves the unit alone.
unsigned short swapBytes(unsigned short unit, int order)
{
    return order == 1 ? static_cast<unsigned short>(unit << 8 | unit >> 8) : unit;
}

// Looks code up in a table that starts at first; 0 when outside it or unmapped.
unsigned short tableLookup(const unsigned short* table, unsigned int first, unsigned int count,
                           unsigned int code)
{
    // A code below first wraps round to a huge unsigned value, so one comparison checks both ends
    // of the table.
    return code - first < count ? table[code - first] : 0;
}

// Number of bytes of the UTF-8 sequence led by lead (0 for a stray continuation byte).
int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    if ((lead & 0xF8) == 0xF8) return 5;
    return 0;
}

// Runs two conversions through a zeroed unit buffer, sized (length + 1) * 2 as both buffers are.
template <typename First, typename Second>
std::string convertThroughUnicode(const char* text, First first, Second second, int firstOrder)
{
    if (text == nullptr || *text == '\0') return std::string();
    // Each input byte yields at most one unit and, after both steps, at most two output bytes. For
    // 3 bytes of text, size is 8, giving 5 units and 9 output bytes, so a zero remains at the end
    // of each buffer.
    const size_t size = (std::char_traits<char>::length(text) + 1) * 2;
    std::vector<unsigned short> units(size / 2 + 1, 0);
    std::vector<unsigned char> out(size + 1, 0);
    first(reinterpret_cast<unsigned char*>(const_cast<char*>(text)), units.data(),
          static_cast<int>(size), firstOrder);
    // Order 0, because the first step stored its units in native byte order.
    second(units.data(), out.data(), static_cast<int>(size), 0);
    return std::string(reinterpret_cast<const char*>(out.data()));
}

} // namespace

std::string StringUtility::base64_encode(const unsigned char* data, unsigned int len)
{
    std::string out;
    out.reserve((len + 2) / 3 * 4);
    for (unsigned int i = 0; i < len; i += 3) {
        const unsigned int rest = len - i;
        // Missing bytes of the last group count as zero. A lone "M" (0x4D) gives 0x4D0000, whose
        // top sextets 19 and 16 become "TQ", followed by "==".
        const unsigned int group =
            data[i] << 16 | (rest > 1 ? data[i + 1] << 8 : 0) | (rest > 2 ? data[i + 2] : 0);
        out += kBase64Alphabet[group >> 18 & 0x3F];
        out += kBase64Alphabet[group >> 12 & 0x3F];
        out += rest > 1 ? kBase64Alphabet[group >> 6 & 0x3F] : '=';
        out += rest > 2 ? kBase64Alphabet[group & 0x3F] : '=';
    }
    return out;
}

// Decodes up to the first character outside the alphabet, so a line break ends the text just as
// padding does.
std::string StringUtility::base64_decode(const std::string& text)
{
    std::string out;
    unsigned int group = 0;
    int held = 0;
    for (char c : text) {
        const int value = base64Value(c);
        if (value < 0) break;
        group = group << 6 | static_cast<unsigned int>(value);
        if (++held == 4) {
            out += static_cast<char>(group >> 16 & 0xFF);
            out += static_cast<char>(group >> 8 & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            held = 0;
        }
    }
    // Two leftover characters hold 12 bits and give one byte (shift 4); three hold 18 bits and
    // give two (shifts 10 and 2). A single one has only 6 bits and is dropped.
    if (held >= 2) out += static_cast<char>(group >> (6 * held - 8) & 0xFF);
    if (held == 3) out += static_cast<char>(group >> 2 & 0xFF);
    return out;
}

// Form style: a space becomes '+', so "a b/" turns into "a+b%2F". The result is built aside, which
// lets in and out be the same string.
void StringUtility::urlEncode(std::string& in, std::string& out)
{
    std::string encoded;
    encoded.reserve(in.size() * 3 + 1);
    // Unsigned, so that bytes from 0x80 up give digit indexes 0 to 15 rather than negative ones.
    for (unsigned char c : in) {
        if (isUrlSafe(c)) {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHexDigits[c >> 4];
            encoded += kHexDigits[c & 0x0F];
        }
    }
    out = encoded;
}

std::string StringUtility::Utf8ToGB2312(const char* text)
{
    return convertThroughUnicode(text, utf8_to_unicode, unicode_to_gbk, 1);
}

std::string StringUtility::GB2312ToUtf8(const char* text)
{
    // Order 1 reads the lead byte as the high half of the code, the layout the table index
    // expects.
    return convertThroughUnicode(text, gbk_to_unicode, unicode_to_utf8, 1);
}

// Returns the number of units written, which count also limits; order applies to the source bytes.
int gbk_to_unicode(unsigned char* src, unsigned short* dst, int count, int order)
{
    if (src == nullptr || dst == nullptr) return -1;
    int written = 0;
    while (*src != 0 && written < count) {
        if (*src < 0x81) {
            dst[written++] = *src++;
            continue;
        }
        // A lead byte at the very end has no trail byte; stopping here keeps src from stepping
        // past the terminator.
        if (src[1] == 0) break;
        // With order 1 the bytes D6 D0 form 0xD6D0, which is table index 21904.
        const unsigned int code = order == 1 ? src[0] << 8 | src[1] : src[1] << 8 | src[0];
        src += 2;
        // Holes of the table are unmapped codes: drop them like codes outside it.
        const unsigned short unit =
            tableLookup(g_gbkToUnicodeTable, kGbkToUnicodeFirst, kGbkToUnicodeCount, code);
        if (unit != 0) dst[written++] = unit;
    }
    return written;
}

// Both count and the result are in two-byte characters, and ASCII adds to neither. dst needs room
// for up to two bytes per source unit.
int unicode_to_gbk(unsigned short* src, unsigned char* dst, int count, int order)
{
    if (src == nullptr || dst == nullptr) return -1;
    int doubles = 0;
    for (; *src != 0 && doubles < count; ++src) {
        const unsigned short unit = swapBytes(*src, order);
        if (unit <= 0x7F) {
            *dst++ = static_cast<unsigned char>(unit);
            continue;
        }
        const unsigned short code =
            tableLookup(g_unicodeToGbkTable, kUnicodeToGbkFirst, kUnicodeToGbkCount, unit);
        if (code == 0) continue;
        *dst++ = static_cast<unsigned char>(code >> 8);
        *dst++ = static_cast<unsigned char>(code & 0xFF);
        ++doubles;
    }
    return doubles;
}

// Returns the units consumed, not the bytes written; dst needs up to three bytes per unit.
int unicode_to_utf8(unsigned short* src, unsigned char* dst, int count, int order)
{
    if (src == nullptr || dst == nullptr) return -1;
    int consumed = 0;
    for (; src[consumed] != 0 && consumed < count; ++consumed) {
        const unsigned short unit = swapBytes(src[consumed], order);
        // The ranges select one, two or three bytes: 0x4E2D takes the last branch and becomes E4
        // B8 AD.
        if (unit <= 0x7F) {
            *dst++ = static_cast<unsigned char>(unit);
        } else if (unit <= 0x7FF) {
            *dst++ = static_cast<unsigned char>(0xC0 | unit >> 6);
            *dst++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else {
            *dst++ = static_cast<unsigned char>(0xE0 | unit >> 12);
            *dst++ = static_cast<unsigned char>(0x80 | (unit >> 6 & 0x3F));
            *dst++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        }
    }
    return consumed;
}

int utf8_to_unicode(unsigned char* src, unsigned short* dst, int count, int /*order*/)
{
    if (src == nullptr || dst == nullptr) return -1;
    // Indexed by sequence length; strips the length marker bits from the lead byte.
    static const unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F};
    int written = 0;
    while (*src != 0 && written < count) {
        const int length = utf8SequenceLength(*src);
        if (length == 0) {
            ++src; // a continuation byte without a lead carries nothing
            continue;
        }
        // A sequence cut off by the terminator ends the conversion before any of it is used.
        for (int i = 1; i < length; ++i)
            if (src[i] == 0) return written;
        if (length > 3) {
            // Beyond 16 bits: cutting the code point down would name an unrelated character.
            dst[written++] = kReplacementUnit;
        } else {
            unsigned int value = src[0] & kLeadMask[length];
            // Each following byte adds six bits: E4 B8 AD goes from 0x4 through 0x138 to 0x4E2D.
            for (int i = 1; i < length; ++i) value = value << 6 | (src[i] & 0x3F);
            dst[written++] = static_cast<unsigned short>(value);
        }
        // Long sequences are skipped whole too, so each leaves a single replacement unit.
        src += length;
    }
    return written;
}
