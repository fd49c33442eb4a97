#pragma once
// The named hand types, their wire keys and multipliers, and the cap per rule variant.
#include <bitset>

namespace rules {

enum class HandType {
    PengPengHu,
    Tessaly,
    GangShangPao,
    QiangGangHu,
    GangKai,
    MingSiGui,
    HaiDiLaoYue,
    HaiDiPao,
    QingYiSe,
    QiDui,
    XiaoSanYuan,
    AngSiGui,
    ShouZhuaYi,
    HaoHuaQiDui,
    DaSanYuan,
};
constexpr int kHandTypeCount = 15;

using HandTypeSet = std::bitset<kHandTypeCount>;

const char* handTypeKey(HandType eType); // "peng_peng_hu", ...
int handTypeMultiplier(HandType eType);
HandType handTypeAt(int index);

constexpr int kLiangDaoMultiplier = 2;

// Highest multiplier a win may reach in "game_type" 1, 2 or 3 (unknown types use 1's).
int rateCap(int nGameType);

// Product of the multipliers of the set (1 for a plain win).
int multiplierOf(const HandTypeSet& types);

} // namespace rules
