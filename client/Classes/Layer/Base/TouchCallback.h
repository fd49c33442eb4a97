// The handler type of every button of the front end: the sender and the touch phase.
// Handlers act on the ended phase only.
#pragma once

#include <functional>

#include "engine/ui/Widget.h"

using TouchCallback = engine::ui::Widget::ccWidgetTouchCallback;
