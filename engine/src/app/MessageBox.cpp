/*
 * Shows an SDL information box and falls back to an Info log line when the run is headless or SDL
 * cannot show the box; null texts become empty strings.
 */
#include "engine/app/MessageBox.h"

#include "engine/app/Application.h"
#include "engine/base/Log.h"

#include <SDL.h>

namespace engine {

void showMessageBox(const char* pszMessage, const char* pszTitle)
{
    const char* pszText = pszMessage ? pszMessage : "";
    const char* pszCaption = pszTitle ? pszTitle : "";
    if (!Application::isHeadlessRun() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, pszCaption, pszText, nullptr) == 0)
        return;
    log(LogLevel::Info, "message box \"%s\": %s", pszCaption, pszText);
}

} // namespace engine
