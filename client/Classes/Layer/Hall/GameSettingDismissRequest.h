// The dissolution request of the settings dialog: cmd 1012 with the logged-in player's "uid"
// and the room's "roomid", posted to the game server without waiting for an answer.
#pragma once

#include <string>

#include "Layer/Hall/GameSettingDismissListener.h"

class GameSettingDismissRequest : public GameSettingDismissListener {
public:
    static GameSettingDismissRequest* getInstance();

    // The request's JSON text (styled writer).
    static std::string text(int nUid, int nRoomId);
    // Dropped (logged) when there is no connection; the TCP client logs a closed one.
    void onDismissRoomRequested(int nRoomId) override;
};
