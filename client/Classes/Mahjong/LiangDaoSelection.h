// One way to declare Liang Dao, as the game server offers it ("liang_dao_mj_choose").
#pragma once

#include <vector>

struct LiangDaoSelection {
    int pickOutMj = -1;      // "pick_out_mj": the tile played out with the declaration
    std::vector<int> gaiMjs; // "gai_mjs": the codes that may be covered, in array order
};
