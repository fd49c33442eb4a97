#pragma once
// How well the server's bots play. Easy is the plain bot; normal and hard read the table.
#include <optional>
#include <string>

namespace rules {

enum class BotLevel { Easy, Normal, Hard };

// "easy", "normal" or "hard"; nothing for another text.
std::optional<BotLevel> botLevelNamed(const std::string& strName);
const char* botLevelName(BotLevel eLevel);

} // namespace rules
