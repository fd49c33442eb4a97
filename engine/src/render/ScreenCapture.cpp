/*
 * Saves the drawn picture to a file and reports the outcome through a callback. The current
 * window's renderer supplies the pixels, or the current renderer when there is no window, and with
 * neither the failure is still reported.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/time/Scheduler.h"

namespace engine::utils {

void captureScreen(const CaptureCallback& callback, const std::string& filename)
{
    // The empty test comes first, so filename[0] is only read when there is a character.
    std::string path = !filename.empty() && filename[0] == '/'
        ? filename
        : FileUtils::getInstance()->getWritablePath() + filename;
    // The window's frames are what the player sees; other renderers only stand in for it.
    Window* window = Window::getCurrent();
    Renderer* renderer = window ? window->getRenderer() : Renderer::getCurrent();
    if (!renderer) {
        log(LogLevel::Error, "captureScreen: nothing is drawing; %s not written", path.c_str());
        // Queued rather than called here, so the callback doesn't run inside captureScreen. Both
        // lambdas copy callback and path, since the caller's references may be gone by then.
        Director::getInstance()->getScheduler()->performFunctionInMainThread([callback, path] {
            if (callback) callback(false, path);
        });
        return;
    }
    renderer->requestPixels([callback, path](Image* image) {
        bool bSaved = image && image->saveToFile(path);
        if (!bSaved) log(LogLevel::Error, "captureScreen: cannot write %s", path.c_str());
        if (callback) callback(bSaved, path);
    });
}

} // namespace engine::utils
