#pragma once

#include <string>
#include <vector>

namespace engine {

// A link inside a block's text: bytes [nStart, nStart + nLength) of the text lead to strHref.
struct HtmlLink {
    std::string strHref;
    size_t nStart = 0;
    size_t nLength = 0;
};

// One block of readable text, whitespace already collapsed; "\n" where the page had <br>.
struct HtmlBlock {
    enum class Kind { Heading, Paragraph, ListItem };

    Kind eKind = Kind::Paragraph;
    int nLevel = 0; // 1-6 for headings
    std::string strText;
    std::vector<HtmlLink> vecLinks;
};

// The readable text of an HTML page: the title and the headings, paragraphs and list items
// of its body, with their links. Scripts, styles and unknown markup are dropped; the parse
// never fails, whatever the input.
class HtmlPage {
public:
    static HtmlPage parse(const std::string& strHtml);

    const std::string& getTitle() const { return m_strTitle; }
    const std::vector<HtmlBlock>& getBlocks() const { return m_vecBlocks; }

private:
    friend class HtmlPageBuilder;

    std::string m_strTitle;
    std::vector<HtmlBlock> m_vecBlocks;
};

} // namespace engine
