// The two GBK lookup tables of StringUtility. Their contents are generated at build time from
// the C library's CP936 mapping (tools/gbkgen); a zero entry means "no mapping".
#pragma once

// GBK code (lead byte * 256 + trail byte) to UTF-16 unit, indexed by code - first.
constexpr unsigned int kGbkToUnicodeFirst = 0x8140;
constexpr unsigned int kGbkToUnicodeCount = 32095;
// CJK Unified Ideograph U+4E00..U+9FA5 to GBK code, indexed by code point - first.
constexpr unsigned int kUnicodeToGbkFirst = 0x4E00;
constexpr unsigned int kUnicodeToGbkCount = 20902;

extern const unsigned short g_gbkToUnicodeTable[kGbkToUnicodeCount];
extern const unsigned short g_unicodeToGbkTable[kUnicodeToGbkCount];
