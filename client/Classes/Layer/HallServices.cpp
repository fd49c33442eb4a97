/*
 * The makers share one template that logs the screen's name and returns null, so a caller must
 * test the result before showing or pushing it.
 */
#include "Layer/HallServices.h"

#include "Utility/LogUtility.h"

namespace {

// T appears only in the return type and cannot be deduced, so each maker names it.
template <typename T>
T* notInThisBuild(const char* screen)
{
    TLOG_MESSAGE("%s is not part of this build yet", screen);
    return nullptr;
}

} // namespace

GameBaseDialogLayer* HallServices::createSettingDialog()
{
    return notInThisBuild<GameBaseDialogLayer>("the settings dialog");
}

GameBaseDialogLayer* HallServices::createHelpDialog()
{
    return notInThisBuild<GameBaseDialogLayer>("the help page");
}

GameBaseDialogLayer* HallServices::createPlayerInfoDialog(const PlayerInfo&)
{
    return notInThisBuild<GameBaseDialogLayer>("the player info card");
}

GameBaseDialogLayer* HallServices::createRecorderListDialog()
{
    return notInThisBuild<GameBaseDialogLayer>("the records list");
}

engine::Layer* HallServices::createShopLayer() { return notInThisBuild<engine::Layer>("the shop"); }
