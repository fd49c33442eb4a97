#pragma once
// Saving what the screen shows as a PNG.
#include <functional>
#include <string>

namespace engine::utils {

using CaptureCallback = std::function<void(bool bSucceeded, const std::string& strPath)>;

// Saves the next drawn frame to filename (relative names go to the writable directory) and
// then calls back on the main thread with the outcome and the full path. With nothing
// drawing (no window or offscreen renderer) it calls back with failure on the next frame.
void captureScreen(const CaptureCallback& callback, const std::string& filename);

} // namespace engine::utils
