#pragma once

#include <string>

namespace engine {

// Replaces character references (&amp;, &#233;, &#x4E2D; ...) by their UTF-8 text; unknown or
// malformed ones stay as written.
std::string decodeEntities(const std::string& strText);

} // namespace engine
