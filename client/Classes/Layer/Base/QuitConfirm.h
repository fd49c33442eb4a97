// The quit question of the login screen and the hall, asked on the back key when no dialog is
// on screen (else the key closes that dialog): at most one open at a time; confirmed, the
// platform ends the game.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

class GameBaseLayer;
class GameBaseDialogLayer;

class QuitConfirm {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    using Answer = std::function<void(engine::Ref*, TouchType, bool quit)>;

    // Plays the click and opens the question on pScreen unless one is open; its buttons call
    // answer with quit true (confirm) or false (cancel, close).
    void ask(GameBaseLayer* pScreen, const Answer& answer);
    // The same with another question (UTF-8), whatever dialog shows: the window's close button
    // during a round.
    void askWith(GameBaseLayer* pScreen, const std::string& strQuestion, const Answer& answer);
    // The answer's touch: on the ended phase closes the question and, if quit, exits.
    void onAnswer(TouchType type, bool quit);
    bool isOpen() const { return m_pDialog != nullptr; }

private:
    GameBaseDialogLayer* m_pDialog = nullptr;
};
