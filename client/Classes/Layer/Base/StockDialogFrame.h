// What the confirmation and alert dialogs share: their modal frame over the shared layout
// "ConfirmDialogLayer.csb", its widgets, and the entry animation. The result dialogs use the
// frame and the entry with layouts of their own.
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
    // Adds a full-screen dimming rectangle holding the layout to pDialog, makes it swallow
    // every touch under the dialog, finds the layout's widgets and shows the text (null as
    // empty) in "Text_Msg". Returns the layout's root, or null (logged) when the layout does
    // not load or lacks a widget.
    static engine::Node* build(engine::Layer* pDialog, const char* text,
                               StockDialogWidgets& widgets);
    // A full-screen rectangle dimmed by nDimAlpha that swallows every touch under the dialog,
    // holding the layout, added to pDialog. The layout's root, or null (logged).
    static engine::Node* attachModal(engine::Layer* pDialog, const char* layoutFile, int nDimAlpha);
    // Centred on the window, the root grows from nothing to full size.
    static void playEntry(engine::Node* pRoot);
    // pFrame swallows every touch that reaches it while it is on screen.
    static void makeModal(engine::Node* pFrame);

private:
    static engine::Node* attach(engine::Layer* pDialog);
    static bool findWidgets(engine::Node* pRoot, StockDialogWidgets& widgets);
};
