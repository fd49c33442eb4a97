// Text conversions of the client: Base64, URL encoding of API parameters, and UTF-8 <-> GBK
// through 16-bit Unicode units (the client's own Chinese texts are stored GBK-encoded).
#pragma once

#include <string>

class StringUtility {
public:
    static std::string base64_encode(const unsigned char* data, unsigned int len);
    static std::string base64_decode(const std::string& text);
    static void urlEncode(std::string& in, std::string& out);
    // Code points without a GBK code (anything above 0x7F outside U+4E00..U+9FA5) vanish.
    static std::string Utf8ToGB2312(const char* text);
    static std::string GB2312ToUtf8(const char* text);
};

// Each returns the units or characters written (see the .cpp); -1 for a null buffer.
// order 1: GBK lead byte first / UTF-16 units byte-swapped; order 0: the other way.
int gbk_to_unicode(unsigned char* src, unsigned short* dst, int count, int order);
int unicode_to_gbk(unsigned short* src, unsigned char* dst, int count, int order);
int unicode_to_utf8(unsigned short* src, unsigned char* dst, int count, int order);
int utf8_to_unicode(unsigned char* src, unsigned short* dst, int count, int order);
