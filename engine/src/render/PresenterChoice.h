#pragma once
// Which SDL renderer shows the finished frames in the window. Where no GPU draws (a virtual
// display, a machine without a graphics driver) SDL would still pick OpenGL and Mesa would run it
// on the CPU with threads of its own; a plain copy to the window surface costs far less there.
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine::presenter {

// True for the name of an OpenGL renderer that runs on the CPU (Mesa's llvmpipe, softpipe,
// swrast, or any "software rasterizer").
bool isCpuRendererName(const std::string& name);
// True when devDir holds a graphics device node (DRM cards or render nodes, NVIDIA devices).
bool hasGpuDevice(const std::string& devDir);
// SDL's own pick where a GPU draws it (SDL_RENDER_DRIVER, when set, always wins); null where it
// would run on the CPU, and then the window surface is set up to be the display's own memory.
SDL_Renderer* createGpuPresenter(SDL_Window* window);
// SDL's software renderer on the window surface; null (SDL_GetError() says why) on failure.
SDL_Renderer* createCpuPresenter(SDL_Window* window);

} // namespace engine::presenter
