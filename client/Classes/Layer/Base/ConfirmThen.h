// A one-off yes-or-no question on a screen: confirm, cancel and the close button each close it
// (with the click sound) on the ended phase; confirm then runs the action.
#pragma once

#include <functional>
#include <string>

class GameBaseLayer;
class GameBaseDialogLayer;

namespace ConfirmThen {

// Queued on pScreen like every dialog; the dialog, or null when it cannot be built.
GameBaseDialogLayer* ask(GameBaseLayer* pScreen, const std::string& strQuestion,
                         std::function<void()> onConfirm);

} // namespace ConfirmThen
