#pragma once
// The style every page starts from: what a browser's built-in sheet gives HTML's elements
// (block and table display, list items, headings, emphasis, links), sized for the game's
// 1280 x 720 design resolution.
namespace engine {

extern const char* const HTML_MASTER_CSS;

} // namespace engine
