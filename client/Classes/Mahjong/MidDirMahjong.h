// A tile of the local player (bottom of the table), drawn by its bottom-left corner.
#pragma once

#include "Mahjong/Mahjong.h"

#include <cstddef>

namespace engine {
class Sprite;
} // namespace engine

class MidDirMahjong : public Mahjong {
public:
    static MidDirMahjong* create(MJ_STATUS eStatus, int nMjValue);

    bool init(MJ_STATUS eStatus, int nMjValue) override;
    void changeStatus(MJ_STATUS eStatus) override;
    void setMjValue(int nMjValue) override;
    int getMjValue() override { return m_nMjValue; }
    int getMahjongValue() const { return m_nMjValue; }

    // Another player claimed this discard while it was still flying to its place.
    void setBePengOrGang() { m_bBePengOrGang = true; }
    bool getIsBePengOrGang() const { return m_bBePengOrGang; }

    // Set while the tile's discard animation runs.
    void setIsPlayingOut(bool bPlayingOut) { m_bPlayingOut = bPlayingOut; }
    bool getIsPlayingOut() const { return m_bPlayingOut; }

    // Also keeps the node's content size at the image's size, so that hit tests and bounding
    // boxes match what the player sees, however the tile is reached.
    void changeTexture();

protected:
    MidDirMahjong() = default;

private:
    // The frame for the current state; false when the state shows nothing.
    bool frameName(char* pBuf, std::size_t nSize) const;

    bool m_bPlayingOut = false;
    int m_nMjValue = -1;
    MJ_STATUS m_eStatus = MJ_STATUS_NONE;
    engine::Sprite* m_pImage = nullptr;
    bool m_bBePengOrGang = false;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

// Strict ascending order of tile codes, the order of the local hand.
bool MahjongComp(const MidDirMahjong* pA, const MidDirMahjong* pB);
