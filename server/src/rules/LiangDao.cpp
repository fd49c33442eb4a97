#include "rules/LiangDao.h"

namespace rules {

std::vector<LiangDaoChoice> liangDaoChoices(const std::vector<Tile>&, const std::vector<Meld>&) { return {}; }

std::string liangDaoRefusal(const std::vector<Tile>&, const std::vector<Meld>&, Tile, const std::vector<Tile>&) {
    return "not ready";
}

}  // namespace rules
