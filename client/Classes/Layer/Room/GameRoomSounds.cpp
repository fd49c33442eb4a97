/*
 * Plays the table's effects and the players' voice lines. Each voice function passes playVoice a
 * file stem and a number, which become a path for the player's sex and go on to play().
 */
#include "Layer/Room/GameRoomSounds.h"

#include "GameAudioEngine.h"
#include "PlayerInfo.h"

#include <cstdio>
#include <cstdlib>

namespace RoomSounds {

namespace {

constexpr int kFemale = 2;

// "sound/common/<man|woman><stem>"; the stem may carry one %d for the variant or code.
void playVoice(const PlayerInfo* pPlayer, const char* pStem, int nNumber)
{
    if (pPlayer == nullptr) return;
    char szStem[64];
    // The stem is the format here, so it must come from this code; one without %d ignores the
    // number.
    std::snprintf(szStem, sizeof(szStem), pStem, nNumber);
    char szPath[128];
    // For a female player, "_peng%d.m4a" with 2 becomes "sound/common/woman_peng2.m4a".
    std::snprintf(szPath, sizeof(szPath), "sound/common/%s%s",
                  pPlayer->sex == kFemale ? "woman" : "man", szStem);
    play(szPath);
}

// Gives 0 to nCount - 1, so variant(3) picks 0, 1 or 2; nCount must not be 0.
int variant(int nCount) { return std::rand() % nCount; }

} // namespace

void play(const char* pPath) { GameAudioEngine::getInstance()->playEffect(pPath); }

void playOutOneMjEffect(const PlayerInfo* pPlayer, int nCode)
{
    playVoice(pPlayer, "_card_%d_1.m4a", nCode);
}

void pengMjEffect(const PlayerInfo* pPlayer) { playVoice(pPlayer, "_peng%d.m4a", variant(3)); }
void gangMjEffect(const PlayerInfo* pPlayer) { playVoice(pPlayer, "_gang%d.m4a", variant(3)); }
void anGangMjEffect(const PlayerInfo* pPlayer) { playVoice(pPlayer, "_gang_AG.m4a", 0); }
void liangMjEffect(const PlayerInfo* pPlayer) { playVoice(pPlayer, "_liangdao.m4a", 0); }
void huMjEffect(const PlayerInfo* pPlayer) { playVoice(pPlayer, "_hu%d.m4a", variant(3)); }
void zimoMjEffect(const PlayerInfo* pPlayer) { playVoice(pPlayer, "_zimo%d.m4a", variant(2)); }

} // namespace RoomSounds
