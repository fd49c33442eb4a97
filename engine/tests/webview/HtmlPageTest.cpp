/*
 * Feeds short HTML strings to HtmlPage::parse and checks the title and the flat list of blocks
 * that come out. A block has a kind, a heading level, plain text and links that point into that
 * text by start and length. The input runs from a whole page to markup that breaks off in the
 * middle, and parsing needs no engine environment.
 */
#include "engine/webview/HtmlPage.h"

#include <gtest/gtest.h>

using engine::HtmlBlock;
using engine::HtmlPage;
using Kind = engine::HtmlBlock::Kind;

namespace {

// Tags count in either case, and styles, scripts and comments give no blocks, even with a
// paragraph tag inside them. Runs of spaces and newlines shrink to one space, while br puts a real
// newline into the text. Blocks that are not headings have level 0.
TEST(HtmlPageTest, SplitsABodyIntoHeadingsParagraphsAndListItems)
{
    HtmlPage page = HtmlPage::parse(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title> Game  rules </title>"
        "<style>p { color: red; }</style><script>var x = '<p>no</p>';</script></head>"
        "<body><H1>Tessaly</H1>\n<p>Three   players,\n two suits.</p>"
        "<h3>Scoring</h3><ul><li>Peng</li><li>Gang <b>pays</b></li></ul>"
        "<!-- <p>hidden</p> --><div>Line one<br>line two<br/></div></body></html>");
    EXPECT_EQ(page.getTitle(), "Game rules");
    const std::vector<HtmlBlock>& vecBlocks = page.getBlocks();
    ASSERT_EQ(vecBlocks.size(), 6u);
    struct Expected {
        Kind eKind;
        int nLevel;
        const char* pszText;
    };
    const Expected expected[] = {
        {Kind::Heading, 1, "Tessaly"},    {Kind::Paragraph, 0, "Three players, two suits."},
        {Kind::Heading, 3, "Scoring"},    {Kind::ListItem, 0, "Peng"},
        {Kind::ListItem, 0, "Gang pays"}, {Kind::Paragraph, 0, "Line one\nline two"},
    };
    for (size_t i = 0; i < vecBlocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vecBlocks[i].eKind, expected[i].eKind);
        EXPECT_EQ(vecBlocks[i].nLevel, expected[i].nLevel);
        EXPECT_EQ(vecBlocks[i].strText, expected[i].pszText);
    }
}

// Numbers become UTF-8, whether decimal or hexadecimal. Zero, a surrogate and a number beyond
// Unicode each turn into U+FFFD. A name the parser does not know, a lone ampersand and a less-than
// sign before a space stay as written.
TEST(HtmlPageTest, DecodesCharacterReferences)
{
    struct Case {
        const char* pszHtml;
        const char* pszText;
    };
    const Case cases[] = {
        {"<p>a &amp; b &lt;c&gt; &quot;d&quot;</p>", "a & b <c> \"d\""},
        {"<p>&#20013;&#x6587; &eacute;t&eacute;</p>", "\xE4\xB8\xAD\xE6\x96\x87 &eacute;t&eacute;"},
        {"<p>&#0; &#xD800; &#99999999;</p>", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
        {"<p>AT&T & co;</p>", "AT&T & co;"},
        {"<p>1 < 2 and 3 <= 4</p>", "1 < 2 and 3 <= 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszHtml);
        HtmlPage page = HtmlPage::parse(c.pszHtml);
        ASSERT_EQ(page.getBlocks().size(), 1u);
        EXPECT_EQ(page.getBlocks()[0].strText, c.pszText);
    }
}

// Positions count in the finished text, after tags are gone: "the scoring" starts at 4 and is 11
// long. References in the address are decoded too, and an anchor with a missing or empty href
// leaves its words but no link.
TEST(HtmlPageTest, KeepsLinksWithTheirPlaceInTheText)
{
    HtmlPage page =
        HtmlPage::parse("<p>See <a href='scoring.html?a=1&amp;b=2'>the scoring</a> and "
                        "<A HREF=more.html>more</A>.</p><li><a href=\"x.html\">Only a link</a></li>"
                        "<p><a>no target</a> <a href=\"\">empty</a></p>");
    const std::vector<HtmlBlock>& vecBlocks = page.getBlocks();
    ASSERT_EQ(vecBlocks.size(), 3u);
    EXPECT_EQ(vecBlocks[0].strText, "See the scoring and more.");
    ASSERT_EQ(vecBlocks[0].vecLinks.size(), 2u);
    EXPECT_EQ(vecBlocks[0].vecLinks[0].strHref, "scoring.html?a=1&b=2");
    EXPECT_EQ(vecBlocks[0].strText.substr(vecBlocks[0].vecLinks[0].nStart,
                                          vecBlocks[0].vecLinks[0].nLength),
              "the scoring");
    EXPECT_EQ(vecBlocks[0].vecLinks[1].strHref, "more.html");
    EXPECT_EQ(vecBlocks[0].strText.substr(vecBlocks[0].vecLinks[1].nStart,
                                          vecBlocks[0].vecLinks[1].nLength),
              "more");
    ASSERT_EQ(vecBlocks[1].vecLinks.size(), 1u);
    EXPECT_EQ(vecBlocks[1].vecLinks[0].nStart, 0u);
    EXPECT_EQ(vecBlocks[1].vecLinks[0].nLength, vecBlocks[1].strText.size());
    EXPECT_TRUE(vecBlocks[2].vecLinks.empty());
}

// Whatever the input, a link has to stay inside its block's text, since callers cut the text by
// these numbers.
TEST(HtmlPageTest, BrokenMarkupNeverFails)
{
    for (const char* pszHtml :
         {"", "<", "<p", "<p class=\"x", "<!--", "<script>", "&", "&#x;", "</p></div>",
          "<a href=x>open", "<h2>unclosed", "<<>>", "<p>\x80\xFF bytes</p>"}) {
        SCOPED_TRACE(pszHtml);
        HtmlPage page = HtmlPage::parse(pszHtml);
        for (const HtmlBlock& block : page.getBlocks())
            for (const engine::HtmlLink& link : block.vecLinks)
                EXPECT_LE(link.nStart + link.nLength, block.strText.size());
    }
    // The end of the input closes an open block, so its text is not lost.
    EXPECT_EQ(HtmlPage::parse("<h2>unclosed").getBlocks().at(0).strText, "unclosed");
}

} // namespace
