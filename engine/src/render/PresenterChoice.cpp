/*
 * Decides whether frames reach the window through a GPU renderer or through SDL's software
 * renderer. createGpuPresenter() looks for a device node, creates a renderer and asks what really
 * runs it; if that is the CPU, it destroys the renderer, sets a hint and returns null.
 * createCpuPresenter() can follow on the same window.
 */
#include "PresenterChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine::presenter {

namespace {

constexpr unsigned int GL_RENDERER_NAME = 0x1F01; // GL_RENDERER, without the GL headers

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool startsWith(const std::string& text, const char* pszPrefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(pszPrefix, 0) == 0;
}

// The OpenGL renderer's own name; empty for other drivers. Its context is current right after
// SDL made the renderer.
std::string glRendererName(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !startsWith(info.name, "opengl")) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto fnGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* pszName = fnGetString ? fnGetString(GL_RENDERER_NAME) : nullptr;
    return pszName ? reinterpret_cast<const char*>(pszName) : "";
}

// The software flag settles it for SDL's own renderer; an OpenGL driver does not set it even when
// run on the CPU, so its name is checked as well. An empty name counts as not CPU.
bool runsOnCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        return true;
    return isCpuRendererName(glRendererName(renderer));
}

SDL_Renderer* createAcceleratedPresenter(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && runsOnCpu(renderer)) {
        // The question can be asked only of a living renderer, and a window holds one at a time,
        // so this one must go before another is created.
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return renderer;
}

} // namespace

bool isCpuRendererName(const std::string& name)
{
    const std::string lower = lowerCase(name);
    for (const char* pszMark : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(pszMark) != std::string::npos) return true;
    return false;
}

bool hasGpuDevice(const std::string& devDir)
{
    std::error_code error;
    // With the error code a missing directory gives an empty loop instead of an exception. Names
    // such as "card0" and "renderD128" match.
    for (const auto& entry : std::filesystem::directory_iterator(devDir + "/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (startsWith(name, "card") || startsWith(name, "renderD")) return true;
    }
    return std::filesystem::exists(devDir + "/nvidia0", error);
}

SDL_Renderer* createGpuPresenter(SDL_Window* window)
{
    // A driver chosen by hint or environment skips both the device and the CPU test.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return SDL_CreateRenderer(window, -1, 0);
    if (hasGpuDevice("/dev")) {
        if (SDL_Renderer* renderer = createAcceleratedPresenter(window)) {
            log(LogLevel::Info, "Window: frames shown through the GPU");
            return renderer;
        }
    }
    // The window surface must be the display's own memory, not an OpenGL texture in disguise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    log(LogLevel::Info, "Window: no GPU draws here; frames are copied to the window");
    return nullptr;
}

SDL_Renderer* createCpuPresenter(SDL_Window* window)
{
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace engine::presenter
