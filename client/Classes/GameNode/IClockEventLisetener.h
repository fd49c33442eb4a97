// Told by the turn clock when its count has run out.
#pragma once

class IClockEventLisetener {
public:
    virtual ~IClockEventLisetener() = default;
    virtual void OnTimeUP() = 0;
};
