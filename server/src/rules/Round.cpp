#include "rules/Round.h"

namespace rules {

Round::Round(const RoundConfig& config) : Round(config, Wall::shuffled(config.nSeed)) {}

Round::Round(const RoundConfig& config, Wall wall) : m_config(config), m_wall(std::move(wall)) {}

std::vector<Event> Round::start() { return {}; }

ActionResult Round::apply(const Action&) { return {false, "not started", {}}; }

Offer Round::offer(int) const { return {}; }

std::vector<int> Round::awaitedSeats() const { return {}; }

std::vector<Tile> Round::waits(int) const { return {}; }

}  // namespace rules
