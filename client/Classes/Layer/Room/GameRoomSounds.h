// The table's sounds: effects of the play and each seat's voice lines, spoken in the acting
// player's voice (sex 2 female, else male); variants are drawn from the process's random
// generator.
#pragma once

struct PlayerInfo;

namespace RoomSounds {

constexpr const char* kGetCard = "sound/audio_get_card.m4a";
constexpr const char* kCardOut = "sound/audio_card_out.m4a";
constexpr const char* kWin = "sound/audio_win.m4a";
constexpr const char* kLose = "sound/audio_lose.m4a";
constexpr const char* kReady = "sound/audio_ready.m4a";
constexpr const char* kBackgroundMusic = "sound/Audio_Game_Back.m4a";

void play(const char* pPath);

// Each does nothing for a null player.
void playOutOneMjEffect(const PlayerInfo* pPlayer, int nCode);
void pengMjEffect(const PlayerInfo* pPlayer);
void gangMjEffect(const PlayerInfo* pPlayer);
void anGangMjEffect(const PlayerInfo* pPlayer);
void liangMjEffect(const PlayerInfo* pPlayer);
void huMjEffect(const PlayerInfo* pPlayer);
void zimoMjEffect(const PlayerInfo* pPlayer);

} // namespace RoomSounds
