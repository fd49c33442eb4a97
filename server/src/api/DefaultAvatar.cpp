/*
 * Builds the PNG in memory from arithmetic alone. Two circles decide the colour of each pixel, the
 * rows go into a zlib stream of stored blocks, and three chunks follow the PNG signature. Integers
 * are appended most significant byte first, except the block lengths, which deflate wants least
 * significant byte first. png() does this once and keeps the string for later calls.
 */
#include "api/DefaultAvatar.h"

#include <array>
#include <cstdint>

namespace server {
namespace {

constexpr unsigned char kBackground[3] = {214, 224, 234};
constexpr unsigned char kFigure[3] = {120, 140, 166};

bool insideEllipse(int x, int y, int cx, int cy, int rx, int ry)
{
    // The ellipse equation multiplied out, so no division rounds the edge. With the head's radii
    // of 25, a pixel 25 to the right of the centre gives 625 * 625 on both sides and counts as
    // inside.
    const long dx = x - cx, dy = y - cy;
    return dx * dx * ry * ry + dy * dy * rx * rx <= long(rx) * rx * ry * ry;
}

// RGB rows, each led by filter type 0.
std::string drawRows()
{
    const int n = DefaultAvatar::kSize;
    std::string rows;
    rows.reserve(static_cast<size_t>(n) * (1 + 3 * n));
    for (int y = 0; y < n; ++y) {
        rows.push_back(0);
        for (int x = 0; x < n; ++x) {
            // At size 128 the head is a circle of radius 25 around (64, 48), ending at row 73. The
            // shoulders have radius 48 around (64, 128), so the bottom edge cuts them in half;
            // they start below row 80, which leaves a background gap under the head.
            const bool bFigure = insideEllipse(x, y, n / 2, n * 3 / 8, n / 5, n / 5) ||
                (y > n * 5 / 8 && insideEllipse(x, y, n / 2, n, n * 3 / 8, n * 3 / 8));
            for (unsigned char c : bFigure ? kFigure : kBackground) rows.push_back(char(c));
        }
    }
    return rows;
}

std::uint32_t crc32(const std::string& bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::string& bytes)
{
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
}

// A zlib stream of stored (uncompressed) blocks: small enough here, and needs no library.
std::string storedZlib(const std::string& data)
{
    std::string out("\x78\x01", 2);
    size_t at = 0;
    do {
        // A stored block holds at most 65535 bytes because its length field has 16 bits. The
        // picture is 128 * 385 = 49280 bytes, so it fits in one block, which carries the final
        // flag 1. Empty data would still get one final block.
        const size_t n = std::min<size_t>(65535, data.size() - at);
        out.push_back(at + n == data.size() ? 1 : 0);
        out.push_back(char(n & 0xFF));
        out.push_back(char(n >> 8));
        out.push_back(char(~n & 0xFF));
        out.push_back(char((~n >> 8) & 0xFF));
        out.append(data, at, n);
        at += n;
    } while (at < data.size());
    putBigEndian(out, adler32(data));
    return out;
}

void putChunk(std::string& png, const char* type, const std::string& data)
{
    putBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length in front of them.
    const std::string typed = type + data;
    png += typed;
    putBigEndian(png, crc32(typed));
}

std::string encode()
{
    std::string header;
    putBigEndian(header, DefaultAvatar::kSize);
    putBigEndian(header, DefaultAvatar::kSize);
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(drawRows()));
    putChunk(png, "IEND", std::string());
    return png;
}

} // namespace

const std::string& DefaultAvatar::png()
{
    static const std::string s_png = encode();
    return s_png;
}

} // namespace server
