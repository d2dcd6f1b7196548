#pragma once
// The layer's widgets: the state each control keeps (private to the
// platform layer). How they look and behave is in Widgets.cpp; the dialog
// manager that holds them in Dialog.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"
#include "Platform/Widgets/Dialog.h"

namespace plat {

struct ListBoxItem {
    std::string text;
    intptr_t data = 0;
};

// Parts of a scroll bar, as the pointer finds them.
enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollState {
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t position = 0;
};

struct ControlData {
    ~ControlData();

    // Buttons and check boxes: held down with the pointer (or Space) over it.
    bool pressed = false;
    // The pointer went down on the control, which holds the capture.
    bool tracking = false;

    // Scroll bars: the control's own (kScrollBarControl); text views and
    // list boxes: their built-in vertical and horizontal bars.
    ScrollState bar;
    ScrollState vertical;
    ScrollState horizontal;
    ScrollPart dragPart = ScrollPart::None;
    int32_t dragOffset = 0;     // from the thumb's start to the pointer
    int32_t trackPosition = 0;  // the thumb's position while dragged
    int dragBar = -1;           // which bar of a text view or list box

    // List boxes.
    std::vector<ListBoxItem> items;
    int selection = -1;

    // Edit boxes: the caret (a byte offset) and the text's scroll.
    size_t caret = 0;
    int32_t scrollX = 0;
    // The whole text is selected: the next character typed replaces it.
    bool allSelected = false;
    // A text (a placeholder) that is selected whole whenever the box is
    // clicked or takes the focus while showing it, so that typing replaces
    // it; empty: none.
    std::string selectOnFocus;

    // Bitmap controls.
    BitmapHandle bitmap = nullptr;         // the caller's (SetControlBitmap)
    BitmapHandle resourceBitmap = nullptr; // loaded from the resource named by the text; owned
    ModuleHandle module = nullptr;         // where that resource is looked for (null: the program)
    bool resourceTried = false;
};

} // namespace plat
