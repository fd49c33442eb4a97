// Who sends the request to dissolve the room when the settings dialog's dissolve button is
// tapped. The table gives its own (or none: then the request goes straight to the game
// server, see GameSettingDismissRequest).
#pragma once

class GameSettingDismissListener {
public:
    virtual ~GameSettingDismissListener() = default;
    virtual void onDismissRoomRequested(int nRoomId) = 0;
};
