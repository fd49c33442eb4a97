/*
 * Checks the text helpers against fixed byte strings: conversion between GBK and UTF-8, the
 * lower-level unit conversions beneath plain buffers, URL encoding and Base64. Most cases target
 * the edges, such as characters with no counterpart, sequences cut short, null pointers and
 * missing padding. The expected results show the common rule that what cannot be converted is left
 * out while the text before it survives.
 */
#include "Utility/StringUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "你好，世界！ABC" in GBK and in UTF-8: ideographs, full-width comma and exclamation mark.
const char kGbkSentence[] = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\xA3\xA1"
                            "ABC";
// The literal is split before ABC because a hex escape swallows every hex digit after it, and A, B
// and C are hex digits.
const char kUtf8Sentence[] =
    "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C\xEF\xBC\x81"
    "ABC";

TEST(StringUtilityGbk, AsciiPassesUnchangedBothWays)
{
    const char* text = "Tessaly room 123456 {\"a\": 1}";
    EXPECT_EQ(StringUtility::GB2312ToUtf8(text), text);
    EXPECT_EQ(StringUtility::Utf8ToGB2312(text), text);
}

TEST(StringUtilityGbk, GbkSentenceWithFullWidthPunctuationBecomesUtf8)
{
    EXPECT_EQ(StringUtility::GB2312ToUtf8(kGbkSentence), kUtf8Sentence);
}

// This direction is stricter than the other: the full-width comma converts from GBK in the
// sentence above but is dropped here, together with the emoji.
TEST(StringUtilityGbk, NicknameKeepsIdeographsAndLettersDropsEmojiAndFullWidthComma)
{
    // "张三Lee😀，王"
    const char* nickname = "\xE5\xBC\xA0\xE4\xB8\x89Lee\xF0\x9F\x98\x80\xEF\xBC\x8C\xE7\x8E\x8B";
    EXPECT_EQ(StringUtility::Utf8ToGB2312(nickname),
              "\xD5\xC5\xC8\xFD"
              "Lee"
              "\xCD\xF5");
}

TEST(StringUtilityGbk, NullAndEmptyGiveEmpty)
{
    EXPECT_EQ(StringUtility::GB2312ToUtf8(nullptr), "");
    EXPECT_EQ(StringUtility::Utf8ToGB2312(nullptr), "");
    EXPECT_EQ(StringUtility::GB2312ToUtf8(""), "");
}

TEST(StringUtilityGbk, UnmappedGbkCodesVanishAndTheRestIsConverted)
{
    // 0x8100 lies below the table, 0xFF41 above it, 0xA2AB is a hole inside it.
    EXPECT_EQ(StringUtility::GB2312ToUtf8("a\x81\x00"), "a");
    // Both bytes of an unmapped code must go: 0x41 alone is the letter A, so skipping just the
    // lead byte would give aAbc.
    EXPECT_EQ(StringUtility::GB2312ToUtf8("a\xFF\x41"
                                          "b\xA2\xAB"
                                          "c"),
              "abc");
}

TEST(StringUtilityGbk, AstralCharacterDoesNotTurnIntoAnUnrelatedIdeograph)
{
    // U+24E00 would read as U+4E00 once cut to 16 bits, U+20000 as a terminating zero.
    EXPECT_EQ(StringUtility::Utf8ToGB2312("a\xF0\xA4\xB8\x80"
                                          "b\xF0\xA0\x80\x80"
                                          "c"),
              "abc");
}

// E4 announces three bytes but only two follow before the terminator, and D6 lacks its second
// byte. The incomplete character is dropped without reading past the end.
TEST(StringUtilityGbk, SequenceCutByTheEndOfTheTextEndsTheWalk)
{
    EXPECT_EQ(StringUtility::Utf8ToGB2312("ab\xE4\xB8"), "ab");
    EXPECT_EQ(StringUtility::GB2312ToUtf8("ab\xD6"), "ab");
}

TEST(StringUtilityUnits, NullBuffersReturnMinusOne)
{
    unsigned char bytes[4] = {};
    unsigned short units[4] = {};
    EXPECT_EQ(gbk_to_unicode(nullptr, units, 4, 1), -1);
    EXPECT_EQ(gbk_to_unicode(bytes, nullptr, 4, 1), -1);
    EXPECT_EQ(unicode_to_gbk(nullptr, bytes, 4, 0), -1);
    EXPECT_EQ(unicode_to_gbk(units, nullptr, 4, 0), -1);
}

TEST(StringUtilityUnits, ByteOrderAndCounts)
{
    unsigned char gbkLeadLast[] = {0xD0, 0xD6, 'x', 0}; // 中 with its bytes swapped
    unsigned short units[4] = {};
    // With 0 as the last argument the first byte is the low one, so D0 D6 reads as 0xD6D0. The
    // result counts units: two, from three bytes.
    EXPECT_EQ(gbk_to_unicode(gbkLeadLast, units, 4, 0), 2);
    EXPECT_EQ(units[0], 0x4E2D);
    EXPECT_EQ(units[1], 'x');

    unsigned short swapped[] = {0x2D4E, 0x4100, 0x8B73, 0}; // 中 A 王, byte-swapped
    unsigned char out[8] = {};
    // Limit and result count characters, not bytes: a limit of 1 still writes both bytes of D6 D0.
    EXPECT_EQ(unicode_to_gbk(swapped, out, 1, 1), 1); // stops after one two-byte character
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "\xD6\xD0");

    unsigned short text[] = {'a', 0x4E2D, 'b', 0};
    unsigned char utf8[16] = {};
    // A limit of 2 takes a and the ideograph, four bytes in all, and leaves b unread.
    EXPECT_EQ(unicode_to_utf8(text, utf8, 2, 0), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(utf8)), "a\xE4\xB8\xAD");
}

TEST(StringUtilityUrl, EncodesByteByByte)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a b", "a+b"},         {"~*", "%7E%2A"},      {"\xE4\xB8\xAD", "%E4%B8%AD"},
        {"Az09-_.", "Az09-_."}, {"{\n}", "%7B%0A%7D"}, {"", ""},
    };
    for (const auto& c : cases) {
        // Starting from old content shows that the output is replaced and not appended to, even
        // for empty input.
        std::string in = c.in, out = "stale";
        StringUtility::urlEncode(in, out);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(StringUtilityBase64, EncodeAndDecodeTable)
{
    // The last case needs an explicit length because it starts with a zero byte. Its 24 bits split
    // into 0, 15, 63 and 62, which are A, P, / and +.
    const struct {
        std::string plain;
        std::string encoded;
    } cases[] = {
        {"", ""},        {"a", "YQ=="},        {"ab", "YWI="},
        {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {std::string("\x00\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            StringUtility::base64_encode(reinterpret_cast<const unsigned char*>(c.plain.data()),
                                         static_cast<unsigned int>(c.plain.size())),
            c.encoded);
        EXPECT_EQ(StringUtility::base64_decode(c.encoded), c.plain);
    }
}

TEST(StringUtilityBase64, DecodeStopsAtPaddingOrForeignCharacter)
{
    EXPECT_EQ(StringUtility::base64_decode("YWJj\nYWJj"), "abc");
    EXPECT_EQ(StringUtility::base64_decode("YWI=YWJj"), "ab");
    EXPECT_EQ(StringUtility::base64_decode("YWJjY"),
              "abc"); // one leftover character yields nothing
    // Padding is optional at the end: three leftover characters carry 18 bits, enough for two
    // bytes, whereas a single one has only 6.
    EXPECT_EQ(StringUtility::base64_decode("YWJjYWI"), "abcab");
}

} // namespace
