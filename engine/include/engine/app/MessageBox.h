#pragma once

namespace engine {

// A modal system dialog with a text and a title (UTF-8). When running headless, or when no
// dialog can be shown, it writes one log line instead.
void showMessageBox(const char* pszMessage, const char* pszTitle);

} // namespace engine
