#pragma once
// One HTML page laid out by litehtml at a fixed width and drawn once into a node tree
// (see HtmlContainer); taps on it follow its links.
#include "HtmlContainer.h"

#include <memory>
#include <string>

namespace engine {

class Node;

class HtmlDocumentView {
public:
    HtmlDocumentView(float fWidth, float fHeight, HtmlContainer::LinkHandler onLink);

    // Lays strHtml out (relative links and images start from strPageUrl) and adds its nodes
    // to pTarget. Returns the page height, at least the view's.
    float show(const std::string& strHtml, const std::string& strPageUrl, Node* pTarget);
    // A tap at page point (x, y down from the top): the link there, if any, is followed.
    void tap(float x, float y);
    const std::string& getTitle() const { return m_container.getTitle(); }

private:
    float m_fWidth;
    float m_fHeight;
    HtmlContainer m_container;
    std::shared_ptr<litehtml::document> m_pDocument;
};

} // namespace engine
