// A tile of an opponent (left or right side of the table), drawn by its centre. The two sides
// differ only in their frame names and log text, which each side's class supplies.
#pragma once

#include "Mahjong/Mahjong.h"

#include <cstddef>

namespace engine {
class Sprite;
} // namespace engine

class SideDirMahjong : public Mahjong {
public:
    // The frames and the log name of one side.
    struct Names {
        const char* m_pInHandFrame;  // the standing back, whatever the code
        const char* m_pFaceUpFormat; // lying face up, "%d" = the tile code
        const char* m_pClassName;    // for the invalid-code log line
    };

    bool init(MJ_STATUS eStatus, int nMjValue) override;
    void changeStatus(MJ_STATUS eStatus) override;
    void setMjValue(int nMjValue) override;
    int getMjValue() override { return m_nMjValue; }
    // Only a tile shown face up tells the local player its code.
    MJ_STATUS getStatus() const { return m_eStatus; }

    void changeTexture();

protected:
    explicit SideDirMahjong(const Names& names) : m_names(names) {}

private:
    // The frame for the current state; false when it shows nothing or the code does not fit it.
    bool frameName(char* pBuf, std::size_t nSize) const;

    const Names& m_names;
    int m_nMjValue = -1;
    MJ_STATUS m_eStatus = MJ_STATUS_NONE;
    engine::Sprite* m_pImage = nullptr;
};
