/*
 * Carries the quit question from the request to the exit. The open dialog is kept in one pointer,
 * which blocks a second question and tells onAnswer() what to remove. The owner's answer callback
 * has to lead back to onAnswer(), since nothing else here clears that pointer.
 */
#include "Layer/Base/QuitConfirm.h"

#include "ButtonSound.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Platform/IPlatformAdapter.h"
#include "Utility/StringUtility.h"

namespace {

// 是否退出游戏？
constexpr const char* kQuitText = "\xca\xc7\xb7\xf1\xcd\xcb\xb3\xf6\xd3\xce\xcf\xb7\xa3\xbf";

} // namespace

void QuitConfirm::ask(GameBaseLayer* pScreen, const Answer& answer)
{
    // A dialog on screen takes the key first (this question too: the key cancels it).
    if (pScreen->passBackKeyToDialog()) return;
    askWith(pScreen, StringUtility::GB2312ToUtf8(kQuitText), answer);
}

void QuitConfirm::askWith(GameBaseLayer* pScreen, const std::string& strQuestion,
                          const Answer& answer)
{
    playButtonClickSound();
    if (m_pDialog != nullptr) return;
    m_pDialog = pScreen->showConfirmDialog(
        strQuestion.c_str(),
        [answer](engine::Ref* pSender, TouchType eType) { answer(pSender, eType, true); },
        [answer](engine::Ref* pSender, TouchType eType) { answer(pSender, eType, false); });
}

void QuitConfirm::onAnswer(TouchType type, bool quit)
{
    if (type != TouchType::ENDED) return;
    playButtonClickSound();
    if (m_pDialog != nullptr) {
        m_pDialog->removeFromParent();
        // Cleared with the removal, so that the next request can open the question again.
        m_pDialog = nullptr;
    }
    if (quit) GetPlatformAdapter()->ExitGame();
}
