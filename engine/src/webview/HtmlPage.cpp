/*
 * Turns HTML text into a flat list of text blocks plus a title, without building a tree. One
 * cursor, m_nPos, moves forward through the markup: build() tries readMarkup() at each less-than
 * sign and falls back to readText(). Tags reach onTag(), which decides where one block ends and
 * the next begins, while characters reach addChar(), which collapses whitespace. flush() closes
 * the current block and hands it to the page, so it also has to run once after the last character.
 */
#include "engine/webview/HtmlPage.h"

#include "HtmlEntities.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace engine {

namespace {

// One tag as read from the markup. Tag and attribute names are lower-case, attribute values have
// their entities decoded, and an attribute given twice keeps its last value.
struct Tag {
    std::string strName;
    bool bClosing = false;
    std::map<std::string, std::string> mapAttributes;
};

// Works byte by byte, so the result has the same length as the input; skipRawText() relies on that
// to use offsets from the lower-case copy in the original. The unsigned char parameter matters
// because tolower() is undefined for negative values, which UTF-8 bytes can be.
std::string lower(std::string strText)
{
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return strText;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// Markup that only separates blocks of text.
const std::set<std::string>& blockTags()
{
    // Opening and closing forms both end a block. Headings and li are absent because onTag()
    // handles them earlier, as they also set the kind of the new block.
    static const std::set<std::string> s_setTags = {
        "p",          "div",   "section", "article", "header", "footer", "main",   "nav",
        "blockquote", "table", "tr",      "ul",      "ol",     "dl",     "dt",     "dd",
        "pre",        "hr",    "body",    "html",    "center", "form",   "figure", "caption"};
    return s_setTags;
}

// Gives 3 for "h3" and 0 for "hr" or "h7"; onTag() uses the 0 as "not a heading".
int headingLevel(const std::string& strName)
{
    if (strName.size() == 2 && strName[0] == 'h' && strName[1] >= '1' && strName[1] <= '6')
        return strName[1] - '0';
    return 0;
}

} // namespace

// Walks the markup once, collecting text into blocks.
class HtmlPageBuilder {
public:
    // Keeps a reference to strHtml, so the string has to outlive the builder.
    explicit HtmlPageBuilder(const std::string& strHtml)
        : m_strHtml(strHtml), m_strLower(lower(strHtml))
    {
    }

    // Each pass moves the cursor: readMarkup() returns false without touching it, and readText()
    // then takes at least one character. The page is moved out at the end, so a builder is good
    // for one call.
    HtmlPage build()
    {
        while (m_nPos < m_strHtml.size()) {
            if (m_strHtml[m_nPos] != '<' || !readMarkup()) readText();
        }
        flush();
        return std::move(m_page);
    }

private:
    bool readMarkup()
    {
        // Comments come before the general '!' case because they may contain a '>' that does not
        // end them.
        if (m_strHtml.compare(m_nPos, 4, "<!--") == 0) return skipPast("-->", m_nPos + 4);
        if (m_nPos + 1 < m_strHtml.size() &&
            (m_strHtml[m_nPos + 1] == '!' || m_strHtml[m_nPos + 1] == '?'))
            return skipPast(">", m_nPos + 2);
        Tag tag;
        if (!readTag(tag)) return false;
        onTag(tag);
        return true;
    }

    // Without the end mark the rest of the page is skipped. The result is true in either case so
    // that readMarkup() can return it directly.
    bool skipPast(const std::string& strEnd, size_t nFrom)
    {
        size_t nEnd = m_strHtml.find(strEnd, nFrom);
        m_nPos = nEnd == std::string::npos ? m_strHtml.size() : nEnd + strEnd.size();
        return true;
    }

    // Moves m_nPos only on success. In "a < b" no name follows the sign and in "<3" it starts with
    // a digit, so both stay text.
    bool readTag(Tag& tag)
    {
        size_t nPos = m_nPos + 1;
        if (nPos < m_strHtml.size() && m_strHtml[nPos] == '/') {
            tag.bClosing = true;
            ++nPos;
        }
        size_t nNameStart = nPos;
        while (nPos < m_strHtml.size() && isNameChar(m_strHtml[nPos])) ++nPos;
        if (nPos == nNameStart || !std::isalpha(static_cast<unsigned char>(m_strHtml[nNameStart])))
            return false; // a lone '<' is text
        tag.strName = lower(m_strHtml.substr(nNameStart, nPos - nNameStart));
        m_nPos = readAttributes(nPos, tag);
        return true;
    }

    // Returns the position after the closing '>', or the end of the text if there is none. Slashes
    // between attributes are skipped like spaces, and an attribute without '=' is stored with an
    // empty value.
    size_t readAttributes(size_t nPos, Tag& tag)
    {
        while (nPos < m_strHtml.size() && m_strHtml[nPos] != '>') {
            if (isSpace(m_strHtml[nPos]) || m_strHtml[nPos] == '/') {
                ++nPos;
                continue;
            }
            size_t nNameStart = nPos;
            while (nPos < m_strHtml.size() && !isSpace(m_strHtml[nPos]) && m_strHtml[nPos] != '=' &&
                   m_strHtml[nPos] != '>')
                ++nPos;
            std::string strName = lower(m_strHtml.substr(nNameStart, nPos - nNameStart));
            std::string strValue;
            if (nPos < m_strHtml.size() && m_strHtml[nPos] == '=')
                nPos = readAttributeValue(nPos + 1, strValue);
            tag.mapAttributes[strName] = decodeEntities(strValue);
        }
        // At the end of the text nPos + 1 would lie one past the size, and later substr() and
        // compare() calls need a position within it.
        return std::min(nPos + 1, m_strHtml.size());
    }

    size_t readAttributeValue(size_t nPos, std::string& strValue)
    {
        // A quoted value may hold spaces and '>'; a missing end quote makes it run to the end of
        // the text. An unquoted one stops at a space or '>', so the slash in a/b.html belongs to
        // it.
        if (nPos < m_strHtml.size() && (m_strHtml[nPos] == '"' || m_strHtml[nPos] == '\'')) {
            size_t nEnd = m_strHtml.find(m_strHtml[nPos], nPos + 1);
            if (nEnd == std::string::npos) nEnd = m_strHtml.size();
            strValue = m_strHtml.substr(nPos + 1, nEnd - nPos - 1);
            return std::min(nEnd + 1, m_strHtml.size());
        }
        size_t nStart = nPos;
        while (nPos < m_strHtml.size() && !isSpace(m_strHtml[nPos]) && m_strHtml[nPos] != '>')
            ++nPos;
        strValue = m_strHtml.substr(nStart, nPos - nStart);
        return nPos;
    }

    void readText()
    {
        // The search starts one further on because the cursor may stand on a less-than sign that
        // readTag() refused.
        size_t nEnd = m_strHtml.find('<', m_nPos + 1);
        if (nEnd == std::string::npos) nEnd = m_strHtml.size();
        // Entities are decoded after the text has been cut out, so an escaped less-than sign
        // cannot start a tag.
        std::string strText = decodeEntities(m_strHtml.substr(m_nPos, nEnd - m_nPos));
        m_nPos = nEnd;
        for (char c : strText) addChar(c);
    }

    void onTag(const Tag& tag)
    {
        const std::string& strName = tag.strName;
        if (!tag.bClosing && (strName == "script" || strName == "style")) {
            skipRawText(strName);
        } else if (strName == "title") {
            m_bInTitle = !tag.bClosing;
        } else if (int nLevel = headingLevel(strName)) {
            // flush() resets m_block, so the kind and level have to be set after it. A closing tag
            // sets neither, and the text that follows becomes a plain block.
            flush();
            if (!tag.bClosing) {
                m_block.eKind = HtmlBlock::Kind::Heading;
                m_block.nLevel = nLevel;
            }
        } else if (strName == "li") {
            flush();
            if (!tag.bClosing) m_block.eKind = HtmlBlock::Kind::ListItem;
        } else if (blockTags().count(strName)) {
            flush();
        } else if (strName == "br") {
            breakLine();
        } else if (strName == "td" || strName == "th") {
            // Cells do not end a block, so a row with cells A and B becomes the single text "A B".
            m_bPendingSpace = true;
        } else if (strName == "a") {
            onLinkTag(tag);
        }
    }

    void skipRawText(const std::string& strName)
    {
        // The cursor is already behind the opening tag here. The content is passed over unread,
        // and with no closing tag the rest of the page is dropped.
        size_t nEnd = m_strLower.find("</" + strName, m_nPos);
        if (nEnd == std::string::npos) {
            m_nPos = m_strHtml.size();
            return;
        }
        m_nPos = nEnd;
        Tag closing;
        if (!readTag(closing)) ++m_nPos;
    }

    void onLinkTag(const Tag& tag)
    {
        // A new link ends the one still open, so links within a block do not nest.
        closeLink();
        auto it = tag.mapAttributes.find("href");
        if (tag.bClosing || it == tag.mapAttributes.end() || it->second.empty()) return;
        // The waiting space is written before the start is noted, so that it stays outside the
        // link. For "see rules" with the link on the second word, the text becomes "see " and the
        // link gets start 4 and, on closing, length 5.
        if (m_bPendingSpace && !m_block.strText.empty()) m_block.strText.push_back(' ');
        m_bPendingSpace = false;
        m_bLinkOpen = true;
        m_link = HtmlLink{it->second, m_block.strText.size(), 0};
    }

    void closeLink()
    {
        if (!m_bLinkOpen) return;
        m_bLinkOpen = false;
        size_t nEnd = std::min(m_block.strText.size(), trimmedLength(m_block.strText));
        // A link without text is dropped. The test also guards the unsigned subtraction, since
        // trimming a line break can put nEnd before nStart.
        if (nEnd > m_link.nStart) {
            m_link.nLength = nEnd - m_link.nStart;
            m_block.vecLinks.push_back(m_link);
        }
    }

    // Whitespace is only remembered here and written as one space before the next visible
    // character. Runs therefore collapse, and none is stored at the start of a text or after a
    // line break.
    void addChar(char c)
    {
        std::string& strTarget = m_bInTitle ? m_page.m_strTitle : m_block.strText;
        if (isSpace(c)) {
            m_bPendingSpace = true;
            return;
        }
        if (m_bPendingSpace && !strTarget.empty() && strTarget.back() != '\n')
            strTarget.push_back(' ');
        m_bPendingSpace = false;
        strTarget.push_back(c);
    }

    void breakLine()
    {
        // Trimming also removes an earlier line break, so "a", two br tags and "b" give "a\nb",
        // and a br at the start of a block adds nothing.
        m_block.strText.resize(trimmedLength(m_block.strText));
        if (!m_block.strText.empty()) m_block.strText.push_back('\n');
        m_bPendingSpace = false;
    }

    static size_t trimmedLength(const std::string& strText)
    {
        size_t nLength = strText.size();
        while (nLength > 0 && isSpace(strText[nLength - 1])) --nLength;
        return nLength;
    }

    void flush()
    {
        // Link offsets count within m_block.strText, so an open link has to end before that text
        // is moved away; a link that spans two blocks covers its part of the first.
        closeLink();
        m_block.strText.resize(trimmedLength(m_block.strText));
        // Empty blocks are not stored, so nested tags such as a p directly inside a div leave no
        // blank entries.
        if (!m_block.strText.empty()) m_page.m_vecBlocks.push_back(std::move(m_block));
        m_block = HtmlBlock();
        m_bPendingSpace = false;
    }

    const std::string& m_strHtml;
    const std::string m_strLower; // for finding closing tags whatever their case
    size_t m_nPos = 0;
    HtmlPage m_page;
    HtmlBlock m_block;
    // Meaningful only while m_bLinkOpen is set; its length stays 0 until closeLink() works it out.
    HtmlLink m_link;
    bool m_bLinkOpen = false;
    bool m_bPendingSpace = false;
    bool m_bInTitle = false;
};

HtmlPage HtmlPage::parse(const std::string& strHtml) { return HtmlPageBuilder(strHtml).build(); }

} // namespace engine
