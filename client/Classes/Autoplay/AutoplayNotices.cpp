/*
 * Walks a node tree for visible toast strips and stock dialogs and returns the words of those that
 * the previous look did not find. Each look replaces the remembered set, so a notice that
 * disappears for one look and returns is reported again.
 */
#include "Autoplay/AutoplayNotices.h"

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameBaseLayer.h"

#include "engine/render/Label.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {

// The words of a toast strip or a stock dialog, or null for any other node.
const std::string* wordsOf(engine::Node* pNode)
{
    if (pNode->getName() == GameBaseLayer::TOAST_NAME) {
        for (engine::Node* pPart : pNode->getChildren())
            if (auto* pLabel = dynamic_cast<engine::Label*>(pPart)) return &pLabel->getString();
        return nullptr;
    }
    if (dynamic_cast<GameBaseDialogLayer*>(pNode) == nullptr) return nullptr;
    auto* pText = dynamic_cast<engine::ui::Text*>(pNode->findChild("Text_Msg"));
    return pText != nullptr ? &pText->getString() : nullptr;
}

} // namespace

std::vector<std::string> AutoplayNotices::look(engine::Node* pRoot)
{
    std::vector<engine::RefPtr<engine::Node>> vecFound;
    std::vector<std::string> vecTexts;
    // A null root finds nothing and so empties the remembered set.
    if (pRoot != nullptr) collect(pRoot, vecFound, vecTexts);
    // Replaced only after the walk, because collect compares against the previous look's nodes.
    m_vecShown = std::move(vecFound);
    return vecTexts;
}

void AutoplayNotices::collect(engine::Node* pNode,
                              std::vector<engine::RefPtr<engine::Node>>& vecFound,
                              std::vector<std::string>& vecTexts) const
{
    // A hidden node cuts off its whole subtree.
    if (!pNode->isVisible()) return;
    if (const std::string* pWords = wordsOf(pNode)) {
        vecFound.emplace_back(pNode);
        // Compares nodes, not words: two toasts with equal text are both reported, while a shown
        // one whose text changes is not.
        const bool bNew = std::none_of(m_vecShown.begin(), m_vecShown.end(),
                                       [pNode](const auto& pShown) { return pShown == pNode; });
        if (bNew && !pWords->empty()) vecTexts.push_back(*pWords);
        return;
    }
    for (engine::Node* pChild : pNode->getChildren()) collect(pChild, vecFound, vecTexts);
}
