#pragma once

#include "engine/webview/HtmlPage.h"

#include <functional>
#include <string>

namespace engine {

class Node;

using LinkHandler = std::function<void(const std::string& strHref)>;

// Fills pContainer with the page's text, top-aligned in a column fWidth wide: one label per
// block, headings larger, links as tappable lines that call onLink with their target.
// Returns the height used, at least fMinHeight.
float buildHtmlPageView(Node* pContainer, const HtmlPage& page, float fWidth, float fMinHeight,
                        const LinkHandler& onLink);

} // namespace engine
