// A seat's place on the screen, seen from the local player; also the index of every per-seat
// array of the table.
#pragma once

enum PLAYER_DIR {
    DIR_LEFT = 0,
    DIR_MYSELF = 1,
    DIR_RIGHT = 2,
};
