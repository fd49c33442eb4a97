/*
 * Maps each action kind to a fixed English name; the strings are literals, so callers must not
 * free them.
 */
#include "rules/Action.h"

namespace rules {

const char* actionName(ActionKind eKind)
{
    switch (eKind) {
    case ActionKind::Discard:
        return "discard";
    case ActionKind::ZiMoHu:
        return "self-drawn win";
    case ActionKind::AnGang:
        return "concealed gang";
    case ActionKind::MingGang:
        return "added gang";
    case ActionKind::LiangDao:
        return "Liang Dao";
    case ActionKind::Peng:
        return "peng";
    case ActionKind::FangGang:
        return "gang on a discard";
    case ActionKind::Hu:
        return "win on a discard";
    case ActionKind::QiangGangHu:
        return "robbing a gang";
    case ActionKind::Pass:
        return "pass";
    }
    // Reached only by a value outside the enumerators; having no default case lets compilers warn
    // about an unnamed kind.
    return "unknown";
}

} // namespace rules
