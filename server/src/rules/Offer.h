#pragma once
// What one seat may do right now, beside discarding when it is its turn.
#include <vector>

#include "rules/LiangDao.h"
#include "rules/Tile.h"

namespace rules {

enum class OfferKind {
    None,
    AfterDraw, // the seat drew (or was dealt 14): "getin_mj" is nTile
    AfterPeng, // the seat just took a peng and must discard
    OnDiscard, // another seat discarded nTile
    RobGang,   // another seat is adding nTile to its peng ("qgh_mj")
};

struct Offer {
    OfferKind eKind = OfferKind::None;
    Tile nTile = kNoTile;
    bool bZiMoHu = false;
    bool bLiangDao = false;
    bool bAnGang = false;
    bool bMingGang = false; // with nTile, the drawn tile
    bool bFangPaoHu = false;
    bool bFangGang = false;
    bool bPeng = false;
    bool bQiangGangHu = false;
    std::vector<LiangDaoChoice> vecLiangDao; // "liang_dao_mj_choose"
    std::vector<Tile> vecAnGang;             // "ang_gang_mj_choose"

    bool any() const
    {
        return bZiMoHu || bLiangDao || bAnGang || bMingGang || bFangPaoHu || bFangGang || bPeng ||
            bQiangGangHu;
    }
};

} // namespace rules
