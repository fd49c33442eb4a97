/*
 * Maps bot levels to their text names and back; the two functions must agree on each name, or a
 * level written by one is refused by the other.
 */
#include "rules/BotLevel.h"

namespace rules {

std::optional<BotLevel> botLevelNamed(const std::string& strName)
{
    if (strName == "easy") return BotLevel::Easy;
    if (strName == "normal") return BotLevel::Normal;
    if (strName == "hard") return BotLevel::Hard;
    return std::nullopt;
}

const char* botLevelName(BotLevel eLevel)
{
    switch (eLevel) {
    case BotLevel::Easy:
        return "easy";
    case BotLevel::Normal:
        return "normal";
    case BotLevel::Hard:
        return "hard";
    }
    return "?";
}

} // namespace rules
