/*
 * Turns dialog templates into windows with controls, runs them modal or modeless, and gives access
 * to their items. Template bytes are decoded, cached, expressed as a DialogDef, scaled to pixels
 * by the dialog's font and built hidden; RunModal or StartModeless then opens the window and
 * starts it. Messages pass through DialogManagerProc, which asks the dialog's own handler first.
 * Ending a dialog only sets a flag and a result, which the modal loop notices. Handlers may
 * destroy the dialog in mid-call, so its handle is checked again. Item functions find a control by
 * id among the direct children.
 */
#include "Platform/Widgets/Dialog.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Draw/Font.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Widgets/Widgets.h"
#include "Platform/WindowSystem/Display.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowObject.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

namespace {

// A template decoded from a module's dialog resource. Kept with the bytes it
// came from: a later lookup reuses it only when the resource holds the same
// bytes, so an entry can never be stale, whatever module is loaded where.
struct DecodedDialog {
    std::vector<uint8_t> bytes;
    DialogTemplate source;
    std::vector<DialogControlDef> controls;
    // Points into the strings of `source` and the array of `controls`, so neither may change once
    // this is filled.
    DialogDef def{};
};

std::vector<std::unique_ptr<DecodedDialog>>& DecodedDialogs()
{
    // Entries are never removed, and each sits behind its own pointer, so a DialogDef handed out
    // stays valid while the vector grows.
    static std::vector<std::unique_ptr<DecodedDialog>> dialogs;
    return dialogs;
}

bool KnownKind(int kind)
{
    return kind >= static_cast<int>(ControlKind::PushButton) && kind <= static_cast<int>(ControlKind::Last);
}

// Fills a definition that points into `source` (which must outlive it).
bool DefineFrom(const DialogTemplate& source, int id, std::vector<DialogControlDef>& controls, DialogDef& def)
{
    controls.clear();
    for (const DialogControlTemplate& c : source.controls) {
        // One unknown kind refuses the entire template, because BuildDialog later casts the number
        // to ControlKind without another check.
        if (!KnownKind(c.kind))
            return false;
        controls.push_back(DialogControlDef{c.kind, c.id, c.text.c_str(), c.x, c.y, c.width, c.height});
    }
    // Taken only after the last push_back, since growing the vector could move the array that the
    // definition points to.
    def = DialogDef{id, source.title.c_str(), source.width, source.height, source.font.c_str(), source.points,
                    controls.empty() ? nullptr : controls.data(), static_cast<int>(controls.size())};
    return true;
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
    // The module is not part of the comparison: two modules holding the same bytes under the same
    // id share one entry.
    for (const auto& d : DecodedDialogs())
        if (d->def.id == id && d->bytes.size() == size && std::equal(d->bytes.begin(), d->bytes.end(), data))
            return &d->def;

    auto d = std::make_unique<DecodedDialog>();
    std::string error;
    // Decoding works on an entry that is not yet in the list, so a template that fails here or
    // below leaves the cache as it was and is decoded again on the next request.
    if (!DecodeDialog(data, size, d->source, error))
        return nullptr;
    if (!DefineFrom(d->source, id, d->controls, d->def))
        return nullptr;
    d->bytes.assign(data, data + size);
    // Only the owning pointer moves; the entry stays where it is, so the pointers inside its
    // definition still hold.
    DecodedDialogs().push_back(std::move(d));
    return &DecodedDialogs().back()->def;
}

namespace {


const char* ClassOfKind(ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::GroupBox: return winsys::kButtonClass;
    case ControlKind::EditBox:
    case ControlKind::TextView: return winsys::kEditClass;
    case ControlKind::ListBox: return winsys::kListBoxClass;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar: return winsys::kScrollBarClass;
    default: return winsys::kStaticClass;
    }
}

// The dialog font of a template: the face named, its cell scaled from the
// 13-pixel cell of an 8-point dialog font. Fonts are kept for the run.
FontHandle DialogFont(const char* face, int points)
{
    static std::map<std::pair<std::string, int>, FontHandle> s_Fonts;
    // Rounded to the nearest pixel: with a 13-pixel base cell, 10 points give (130 + 4) / 8 = 16
    // and 8 points give back 13. A size of zero or less takes the base cell unchanged, and the
    // clamp keeps odd templates between 6 and 96 pixels.
    const int height = points > 0 ? std::clamp((points * kDialogBaseY + 4) / 8, 6, 96) : kDialogBaseY;
    const auto key = std::make_pair(std::string(face != nullptr ? face : ""), height);
    auto it = s_Fonts.find(key);
    // A kept font may have been destroyed in the meantime; it is then made anew and replaces the
    // dead handle under the same key.
    if (it != s_Fonts.end() && IsLiveFont(it->second))
        return it->second;
    FontSpec spec;
    spec.face = key.first;
    spec.height = height;
    FontHandle font = CreateTextFont(spec);
    if (font == nullptr)
        font = winsys::WidgetFont();
    // The fallback is stored too, so a face that could not be made is not tried again while the
    // widget font lives.
    s_Fonts[key] = font;
    return font;
}

} // namespace

FontHandle DialogTemplateFont(const char* face, int points)
{
    return DialogFont(face, points);
}

DialogBaseUnits DialogBaseUnitsOf(FontHandle font)
{
    // The average width of the Latin letters, rounded, and the line height:
    // how the desktop derives dialog units from a dialog's font, so that a
    // label laid out for one font keeps fitting its control in another.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    TextExtent extent;
    FontMetrics metrics;
    if (!MeasureText(font, kAlphabet, int(sizeof kAlphabet - 1), extent) || !GetFontMetrics(font, metrics) ||
        extent.width <= 0 || metrics.height <= 0)
        return DialogBaseUnits{};
    // Dividing by 26 gives twice the average of the 52 letters, and adding one before halving
    // rounds it. A width of 338 gives 13, then 14 / 2 = 7 for an average of 6.5.
    return DialogBaseUnits{(extent.width / 26 + 1) / 2, metrics.height};
}

Rect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height)
{
    // Rounded to the nearest pixel, as the desktop's dialog-unit mapping.
    const auto scale = [](int value, int base, int divisor) {
        // The product is taken in 64 bits so that large coordinates cannot overflow. Halves round
        // away from zero on both sides: 5 units with base 6 and divisor 4 give (30 + 2) / 4 = 8,
        // and -5 units give -8.
        const int64_t product = int64_t(value) * base;
        const int64_t half = divisor / 2;
        return int(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
    };
    Rect r;
    r.left = scale(x, units.x, 4);
    r.top = scale(y, units.y, 8);
    // The width is scaled by itself and added, so that controls of equal width stay equally wide
    // wherever they stand. With base 6, a width of 1 at x = 1 gives 2 + 2 = 4, where scaling the
    // right edge itself would give 3.
    r.right = r.left + scale(width, units.x, 4);
    r.bottom = r.top + scale(height, units.y, 8);
    return r;
}

namespace {

// The rectangle is in pixels relative to the parent, and the parent's font is taken over, so that
// must be set first. The built-in classes must exist by now; both MakeDialogWindow and
// CreateScrollBarControl see to that.
WindowObject* MakeControl(WindowObject* dialog, ControlKind kind, int id, const char* text, const Rect& r)
{
    const WindowClassRecord* cls = winsys::FindClass(ClassOfKind(kind));
    WindowObject* c = winsys::MakeWindow(cls, text, ws::Child | ws::Visible, 0, r, dialog, nullptr);
    if (c == nullptr)
        return nullptr;
    c->id = id;
    c->kind = kind;
    c->font = dialog->font;
    c->control = std::make_unique<ControlData>();
    // The caret of an edit box starts behind the text it was created with.
    if (kind == ControlKind::EditBox)
        c->control->caret = c->text.size();
    return c;
}

// A dialog window and its controls (pixels), centred on the owner's window
// (or the screen) and kept inside the work area; hidden, not yet opened by
// the backend.
WindowObject* MakeDialogWindow(const char* title, int width, int clientHeight, WindowHandle owner, DialogProc proc,
                               FontHandle font, uint32_t style)
{
    winsys::EnsureBuiltInClasses();
    const int height = clientHeight + kCaptionHeight;
    Rect around;
    // Without a usable owner rectangle the whole screen serves as the area to centre in.
    if (!GetWindowScreenRect(owner, around)) {
        DisplayInfo display = GetDisplayInfo();
        around = Rect{0, 0, display.width, display.height};
    }
    Rect rect;
    rect.left = around.left + (around.right - around.left - width) / 2;
    rect.top = around.top + (around.bottom - around.top - height) / 2;
    // Centred over a small owner near the screen's edge the dialog would hang
    // off the screen, its caption out of reach: keep it inside the work area,
    // its top left corner first when it is larger than that.
    const Rect work = WorkArea();
    // With a work area from 0 to 1000, a dialog 400 wide centred at left 800 is pulled back to
    // 600. One 1200 wide would get -200 from the inner min, and the outer max brings it to 0, so
    // the left edge wins.
    rect.left = std::max(std::min(rect.left, work.right - width), work.left);
    rect.top = std::max(std::min(rect.top, work.bottom - height), work.top);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    WindowObject* ownerWindow = LiveWindow(owner);
    // A retired owner may still have served for the position above, but the new dialog is not
    // attached to it.
    if (ownerWindow != nullptr && ownerWindow->retired)
        ownerWindow = nullptr;
    WindowObject* d = winsys::MakeWindow(winsys::FindClass(winsys::kDialogClass), title, style, 0, rect, ownerWindow,
                                         nullptr);
    if (d == nullptr)
        return nullptr;
    d->isDialog = true;
    d->proc = proc;
    d->font = font;
    winsys::SurfacesFollowRect(d);
    return d;
}

// Builds the complete dialog or nothing. The units come from the font the dialog will really use,
// so the frame and the controls scale together; since the position passed for the frame is 0, 0,
// the right and bottom of `size` are its client width and height.
WindowObject* BuildDialog(const DialogDef& def, WindowHandle owner, DialogProc proc, ModuleHandle module = nullptr)
{
    FontHandle font = DialogFont(def.fontName, def.fontSize);
    const DialogBaseUnits units = DialogBaseUnitsOf(font);
    const Rect size = DialogUnitsToPixels(units, 0, 0, def.width, def.height);
    WindowObject* d = MakeDialogWindow(def.title != nullptr ? def.title : "", size.right, size.bottom, owner, proc,
                                       font, ws::Popup | ws::Caption | ws::SysMenu);
    if (d == nullptr)
        return nullptr;
    d->dialogId = def.id;
    for (int i = 0; i < def.controlCount; ++i) {
        const DialogControlDef& c = def.controls[i];
        const Rect r = DialogUnitsToPixels(units, c.x, c.y, c.width, c.height);
        WindowObject* control = MakeControl(d, static_cast<ControlKind>(c.kind), c.id, c.text, r);
        if (control == nullptr) {
            // Discards the dialog along with the controls made so far, so the caller never
            // receives a half-filled one.
            winsys::DiscardWindow(d);
            return nullptr;
        }
        // Null for dialogs built from a template in memory, which belong to no module.
        control->control->module = module;
    }
    return d;
}

// Searches the direct children only. When several share an id the first one wins, and retired ones
// are passed over as if already gone.
WindowObject* Control(WindowHandle dialog, int id)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr)
        return nullptr;
    for (auto& child : d->children)
        if (child->id == id && !child->retired)
            return child.get();
    return nullptr;
}

WindowObject* FirstFocusable(WindowObject* d)
{
    for (auto& child : d->children)
        if (winsys::TakesFocus(child.get()))
            return child.get();
    return nullptr;
}

// Runs set-font and init-dialog on a dialog whose window is open. Null when
// the handler destroyed it.
WindowObject* StartDialog(WindowObject* d, intptr_t param)
{
    WindowHandle handle = d;
    winsys::Call(d, msg::SetFont, reinterpret_cast<uintptr_t>(d->font), 0);
    WindowObject* first = IsLiveWindow(handle) ? FirstFocusable(d) : nullptr;
    const intptr_t focusDefault = winsys::Call(d, msg::InitDialog, reinterpret_cast<uintptr_t>(first), param);
    if (!IsLiveWindow(handle))
        return nullptr;
    // A non-zero answer to init-dialog asks for the default focus, but a focus the handler has
    // already chosen is kept. The search runs again because the handler may have enabled, disabled
    // or hidden controls.
    if (focusDefault != 0 && d->savedFocus == nullptr)
        d->savedFocus = FirstFocusable(d);
    return d;
}

// Takes over a dialog that was just built and sees it through to its destruction: open, start,
// disable the owner, show, loop, read the result, enable the owner, destroy. The result has to be
// read before the last step, as it is stored in the window itself.
intptr_t RunModal(WindowObject* d, int dialogId, WindowHandle owner, intptr_t param)
{
    WindowHandle handle = d;
    const DialogView view{handle, dialogId};
    const bool opened = winsys::OpenNative(d);
    if (!opened)
        winsys::DiscardWindow(d);
    if (!opened || StartDialog(d, param) == nullptr) {
        // Never shown, or taken away by its own handler before it was: a
        // window that cannot be opened is a failure (-1), not an answer.
        const intptr_t result = opened ? kIdCancel : -1;
        if (DialogScript* script = CurrentDialogScript())
            script->DialogFinished(view, result);
        return result;
    }
    WindowObject* ownerTop = winsys::TopLevelOf(LiveWindow(owner));
    bool reenable = false;
    // The handler may already have ended the dialog during init-dialog; it is then never shown and
    // the owner is left alone.
    if (!d->ended) {
        // Only an owner that was enabled is disabled and later restored. One that an outer modal
        // dialog has already disabled therefore stays so when this one closes.
        if (ownerTop != nullptr && ownerTop->enabled && !ownerTop->retired) {
            EnableWindowInput(ownerTop, false);
            reenable = true;
        }
        ShowOrHideWindow(handle, show::Show);
        // Showing the window can run handlers that end or destroy it, so both are checked before
        // the script hears of it and the loop starts.
        if (IsLiveWindow(handle) && !DialogEnded(handle)) {
            if (DialogScript* script = CurrentDialogScript())
                script->DialogShown(view);
            RunDialogUntilEnded(handle);
        }
    }
    WindowObject* live = LiveWindow(handle);
    // A dialog that was destroyed without being ended has no stored result and counts as
    // cancelled.
    const intptr_t result = live != nullptr && live->ended ? live->result : kIdCancel;
    if (DialogScript* script = CurrentDialogScript())
        script->DialogFinished(view, result);
    // The owner takes input again before the dialog goes, so it is not left disabled once the
    // dialog is gone. It may itself have been destroyed during the loop, hence the check.
    if (reenable && IsLiveWindow(ownerTop))
        EnableWindowInput(ownerTop, true);
    if (IsLiveWindow(handle))
        DestroyWindowObject(handle);
    return result;
}

// Opens the window of a modeless dialog just built (null: none), starts it
// and tells the scripted user. Null when it cannot be opened or its handler
// destroyed it.
WindowObject* StartModeless(WindowObject* d, intptr_t param, int dialogId)
{
    if (d == nullptr)
        return nullptr;
    // Set before the window opens and before the handler's first message. Nothing in this function
    // shows the window, which was built hidden.
    d->modeless = true;
    if (!winsys::OpenNative(d)) {
        winsys::DiscardWindow(d);
        return nullptr;
    }
    WindowObject* started = StartDialog(d, param);
    DialogScript* script = CurrentDialogScript();
    if (started != nullptr && script != nullptr)
        script->ModelessDialogCreated(DialogView{started, dialogId});
    return started;
}

bool IsPushButton(const WindowObject* c)
{
    return c->kind == ControlKind::PushButton || c->kind == ControlKind::DefPushButton;
}

// Presses a push button from the keyboard: its Command goes to the dialog.
void PressButton(WindowObject* d, int id)
{
    // A disabled or hidden button swallows the press. A missing one does not: the Command is still
    // sent, with a null control, so Escape reaches the handler as kIdCancel even in a dialog that
    // has no such button.
    WindowObject* button = Control(d, id);
    if (button != nullptr && (!button->enabled || !button->visible))
        return;
    SendWindowMessage(d, msg::Command, MakeParam(uint32_t(id), notify::Clicked), reinterpret_cast<intptr_t>(button));
}

// The next control to take the focus, going forward or backward round the
// dialog.
WindowObject* NextFocus(WindowObject* d, WindowObject* from, bool backward)
{
    std::vector<WindowObject*> order;
    for (auto& child : d->children)
        if (winsys::TakesFocus(child.get()))
            order.push_back(child.get());
    if (order.empty())
        return nullptr;
    auto it = std::find(order.begin(), order.end(), from);
    // With no focus in the dialog, going forward starts at the first control and going backward at
    // the last.
    if (it == order.end())
        return backward ? order.back() : order.front();
    size_t index = size_t(it - order.begin());
    // The size is added before subtracting because the index is unsigned: going back from 0 among
    // 3 controls gives (0 + 3 - 1) % 3 = 2, the last one.
    index = backward ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    return order[index];
}

} // namespace

namespace winsys {

// The window procedure shared by dialogs. Painting is done here, and the handler may then draw on
// top of the controls; for other messages the handler comes first, and a non-zero answer from it
// ends the matter.
intptr_t DialogManagerProc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr)
        return 0;
    if (message == msg::Paint) {
        PaintInfo paint;
        DcHandle dc = BeginWindowPaint(dialog, paint);
        if (dc != nullptr) {
            // Copied first, so that the loop below does not depend on the child list staying
            // unchanged while controls draw; one that has vanished by its turn is skipped.
            std::vector<WindowObject*> controls;
            for (auto& child : d->children)
                controls.push_back(child.get());
            for (WindowObject* c : controls)
                if (IsLiveWindow(c))
                    DrawControl(c, dc);
            // A thin dark edge round the client area sets the dialog off what
            // lies behind it.
            const Rect all{0, 0, ClientWidth(d), ClientHeight(d)};
            if (all.right > 0 && all.bottom > 0) {
                const ColorRef edge = SystemColor(syscolor::ButtonShadow);
                FillRectColor(dc, Rect{0, 0, 1, all.bottom}, edge);
                FillRectColor(dc, Rect{all.right - 1, 0, all.right, all.bottom}, edge);
                FillRectColor(dc, Rect{0, all.bottom - 1, all.right, all.bottom}, edge);
            }
            if (d->proc != nullptr)
                d->proc(dialog, msg::Paint, wParam, lParam);
        }
        // Paired with BeginWindowPaint even when that gave no device context.
        EndWindowPaint(dialog, paint);
        return 0;
    }
    const intptr_t handled = d->proc != nullptr ? d->proc(dialog, message, wParam, lParam) : 0;
    // The handler may have destroyed the dialog, so the old pointer must not be used before this
    // new lookup.
    d = LiveWindow(dialog);
    if (d == nullptr || handled != 0)
        return handled;
    switch (message) {
    // These stop here and do not reach the default procedure. For init-dialog the zero also tells
    // StartDialog to leave the focus alone.
    case msg::InitDialog:
    case msg::SetFont:
    case msg::Command: return 0;
    case msg::Close:
        // Closing the window acts as pressing Cancel: the handler receives the Command and decides
        // whether to end the dialog. A disabled or hidden Cancel button therefore blocks closing
        // as well.
        PressButton(d, kIdCancel);
        return 0;
    default: return DefaultWindowProc(dialog, message, wParam, lParam);
    }
}

} // namespace winsys

// Answers -1 when the template is missing or cannot be decoded, when there is no handler, or when
// a window cannot be built or opened; otherwise the result the dialog ended with, or kIdCancel.
intptr_t RunModalDialog(ModuleHandle module, int dialogId, WindowHandle owner, DialogProc proc, intptr_t param)
{
    const DialogDef* def = FindDialogTemplate(module, dialogId);
    if (def == nullptr || proc == nullptr)
        return -1;
    WindowObject* d = BuildDialog(*def, owner, proc, module);
    if (d == nullptr)
        return -1;
    return RunModal(d, dialogId, owner, param);
}

intptr_t RunModalDialogFrom(const DialogTemplate& dialog, int id, WindowHandle owner, DialogProc proc, intptr_t param)
{
    // The definition points into these locals and into `dialog`. It is read only while the windows
    // are being built, so it need not outlive this call.
    std::vector<DialogControlDef> controls;
    DialogDef def;
    if (proc == nullptr || !DefineFrom(dialog, id, controls, def))
        return -1;
    WindowObject* d = BuildDialog(def, owner, proc);
    if (d == nullptr)
        return -1;
    return RunModal(d, id, owner, param);
}

WindowHandle CreateModelessDialogFrom(const DialogTemplate& dialog, int id, WindowHandle owner, DialogProc proc,
                                      intptr_t param)
{
    std::vector<DialogControlDef> controls;
    DialogDef def;
    if (proc == nullptr || !DefineFrom(dialog, id, controls, def))
        return nullptr;
    WindowObject* d = BuildDialog(def, owner, proc);
    return StartModeless(d, param, id);
}

WindowHandle CreateModelessDialog(ModuleHandle module, int dialogId, WindowHandle owner, DialogProc proc,
                                  intptr_t param)
{
    const DialogDef* def = FindDialogTemplate(module, dialogId);
    if (def == nullptr || proc == nullptr)
        return nullptr;
    WindowObject* d = BuildDialog(*def, owner, proc, module);
    return StartModeless(d, param, dialogId);
}

void RunDialogUntilEnded(WindowHandle dialog)
{
    // DialogEnded is also true for a destroyed dialog, so the loop cannot go on waiting for a
    // window that is gone.
    RunModalLoop([dialog] { return DialogEnded(dialog); }, dialog);
}

// True means the message has been dealt with, including ordinary dispatch, and the caller must not
// dispatch it again. False means it is not for this dialog and is still the caller's to handle.
bool RouteDialogMessage(WindowHandle dialog, WindowMessage& message)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr || d->retired || !d->isDialog || message.window == nullptr ||
        !IsWindowWithin(dialog, message.window))
        return false;
    // A focus outside this dialog counts as none, so Tab enters at an end of the ring and Return
    // goes to the default button.
    WindowObject* focus = winsys::FocusWindow();
    if (focus != nullptr && !IsWindowWithin(dialog, focus))
        focus = nullptr;
    const bool editing = focus != nullptr && focus->kind == ControlKind::EditBox;
    if (message.message == msg::KeyDown) {
        switch (int(message.wParam)) {
        case vk::Tab: {
            WindowObject* next = NextFocus(d, focus, (GetKeyStateNow(vk::Shift) & 0x8000) != 0);
            if (next != nullptr)
                SetKeyboardFocus(next);
            return true;
        }
        case vk::Return:
            // A focused push button takes Return for itself; from any other control it goes to the
            // default button.
            if (focus != nullptr && IsPushButton(focus))
                PressButton(d, focus->id);
            else
                PressButton(d, GetDefaultButtonId(dialog));
            return true;
        case vk::Escape:
            PressButton(d, kIdCancel);
            return true;
        default: break;
        }
    }
    // The characters of Tab, Return and Escape. Their key-down was already handled above, so they
    // are dropped here before an edit box or the mnemonic search can see them.
    if (message.message == msg::Char && (message.wParam == 9 || message.wParam == 13 || message.wParam == 27))
        return true;
    // A letter with Alt (or alone, outside an edit box) presses the button or
    // ticks the box whose mnemonic it is.
    if (message.message == msg::SysChar || (message.message == msg::Char && !editing)) {
        // Only the typed letter is lowered; the mnemonic is compared just as StripMnemonic
        // delivers it.
        char letter = char(message.wParam & 0xFF);
        if (letter >= 'A' && letter <= 'Z')
            letter = char(letter - 'A' + 'a');
        for (auto& child : d->children) {
            WindowObject* c = child.get();
            if (!c->visible || !c->enabled || c->retired)
                continue;
            char mnemonic = 0;
            winsys::StripMnemonic(c->text, &mnemonic);
            if (mnemonic == 0 || mnemonic != letter)
                continue;
            // Both branches return right after sending their message, so the loop never continues
            // over a child list that a handler may have changed. A match on any other kind, such
            // as a label, is ignored and the search goes on.
            if (IsPushButton(c)) {
                PressButton(d, c->id);
                return true;
            }
            if (c->kind == ControlKind::CheckBox) {
                SetKeyboardFocus(c);
                // Toggled before the Command is sent, so a handler that asks IsItemChecked sees
                // the new state.
                c->checked = !c->checked;
                winsys::Invalidate(c, nullptr, true);
                SendWindowMessage(d, msg::Command, MakeParam(uint32_t(c->id), notify::Clicked),
                                  reinterpret_cast<intptr_t>(c));
                return true;
            }
        }
        // An Alt letter that matches nothing ends here, while a plain character goes on to normal
        // dispatch.
        if (message.message == msg::SysChar)
            return true;
    }
    TranslateKeyMessage(message);
    DispatchWindowMessage(message);
    return true;
}

int GetDialogId(WindowHandle dialog)
{
    WindowObject* d = LiveWindow(dialog);
    return d != nullptr && d->isDialog ? d->dialogId : 0;
}

// Only marks the dialog. RunModal leaves its loop afterwards, reads the result and destroys the
// window, so a handler can go on using the dialog after this call. Calling it again before then
// replaces the result.
bool EndModalDialog(WindowHandle dialog, intptr_t result)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr || !d->isDialog || d->retired)
        return false;
    d->ended = true;
    d->result = result;
    return true;
}

WindowHandle CreateScrollBarControl(WindowHandle parent, bool vertical, int id, const Rect& rect)
{
    WindowObject* p = LiveWindow(parent);
    if (p == nullptr)
        return nullptr;
    // Needed here because the parent may be any window, and no dialog need have been built before.
    winsys::EnsureBuiltInClasses();
    WindowObject* bar = MakeControl(p, vertical ? ControlKind::VScrollBar : ControlKind::HScrollBar, id, "", rect);
    if (bar != nullptr)
        winsys::Invalidate(bar, nullptr, false);
    return bar;
}

void DrawChildControls(WindowHandle window, DcHandle dc)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || dc == nullptr)
        return;
    std::vector<WindowObject*> controls;
    // Children without control data are not drawn here. The list is copied first, and each entry
    // is checked again when its turn comes.
    for (auto& child : w->children)
        if (child->control)
            controls.push_back(child.get());
    for (WindowObject* c : controls)
        if (IsLiveWindow(c) && c->visible)
            winsys::DrawControl(c, dc);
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

std::string GetDialogItemText(WindowHandle dialog, int id)
{
    WindowObject* c = Control(dialog, id);
    return c != nullptr ? c->text : std::string();
}

bool SetWindowLabel(WindowHandle window, const char* text)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    w->text = text != nullptr ? text : "";
    // A child only needs repainting, whereas a window without a parent carries the text in its
    // frame, so that and the backend's window are updated instead.
    if (w->parent != nullptr) {
        if (w->control && w->kind == ControlKind::EditBox) {
            // A new text is not selected, unless it is the placeholder of a
            // box that has the focus (see SelectEditTextOnFocusWhile).
            const std::string& placeholder = w->control->selectOnFocus;
            w->control->caret = w->text.size();
            w->control->allSelected = !placeholder.empty() && w->text == placeholder && KeyboardFocus() == window;
        }
        winsys::Invalidate(w, nullptr, true);
    } else {
        winsys::RefreshNonClient(w);
        winsys::SyncNative(w);
    }
    return true;
}

std::string GetWindowLabel(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr ? w->text : std::string();
}

bool SetDialogItemInt(WindowHandle dialog, int id, int32_t value, bool isSigned)
{
    // The same bits are read either way: -1 is written as "-1" when signed and as "4294967295"
    // when not.
    const std::string text = isSigned ? std::to_string(value) : std::to_string(static_cast<uint32_t>(value));
    return SetDialogItemText(dialog, id, text.c_str());
}

// Accepts spaces, a sign if `isSigned`, digits and trailing spaces, and nothing else. Failure
// gives 0 just as the text "0" does, so only `ok` tells them apart; it is cleared first, so each
// early return reports failure.
int32_t GetDialogItemInt(WindowHandle dialog, int id, bool* ok, bool isSigned)
{
    if (ok != nullptr)
        *ok = false;
    WindowObject* c = Control(dialog, id);
    if (c == nullptr)
        return 0;
    const std::string& text = c->text;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digits = i;
    int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after every digit, so the value is at most UINT32_MAX before the next
        // multiplication and the 64-bit sum cannot overflow, however long the text is.
        if (value > int64_t(UINT32_MAX))
            return 0;
        ++i;
    }
    // Refuses an empty text, a lone sign, and "-5" when unsigned, where the minus is not consumed.
    if (i == digits)
        return 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i != text.size())
        return 0;
    if (negative)
        value = -value;
    // Tested after the sign is applied, so "-2147483648" passes as signed while "2147483648" does
    // not.
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : value > int64_t(UINT32_MAX))
        return 0;
    if (ok != nullptr)
        *ok = true;
    // A large unsigned value keeps its bits: "4294967295" returns -1 with `ok` true, and the
    // caller casts it back.
    return isSigned ? static_cast<int32_t>(value) : static_cast<int32_t>(static_cast<uint32_t>(value));
}

bool EnableDialogItem(WindowHandle dialog, int id, bool enable)
{
    return EnableWindowInput(Control(dialog, id), enable);
}

bool SelectAllEditText(WindowHandle dialog, int id)
{
    WindowObject* c = Control(dialog, id);
    if (c == nullptr || c->kind != ControlKind::EditBox || !c->control)
        return false;
    SetKeyboardFocus(c);
    c->control->caret = c->text.size();
    c->control->allSelected = true;
    winsys::Invalidate(c, nullptr, true);
    return true;
}

bool IsEditTextAllSelected(WindowHandle dialog, int id)
{
    WindowObject* c = Control(dialog, id);
    return c != nullptr && c->control && c->kind == ControlKind::EditBox && c->control->allSelected;
}

bool SelectEditTextOnFocusWhile(WindowHandle dialog, int id, const char* placeholder)
{
    WindowObject* c = Control(dialog, id);
    if (c == nullptr || c->kind != ControlKind::EditBox || !c->control)
        return false;
    // SetWindowLabel compares new text with this. An empty placeholder, which null also gives,
    // turns that selection off.
    c->control->selectOnFocus = placeholder != nullptr ? placeholder : "";
    return true;
}

// Posts Close instead of sending it, so the dialogs react later, each as if cancelled. The count
// says how many were asked, not how many will close.
int CloseShownDialogs()
{
    int asked = 0;
    for (WindowHandle window : TopLevelWindows())
        if (GetWindowClassName(window) == winsys::kDialogClass && IsWindowShown(window) &&
            PostWindowMessage(window, msg::Close, 0, 0))
            ++asked;
    return asked;
}

bool MapDialogRect(WindowHandle dialog, Rect& rect)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr || !d->isDialog)
        return false;
    // Uses the dialog's own font, as BuildDialog did, so the result lines up with the controls
    // built from the template.
    rect = DialogUnitsToPixels(DialogBaseUnitsOf(d->font), rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top);
    return true;
}

bool CentreInWorkArea(WindowHandle window)
{
    Rect r;
    if (!GetWindowScreenRect(window, r))
        return false;
    const Rect work = WorkArea();
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The two zeros are ignored because of NoSize. Unlike a newly built dialog, the window is not
    // held inside the area: one 1200 wide in a work area of 1000 starts at -100 and overhangs both
    // sides equally.
    return PlaceWindow(window, nullptr, work.left + (work.right - work.left - width) / 2,
                       work.top + (work.bottom - work.top - height) / 2, 0, 0,
                       swp::NoSize | swp::NoZOrder | swp::NoActivate);
}

int GetDefaultButtonId(WindowHandle dialog)
{
    WindowObject* d = LiveWindow(dialog);
    if (d != nullptr)
        for (auto& child : d->children)
            if (child->kind == ControlKind::DefPushButton && !child->retired)
                return child->id;
    // With no default button, Return still sends a Command with this id through PressButton.
    return kIdOk;
}

bool SetDefaultButton(WindowHandle dialog, int newDefault, int oldDefault)
{
    WindowObject* old = Control(dialog, oldDefault);
    WindowObject* now = Control(dialog, newDefault);
    // The old button is demoted even when the new one turns out to be missing or no push button.
    // Other default buttons are not searched for, so the caller must name the current one. Passing
    // the same id twice demotes the button and then restores it.
    if (old != nullptr && old->kind == ControlKind::DefPushButton) {
        old->kind = ControlKind::PushButton;
        InvalidateWindowArea(old, nullptr, true);
    }
    if (now == nullptr || (now->kind != ControlKind::PushButton && now->kind != ControlKind::DefPushButton))
        return false;
    now->kind = ControlKind::DefPushButton;
    InvalidateWindowArea(now, nullptr, true);
    return true;
}

bool SetItemChecked(WindowHandle dialog, int id, bool checked)
{
    WindowObject* c = Control(dialog, id);
    if (c == nullptr)
        return false;
    // Repaints only on a real change, and sends no Command, unlike ticking the box from the
    // keyboard.
    if (c->checked != checked) {
        c->checked = checked;
        winsys::Invalidate(c, nullptr, true);
    }
    return true;
}

bool IsItemChecked(WindowHandle dialog, int id)
{
    WindowObject* c = Control(dialog, id);
    return c != nullptr && c->checked;
}

bool IsWindowShown(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr && w->visible;
}

bool IsTopMost(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr && w->topMost;
}

int MeasureWrappedText(FontHandle font, const char* text, Rect& rect)
{
    // Widths in pixels: the font's advances, or the dialog font's fixed cell
    // when no live font is given (then the width is whole cells).
    const bool measured = IsLiveFont(font);
    int lineHeight = kDialogBaseY;
    // At least one cell, or one pixel below, so that an empty or inverted rectangle still gives
    // the wrapping a positive width.
    int64_t limit = int64_t(std::max(1, (rect.right - rect.left) / kDialogBaseX)) * kDialogBaseX;
    if (measured) {
        FontMetrics metrics;
        GetFontMetrics(font, metrics);
        lineHeight = metrics.height;
        limit = std::max(1, rect.right - rect.left);
    }
    const auto lines = winsys::WrapText(text != nullptr ? text : "", limit, [&](const std::string& s) -> int64_t {
        if (!measured)
            return int64_t(s.size()) * kDialogBaseX;
        TextExtent extent;
        MeasureText(font, s.c_str(), int(s.size()), extent);
        return extent.width;
    });
    const int height = int(lines.size()) * lineHeight;
    // Only the bottom edge changes: three lines of 15 pixels from a top of 10 give a bottom of 55.
    rect.bottom = rect.top + height;
    return height;
}

// On the window thread the box is a real window, even when a script supplies the answer. On
// another thread no such window is made: the script's answer is returned at once or, without a
// script, the backend shows its own box and the owner is not used.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style)
{
    text = text != nullptr ? text : "";
    caption = caption != nullptr ? caption : "";
    Backend& backend = CurrentBackend();
    DialogScript* script = CurrentDialogScript();
    const bool onWindowThread = backend.OnUiThread();
    const int scripted = script != nullptr ? script->MessageBoxAsked(text, caption, style, onWindowThread) : 0;
    if (!onWindowThread)
        return script != nullptr ? scripted : backend.DesktopMessageBox(text, caption, style);
    if (script == nullptr)
        return RunMessageBoxWindow(owner, text, caption, style, nullptr, nullptr);
    // Lives on this stack frame, so the callback may use it only until RunMessageBoxWindow
    // returns.
    struct Asked {
        DialogScript* script;
        int answer;
    } asked{script, scripted};
    const int result = RunMessageBoxWindow(
        owner, text, caption, style,
        [](WindowHandle box, void* context) {
            const auto* a = static_cast<const Asked*>(context);
            a->script->MessageBoxShown(box, a->answer);
        },
        &asked);
    script->MessageBoxEnded(result);
    return result;
}

namespace {
// Atomic because ShowMessageBox reads it on whatever thread calls it. The script is not owned
// here, so whoever sets it must keep it alive while it can still be used.
std::atomic<DialogScript*> s_DialogScript{nullptr};
} // namespace

void SetDialogScript(DialogScript* script)
{
    s_DialogScript.store(script);
}

DialogScript* CurrentDialogScript()
{
    return s_DialogScript.load();
}

intptr_t SendDialogMessage(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    WindowObject* d = LiveWindow(dialog);
    if (d == nullptr || d->proc == nullptr)
        return 0;
    // Calls the handler directly, past DialogManagerProc, so there is no default handling: a Close
    // sent this way is not turned into Cancel.
    return d->proc(dialog, message, wParam, lParam);
}

bool DialogEnded(WindowHandle dialog)
{
    WindowObject* d = LiveWindow(dialog);
    return d == nullptr || d->ended;
}

std::vector<WindowHandle> DialogControls(WindowHandle dialog)
{
    std::vector<WindowHandle> controls;
    if (WindowObject* d = LiveWindow(dialog))
        for (auto& child : d->children)
            if (!child->retired)
                controls.push_back(child.get());
    return controls;
}

ControlKind ControlKindOf(WindowHandle control)
{
    WindowObject* c = LiveWindow(control);
    // Static is also the answer for a dead handle, so it does not prove that the control exists.
    return c != nullptr ? c->kind : ControlKind::Static;
}

} // namespace plat
