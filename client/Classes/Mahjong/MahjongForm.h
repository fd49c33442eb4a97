// One exposed meld of a seat, as the game server lists it in "form_mjs".
#pragma once

struct MahjongForm {
    int mjValue = -1; // the meld's tile code: the first entry of its "zu_mjs"
    int zuType = 0;   // "zu_type": 1 or 2 exposed gang, 3 concealed gang, anything else peng
};
