// What the confirmation and alert dialogs share: their modal frame over the shared layout
// "ConfirmDialogLayer.csb", its widgets, and the entry animation.
#pragma once

namespace engine {
class Layer;
class Node;
namespace ui {
class Button;
class Text;
}
}

struct StockDialogWidgets {
    engine::ui::Text* pMsg = nullptr;
    engine::ui::Button* pConfirm = nullptr;
    engine::ui::Button* pCancel = nullptr;
    engine::ui::Button* pClose = nullptr;
};

class StockDialogFrame {
public:
    // Adds a full-screen dimming rectangle holding the layout to pDialog and makes it swallow
    // every touch under the dialog. Returns the layout's root, or null (logged) when the
    // layout does not load.
    static engine::Node* attach(engine::Layer* pDialog);
    // The layout's widgets; false (logged) when one is missing.
    static bool findWidgets(engine::Node* pRoot, StockDialogWidgets& widgets);
    // Centred on the window, the root grows from nothing to full size.
    static void playEntry(engine::Node* pRoot);
};
