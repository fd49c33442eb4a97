// Feeds the GBK <-> UTF-8 converters arbitrary bytes in both directions and through a round
// trip: no crash, no read or write outside their buffers, and the UTF-8 they produce is valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Utility/StringUtility.h"

namespace {

// Well-formed UTF-8 of code points up to U+FFFF without surrogates: all a 16-bit unit holds.
bool isValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1
            : (lead & 0xE0) == 0xC0            ? 2
            : (lead & 0xF0) == 0xE0            ? 3
                                               : 0;
        if (length == 0 || i + length > text.size()) return false;
        unsigned int value = lead & (length == 1 ? 0x7F : length == 2 ? 0x1F : 0x0F);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = value << 6 | (next & 0x3F);
        }
        const unsigned int minimum = length == 1 ? 0 : length == 2 ? 0x80 : 0x800;
        if (value < minimum || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // The converters take C strings: the text ends at the first zero byte, as it would.
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    const std::string gbk = StringUtility::Utf8ToGB2312(text.c_str());
    const std::string utf8 = StringUtility::GB2312ToUtf8(text.c_str());
    const std::string back = StringUtility::GB2312ToUtf8(gbk.c_str());
    if (!isValidUtf8(utf8) || !isValidUtf8(back)) std::abort();
    return 0;
}
