#include "rules/HandEvaluator.h"

namespace rules {

HandValue evaluateWin(const WinSituation&) { return {}; }

}  // namespace rules
