/*
 * Loads pictures from memory, files or raw pixels into one format, RGBA32, and saves them as PNG
 * or JPEG. The create functions lead to createWithSurface, where initWithSurface converts if
 * needed, so the pixel readers can count on four bytes per pixel in R, G, B, A order. Saving
 * encodes into a string through a custom SDL stream and leaves the disk write to FileUtils.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// Lowers text but not suffix, so the suffix must be given in lower case: "photo.PNG" matches
// ".png". The unsigned char cast matters because tolower is undefined for negative values.
bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char a = static_cast<char>(
            std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])));
        if (a != suffix[i]) return false;
    }
    return true;
}

// Palette pictures count as having alpha whatever their entries hold. A colour key counts too,
// since SDL_GetColorKey returns 0 when one is set.
bool surfaceHasAlpha(const SDL_Surface* surface)
{
    Uint32 key = 0;
    return SDL_ISPIXELFORMAT_ALPHA(surface->format->format) ||
        surface->format->palette != nullptr ||
        SDL_GetColorKey(const_cast<SDL_Surface*>(surface), &key) == 0;
}

// An SDL stream that appends what is written to a string (SDL has none that grows).
SDL_RWops* memorySink(std::string& strOut)
{
    SDL_RWops* pOps = SDL_AllocRW();
    if (pOps == nullptr) return nullptr;
    pOps->type = SDL_RWOPS_UNKNOWN;
    pOps->hidden.unknown.data1 = &strOut;
    pOps->size = [](SDL_RWops* p) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(p->hidden.unknown.data1)->size());
    };
    // Only telling the position is needed: the encoders write front to back.
    pOps->seek = [](SDL_RWops* p, Sint64 nOffset, int nWhence) -> Sint64 {
        const auto nSize =
            static_cast<Sint64>(static_cast<std::string*>(p->hidden.unknown.data1)->size());
        const bool bTell = nOffset == 0 && (nWhence == RW_SEEK_CUR || nWhence == RW_SEEK_END);
        // Everything is appended, so the position equals the size. SDL_SetError returns -1, which
        // doubles as the failure result.
        return bTell ? nSize : SDL_SetError("Image: the memory sink cannot seek");
    };
    pOps->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    pOps->write = [](SDL_RWops* p, const void* pData, size_t nSize, size_t nCount) -> size_t {
        static_cast<std::string*>(p->hidden.unknown.data1)
            ->append(static_cast<const char*>(pData), nSize * nCount);
        // SDL expects the number of objects written, not bytes.
        return nCount;
    };
    pOps->close = [](SDL_RWops* p) -> int {
        SDL_FreeRW(p);
        return 0;
    };
    return pOps;
}

// PNG keeps alpha; JPEG is written from an RGB copy, at quality 90.
bool encode(SDL_Surface* pSurface, bool bPng, std::string& strOut)
{
    SDL_RWops* pSink = memorySink(strOut);
    if (pSink == nullptr) return false;
    int rc = -1;
    if (bPng) {
        rc = IMG_SavePNG_RW(pSurface, pSink, 0);
    } else {
        // JPEG has no alpha channel, hence the conversion to three bytes per pixel. A failed
        // conversion gives null, which leaves rc at -1 and which SDL_FreeSurface accepts.
        SDL_Surface* pRgb = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_RGB24, 0);
        rc = pRgb ? IMG_SaveJPG_RW(pRgb, pSink, 0, 90) : -1;
        SDL_FreeSurface(pRgb);
    }
    // The savers were told not to close the stream (the 0 argument), so it is freed here on both
    // paths.
    SDL_FreeRW(pSink);
    return rc == 0;
}

} // namespace

Image* Image::createWithImageData(const unsigned char* data, size_t length)
{
    // The upper limit exists because SDL_RWFromConstMem takes its length as an int.
    if (!data || length == 0 || length > static_cast<size_t>(INT32_MAX)) {
        log(LogLevel::Error, "Image: no picture data");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(length));
    // The 1 makes SDL_image close the stream, on failure as well. The picture is decoded here, so
    // data need not outlive the call.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        log(LogLevel::Error, "Image: cannot decode picture data: %s", IMG_GetError());
        return nullptr;
    }
    return createWithSurface(surface);
}

Image* Image::createWithImageFile(const std::string& path)
{
    auto* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty() || !files->isFileExist(fullPath)) {
        log(LogLevel::Error, "Image: file not found: %s", path.c_str());
        return nullptr;
    }
    std::vector<unsigned char> bytes = files->getDataFromFile(fullPath);
    // An empty file arrives with size 0 and is refused there.
    Image* image = createWithImageData(bytes.data(), bytes.size());
    if (!image) log(LogLevel::Error, "Image: cannot decode %s", path.c_str());
    return image;
}

// Expects tightly packed rows, top row first, and copies them, so the caller keeps its buffer.
Image* Image::createWithRGBAData(const unsigned char* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Copied row by row because the surface's pitch may differ from width * 4; at width 3 the
    // source rows are 12 bytes apart.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch,
                    pixels + y * width * 4, static_cast<size_t>(width) * 4);
    return createWithSurface(surface);
}

Image* Image::createWithSurface(SDL_Surface* surface)
{
    if (!surface) return nullptr;
    auto* image = new (std::nothrow) Image();
    if (!image || !image->initWithSurface(surface)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

// Takes over the surface: an RGBA32 one is kept, another is freed once converted. On false
// m_pSurface is null, and createWithSurface then deletes the image.
bool Image::initWithSurface(SDL_Surface* surface)
{
    // Has to be asked of the source, because after conversion the format would report alpha for
    // any picture.
    m_bHasAlpha = surfaceHasAlpha(surface);
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        m_pSurface = surface;
        return true;
    }
    m_pSurface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return m_pSurface != nullptr;
}

Image::~Image() { SDL_FreeSurface(m_pSurface); }

int Image::getWidth() const { return m_pSurface->w; }

int Image::getHeight() const { return m_pSurface->h; }

const unsigned char* Image::getData() const
{
    return static_cast<const unsigned char*>(m_pSurface->pixels);
}

// Packs the pixel as 0xRRGGBBAA: bytes 255, 128, 0, 255 give 0xFF8000FF. Outside the picture it
// returns 0, which cannot be told from a transparent black pixel.
unsigned int Image::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_pSurface->w || y >= m_pSurface->h) return 0;
    const unsigned char* p = getData() + y * m_pSurface->pitch + x * 4;
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

// Encoded in memory first: the encoders do not check their writes, so a short write (a full
// disk) would pass as a saved file. FileUtils then writes it beside the target and renames it
// over, so an interrupted save never leaves a broken picture under the final name.
bool Image::saveToFile(const std::string& path) const
{
    // The extension alone picks the format, in any letter case, and an unknown one is refused
    // before encoding starts.
    const bool bPng = endsWithNoCase(path, ".png");
    if (!bPng && !endsWithNoCase(path, ".jpg") && !endsWithNoCase(path, ".jpeg")) {
        log(LogLevel::Error, "Image: unknown picture format for %s (use .png or .jpg)",
            path.c_str());
        return false;
    }
    std::string strEncoded;
    if (!encode(m_pSurface, bPng, strEncoded)) {
        log(LogLevel::Error, "Image: cannot encode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return FileUtils::getInstance()->writeStringToFile(strEncoded, path);
}

} // namespace engine
