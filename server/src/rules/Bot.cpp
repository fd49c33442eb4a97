#include "rules/Bot.h"

namespace rules {

std::optional<Action> Bot::decide(const Round&, int) { return std::nullopt; }

}  // namespace rules
