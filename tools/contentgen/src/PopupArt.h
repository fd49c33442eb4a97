#pragma once
// The pictures of the shop, pay, settings and records popups (README lists names and sizes).
#include "OutputDir.h"
#include "UiPainter.h"

namespace contentgen {

class PopupArt {
public:
    explicit PopupArt(UiPainter& painter) : m_rPainter(painter) {}

    void write(OutputDir& out);

    // A round volume button: a speaker with sound waves, or crossed out.
    Canvas volumeButton(bool bOn, bool bPressed);
    // The shop's discount ribbon, red with a gold rim.
    Canvas discountBadge();
    // A stack of room tickets for a shop card.
    Canvas ticketStack();

private:
    UiPainter& m_rPainter;
};

} // namespace contentgen
