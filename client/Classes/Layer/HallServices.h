// The screens the hall opens that are built elsewhere: settings, help, the player's own info
// card, the records list and the shop. Each maker returns null (and logs) while its screen is
// not part of the build; the hall then opens nothing.
#pragma once

struct PlayerInfo;
class GameBaseDialogLayer;

namespace engine {
class Layer;
}

class HallServices {
public:
    static GameBaseDialogLayer* createSettingDialog();
    static GameBaseDialogLayer* createHelpDialog();
    static GameBaseDialogLayer* createPlayerInfoDialog(const PlayerInfo& player);
    static GameBaseDialogLayer* createRecorderListDialog();
    // The shop is a screen of its own, pushed over the hall.
    static engine::Layer* createShopLayer();
};
