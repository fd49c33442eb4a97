// The discard review's texts, stored GBK-encoded and converted to UTF-8 right before they are
// shown (StringUtility::GB2312ToUtf8).
#pragma once

namespace ReviewTexts {

// "%d 手中 %d 手最优"
constexpr const char* kReviewSummary = "%d \xCA\xD6\xD6\xD0 %d \xCA\xD6\xD7\xEE\xD3\xC5";
// "优"
constexpr const char* kBestMark = "\xD3\xC5";
// "慢"
constexpr const char* kSlowerMark = "\xC2\xFD";

} // namespace ReviewTexts
