/*
 * Keeps the key and multiplier of each hand type in one table and multiplies them up for a set of
 * types. The enum value, the table row and the bit in HandTypeSet are the same number, so
 * reordering one means reordering all.
 */
#include "rules/HandType.h"

#include <array>

namespace rules {

namespace {
struct TypeInfo {
    const char* pKey;
    int nMultiplier;
};
// Indexed by HandType.
constexpr std::array<TypeInfo, kHandTypeCount> kTypes = {{
    {"peng_peng_hu", 2},
    {"tessaly", 2},
    {"gang_shang_pao", 2},
    {"qiang_gang_hu", 2},
    {"gang_kai", 2},
    {"ming_si_gui", 2},
    {"hai_di_lao_yue", 2},
    {"hai_di_pao", 2},
    {"qing_yi_se", 4},
    {"qi_dui", 4},
    {"xiao_san_yuan", 4},
    {"ang_si_gui", 4},
    {"shou_zhua_yi", 4},
    {"hao_hua_qi_dui", 8},
    {"da_san_yuan", 8},
}};
} // namespace

const char* handTypeKey(HandType eType) { return kTypes[static_cast<int>(eType)].pKey; }

int handTypeMultiplier(HandType eType) { return kTypes[static_cast<int>(eType)].nMultiplier; }

// The index is cast unchecked and must lie between 0 and kHandTypeCount - 1.
HandType handTypeAt(int index) { return static_cast<HandType>(index); }

int rateCap(int nGameType)
{
    switch (nGameType) {
    case 2:
        return 16;
    case 3:
        return 32;
    default:
        return 8;
    }
}

// Multipliers compound: QingYiSe and PengPengHu together give 4 * 2 = 8. The cap is not applied
// here.
int multiplierOf(const HandTypeSet& types)
{
    int nRate = 1;
    for (int i = 0; i < kHandTypeCount; ++i)
        if (types.test(i)) nRate *= kTypes[i].nMultiplier;
    return nRate;
}

} // namespace rules
