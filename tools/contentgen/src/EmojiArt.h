#pragma once
// The chat emoji sheet "chat/emoji.plist": fifteen round faces, "expression_button1.png" to
// "expression_button15.png".
#include "Canvas.h"
#include "OutputDir.h"

namespace contentgen {

inline constexpr int kEmojiCount = 15;
inline constexpr int kEmojiSize = 120;

class EmojiArt {
public:
    bool write(OutputDir& out);

    // Emoji n, 1..15.
    Canvas emoji(int n);
};

} // namespace contentgen
