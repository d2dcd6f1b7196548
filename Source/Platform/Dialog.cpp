/*
 * Turns a module's dialog resource into a cached template, builds a tree of window objects from it
 * and runs that as a modal dialog. RunModalDialog owns the tree: the handler gets its set-up
 * messages, the backend then drives the dialog, and EndModalDialog records the result that is
 * finally returned. The other functions read or change the window objects through handles, each
 * looked up with LiveWindow first, so a handle that is no longer live gives a neutral answer such
 * as false, null or an empty string.
 */
#include "Platform/Dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Display.h"
#include "Platform/Module.h"
#include "Platform/ResourcePack.h"
#include "Platform/WindowObject.h"

namespace plat {

namespace {

// A template decoded from a module's dialog resource. Kept with the bytes it
// came from: a later lookup reuses it only when the resource holds the same
// bytes, so an entry can never be stale, whatever module is loaded where.
struct DecodedDialog {
    // The text pointers in controls and def point into source, and def.controls points into
    // controls, so neither may change once def is filled in.
    std::vector<uint8_t> bytes;
    DialogTemplate source;
    std::vector<DialogControlDef> controls;
    DialogDef def{};
};

// Each entry is allocated on its own, so the def pointers handed out stay good when the vector
// grows.
std::vector<std::unique_ptr<DecodedDialog>>& DecodedDialogs()
{
    static std::vector<std::unique_ptr<DecodedDialog>> dialogs;
    return dialogs;
}

} // namespace

const DialogDef* FindDialogTemplate(ModuleHandle module, int id)
{
    ResourceHandle resource = FindModuleResource(module, ResName::Number(rt::Dialog), ResName::Number(id));
    if (resource == nullptr)
        return nullptr;
    const auto* data = static_cast<const uint8_t*>(ResourceData(module, resource));
    const uint32_t size = ResourceSize(module, resource);
    if (data == nullptr)
        return nullptr;
    // The module is not compared: two modules holding the same bytes under the same id share one
    // entry.
    for (const auto& d : DecodedDialogs())
        if (d->def.id == id && d->bytes.size() == size && std::equal(d->bytes.begin(), d->bytes.end(), data))
            return &d->def;

    auto d = std::make_unique<DecodedDialog>();
    std::string error;
    if (!DecodeDialog(data, size, d->source, error))
        return nullptr;
    // Taken by reference because the c_str pointers must refer to the strings kept in source, not
    // to a copy that dies with the loop. One control of a kind outside the enum rejects the whole
    // template, and nothing is cached.
    for (const DialogControlTemplate& c : d->source.controls) {
        if (c.kind < static_cast<int>(ControlKind::PushButton) || c.kind > static_cast<int>(ControlKind::Static))
            return nullptr;
        d->controls.push_back(DialogControlDef{c.kind, c.id, c.text.c_str(), c.x, c.y, c.width, c.height});
    }
    d->bytes.assign(data, data + size);
    const DialogTemplate& s = d->source;
    d->def = DialogDef{id, s.title.c_str(), s.width, s.height, s.font.c_str(), s.points,
                       d->controls.empty() ? nullptr : d->controls.data(), static_cast<int>(d->controls.size())};
    DecodedDialogs().push_back(std::move(d));
    return &DecodedDialogs().back()->def;
}

namespace {

// Multiplies before dividing to keep precision, and the division drops the fraction: 7 units
// across give 7 * 6 / 4 = 10 pixels, and 50 units down give 50 * 13 / 8 = 81.
int UnitsToPixelsX(int units) { return units * kDialogBaseX / 4; }
int UnitsToPixelsY(int units) { return units * kDialogBaseY / 8; }

// Builds the window objects of a dialog from its template, centred on the
// owner's window (or the screen).
std::unique_ptr<WindowObject> BuildDialog(const DialogDef& def, WindowHandle owner, DialogProc proc)
{
    auto dialog = std::make_unique<WindowObject>();
    dialog->isDialog = true;
    dialog->dialogId = def.id;
    dialog->text = def.title != nullptr ? def.title : "";
    dialog->proc = proc;
    const int width = UnitsToPixelsX(def.width);
    // The template's height covers the client area alone, so the caption is added to get the
    // window's height.
    const int height = UnitsToPixelsY(def.height) + kCaptionHeight;
    Rect around;
    if (!GetWindowScreenRect(owner, around)) {
        DisplayInfo display = GetDisplayInfo();
        around = Rect{0, 0, display.width, display.height};
    }
    // Half of the spare room goes on each side: a 300 pixel dialog over an area from 0 to 800
    // starts at 250. One larger than the area sticks out on both sides.
    dialog->rect.left = around.left + (around.right - around.left - width) / 2;
    dialog->rect.top = around.top + (around.bottom - around.top - height) / 2;
    dialog->rect.right = dialog->rect.left + width;
    dialog->rect.bottom = dialog->rect.top + height;
    for (int i = 0; i < def.controlCount; ++i) {
        const DialogControlDef& c = def.controls[i];
        auto control = std::make_unique<WindowObject>();
        control->parent = dialog.get();
        control->id = c.id;
        control->kind = static_cast<ControlKind>(c.kind);
        control->text = c.text != nullptr ? c.text : "";
        // Control rectangles are relative to the dialog's client area, unlike the dialog's own,
        // which is in the coordinates of the area it is centred on.
        control->rect.left = UnitsToPixelsX(c.x);
        control->rect.top = UnitsToPixelsY(c.y);
        control->rect.right = control->rect.left + UnitsToPixelsX(c.width);
        control->rect.bottom = control->rect.top + UnitsToPixelsY(c.height);
        dialog->children.push_back(std::move(control));
    }
    return dialog;
}

// Looks through the direct children in template order; when ids repeat, the first one wins.
WindowObject* Control(WindowHandle dialog, int id)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr)
        return nullptr;
    for (auto& child : d->children)
        if (child->id == id)
            return child.get();
    return nullptr;
}

} // namespace

intptr_t RunModalDialog(ModuleHandle module, int dialogId, WindowHandle owner, DialogProc proc, intptr_t param)
{
    const DialogDef* def = FindDialogTemplate(module, dialogId);
    if (def == nullptr || proc == nullptr)
        return -1;
    std::unique_ptr<WindowObject> dialog = BuildDialog(*def, owner, proc);
    // The handle is the object's own address and is good only until this function returns and the
    // tree is destroyed.
    WindowHandle handle = dialog.get();
    proc(handle, msg::SetFont, 0, 0);
    proc(handle, msg::InitDialog, 0, param);
    // The handler may end the dialog while it initialises. It is then never painted or run, but
    // DialogFinished is still called.
    if (!dialog->ended) {
        proc(handle, msg::Paint, 0, 0);
        CurrentBackend().RunDialog(DialogView{handle, dialogId});
    }
    // A backend that returns without the dialog having been ended counts as a cancel.
    intptr_t result = dialog->ended ? dialog->result : kIdCancel;
    CurrentBackend().DialogFinished(DialogView{handle, dialogId}, result);
    return result;
}

// Only records the end; the window lives on until RunModalDialog returns, so the handler may still
// use it afterwards. A second call replaces the result.
bool EndModalDialog(WindowHandle dialog, intptr_t result)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr || !d->isDialog)
        return false;
    d->ended = true;
    d->result = result;
    return true;
}

WindowHandle GetDialogItem(WindowHandle dialog, int id)
{
    return Control(dialog, id);
}

int GetControlId(WindowHandle control)
{
    WindowObject* c = LiveWindow(control);
    return c != nullptr ? c->id : 0;
}

bool SetDialogItemText(WindowHandle dialog, int id, const char* text)
{
    return SetWindowLabel(Control(dialog, id), text);
}

bool SetWindowLabel(WindowHandle window, const char* text)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    w->text = text != nullptr ? text : "";
    return true;
}

std::string GetWindowLabel(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr ? w->text : std::string();
}

bool SetItemChecked(WindowHandle dialog, int id, bool checked)
{
    WindowObject* c = Control(dialog, id);
    if (c == nullptr)
        return false;
    c->checked = checked;
    return true;
}

bool IsItemChecked(WindowHandle dialog, int id)
{
    WindowObject* c = Control(dialog, id);
    return c != nullptr && c->checked;
}

bool ShowOrHideWindow(WindowHandle window, int command)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    // The answer is the earlier visibility, not success: false means either hidden before or not a
    // live window.
    bool was = w->visible;
    w->visible = command != kShowHide;
    return was;
}

bool IsWindowShown(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr && w->visible;
}

bool PlaceWindow(WindowHandle window, WindowHandle insertAfter, int x, int y, int width, int height, uint32_t flags)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    // Only the top-most marker sets the flag; any other insertAfter value, null included, clears
    // it.
    if (!(flags & swp::NoZOrder))
        w->topMost = insertAfter == kTopMost;
    Rect r = w->rect;
    if (!(flags & swp::NoMove)) {
        // The far edges shift first, while r.left and r.top still hold the old place. Moving a
        // window spanning 10 to 110 to x = 30 adds 20 to the right edge, giving 30 to 130, so the
        // width is kept.
        r.right += x - r.left;
        r.bottom += y - r.top;
        r.left = x;
        r.top = y;
    }
    if (!(flags & swp::NoSize)) {
        // Measured from the corner as it stands after any move above.
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    w->rect = r;
    return true;
}

// With NoZOrder the null insertAfter is ignored, so the top-most state stays as it was.
bool MoveWindowTo(WindowHandle window, int x, int y, int width, int height, bool)
{
    return PlaceWindow(window, nullptr, x, y, width, height, swp::NoZOrder);
}

bool GetWindowClientRect(WindowHandle window, Rect& rect)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    // Controls have no caption, so only dialogs lose its height; a dialog shorter than its caption
    // gets a client height of 0.
    int height = w->rect.bottom - w->rect.top - (w->isDialog ? kCaptionHeight : 0);
    rect = Rect{0, 0, w->rect.right - w->rect.left, std::max(0, height)};
    return true;
}

bool IsTopMost(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr && w->topMost;
}

int MeasureWrappedText(FontHandle, const char* text, Rect& rect)
{
    // A rectangle narrower than one cell, or inverted, still gets one column, so the loop that
    // breaks long words always makes progress.
    const int perLine = std::max(1, (rect.right - rect.left) / kDialogBaseX);
    int lines = 0;
    int column = 0;
    const char* p = text != nullptr ? text : "";
    bool any = false;
    while (*p != '\0') {
        if (*p == '\n') {
            // Closes the current line even if it is empty, so blank lines take up height.
            ++lines;
            column = 0;
            ++p;
            any = false;
            continue;
        }
        if (*p == '\r') {
            ++p;
            continue;
        }
        // Measure the next word (with the blanks before it).
        const char* wordEnd = p;
        while (*wordEnd == ' ')
            ++wordEnd;
        while (*wordEnd != '\0' && *wordEnd != ' ' && *wordEnd != '\n' && *wordEnd != '\r')
            ++wordEnd;
        int length = static_cast<int>(wordEnd - p);
        // With 8 columns, "hello world" puts 5 in the first line; the blank and "world" need 6
        // more, and 11 is over 8, so a new line starts. The blanks at the break are dropped,
        // leaving a length of 5 and a total of two lines, 26 pixels.
        if (column > 0 && column + length > perLine) {
            ++lines;
            column = 0;
            while (*p == ' ')
                ++p;
            length = static_cast<int>(wordEnd - p);
        }
        // A word longer than a line breaks inside.
        while (length > perLine) {
            // The column is 0 here, since a word this long has already been moved to a fresh line.
            // With 8 columns, 20 letters count two full lines and leave 4 in the open one.
            ++lines;
            length -= perLine;
        }
        column += length;
        any = true;
        p = wordEnd;
    }
    // Counts the last line, which no newline closed. Text ending in a newline adds nothing here,
    // and empty text measures 0.
    if (any || column > 0)
        ++lines;
    int height = lines * kDialogBaseY;
    rect.bottom = rect.top + height;
    return height;
}

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style)
{
    return CurrentBackend().ShowMessageBox(owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style);
}

intptr_t SendDialogMessage(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr || d->proc == nullptr)
        return 0;
    return d->proc(dialog, message, wParam, lParam);
}

// A window that is gone counts as ended, so a loop that waits for the end also stops then.
bool DialogEnded(WindowHandle dialog)
{
    WindowObject* d = LiveWindow(dialog);
    return d == nullptr || d->ended;
}

// The handles are borrowed from the dialog, in template order, and go when it does.
std::vector<WindowHandle> DialogControls(WindowHandle dialog)
{
    std::vector<WindowHandle> controls;
    if (WindowObject* d = LiveWindow(dialog))
        for (auto& child : d->children)
            controls.push_back(child.get());
    return controls;
}

// Static is also the answer for a handle that is not live, so it does not prove that the control
// exists.
ControlKind ControlKindOf(WindowHandle control)
{
    WindowObject* c = LiveWindow(control);
    return c != nullptr ? c->kind : ControlKind::Static;
}

} // namespace plat
