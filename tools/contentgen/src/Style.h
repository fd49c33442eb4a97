#pragma once
// The one palette every generated image is drawn from.
#include "Shapes.h"

namespace contentgen::style {

// Tiles: ivory faces, emerald backs.
inline constexpr Rgba kIvoryLight = rgba(0xfffbef);
inline constexpr Rgba kIvory = rgba(0xf4ead0);
inline constexpr Rgba kIvorySide = rgba(0xe2d3ad);
inline constexpr Rgba kIvoryEdge = rgba(0xa8976c);
inline constexpr Rgba kBackLight = rgba(0x2fae72);
inline constexpr Rgba kBack = rgba(0x1a8455);
inline constexpr Rgba kBackSide = rgba(0x136640);
inline constexpr Rgba kBackEdge = rgba(0x0b4129);

// Ink of the tile faces.
inline constexpr Rgba kInkRed = rgba(0xc81e28);
inline constexpr Rgba kInkGreen = rgba(0x16813b);
inline constexpr Rgba kInkBlue = rgba(0x1c4fa0);
inline constexpr Rgba kInkDark = rgba(0x1d2430);

// Interface: warm wood and gold on a deep teal table.
inline constexpr Rgba kGold = rgba(0xf6c544);
inline constexpr Rgba kGoldDark = rgba(0xb07a12);
inline constexpr Rgba kWood = rgba(0x8a5428);
inline constexpr Rgba kWoodDark = rgba(0x5a3314);
inline constexpr Rgba kBrownText = rgba(0x74421d); // (116, 66, 29), the chat phrase colour
inline constexpr Rgba kCream = rgba(0xfdf3dc);
inline constexpr Rgba kCreamDark = rgba(0xe9d3a8);
inline constexpr Rgba kTableLight = rgba(0x1f7a78);
inline constexpr Rgba kTableDark = rgba(0x0c3a45);
inline constexpr Rgba kWhite = rgba(0xffffff);

inline constexpr Rgba kButtonGreen = rgba(0x35b06a);
inline constexpr Rgba kButtonYellow = rgba(0xf0b429);
inline constexpr Rgba kButtonRed = rgba(0xd9453b);
inline constexpr Rgba kButtonBlue = rgba(0x3b82d9);
inline constexpr Rgba kButtonGray = rgba(0x9a9a9a);

} // namespace contentgen::style
