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

bool surfaceHasAlpha(const SDL_Surface* surface)
{
    Uint32 key = 0;
    return SDL_ISPIXELFORMAT_ALPHA(surface->format->format) ||
        surface->format->palette != nullptr ||
        SDL_GetColorKey(const_cast<SDL_Surface*>(surface), &key) == 0;
}

} // namespace

Image* Image::createWithImageData(const unsigned char* data, size_t length)
{
    if (!data || length == 0 || length > static_cast<size_t>(INT32_MAX)) {
        log(LogLevel::Error, "Image: no picture data");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(length));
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
    Image* image = createWithImageData(bytes.data(), bytes.size());
    if (!image) log(LogLevel::Error, "Image: cannot decode %s", path.c_str());
    return image;
}

Image* Image::createWithRGBAData(const unsigned char* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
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

bool Image::initWithSurface(SDL_Surface* surface)
{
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

unsigned int Image::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_pSurface->w || y >= m_pSurface->h) return 0;
    const unsigned char* p = getData() + y * m_pSurface->pitch + x * 4;
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

bool Image::saveToFile(const std::string& path) const
{
    int rc = -1;
    if (endsWithNoCase(path, ".png")) {
        rc = IMG_SavePNG(m_pSurface, path.c_str());
    } else if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg")) {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(m_pSurface, SDL_PIXELFORMAT_RGB24, 0);
        rc = rgb ? IMG_SaveJPG(rgb, path.c_str(), 90) : -1;
        SDL_FreeSurface(rgb);
    } else {
        log(LogLevel::Error, "Image: unknown picture format for %s (use .png or .jpg)",
            path.c_str());
        return false;
    }
    if (rc != 0) log(LogLevel::Error, "Image: cannot save %s: %s", path.c_str(), IMG_GetError());
    return rc == 0;
}

} // namespace engine
