// The discard hint's texts, stored GBK-encoded like the room's own and converted to UTF-8
// right before they are shown (StringUtility::GB2312ToUtf8).
#pragma once

namespace HintTexts {

// "向听 %d"
constexpr const char* kShantenFormat = "\xCF\xF2\xCC\xFD %d";
// "听牌"
constexpr const char* kReady = "\xCC\xFD\xC5\xC6";
// "%d张"
constexpr const char* kUnseenFormat = "%d\xD5\xC5";
// "此牌会点炮"
constexpr const char* kDealsIn = "\xB4\xCB\xC5\xC6\xBB\xE1\xB5\xE3\xC5\xDA";
// "有更优"
constexpr const char* kBetterDiscard = "\xD3\xD0\xB8\xFC\xD3\xC5";

} // namespace HintTexts
