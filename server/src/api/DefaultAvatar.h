#pragma once
#include <string>

namespace server {

// The picture behind the default avatar URL of the build settings ("/avatar/default.png" on the
// API server): a grey-blue head-and-shoulders outline, 128 x 128, as a PNG.
class DefaultAvatar {
public:
    static constexpr const char* kPath = "/avatar/default.png";
    static constexpr int kSize = 128;

    // Drawn and encoded on first use.
    static const std::string& png();
};

} // namespace server
