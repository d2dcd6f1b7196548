#pragma once
// Modal dialogs and message boxes, in the message model the game's dialog
// code is written against: a dialog is built from a template resource of a
// module, its message handler receives the set-font, init-dialog, paint,
// command and close messages with the numbers the game's handlers test
// (the msg:: constants), and the handler ends
// it with EndDialog. The layer draws it and runs its modal loop, which turns
// the user's actions into messages; in tests a scripted user (DialogScript,
// installed by the headless backend) acts in the user's place and logs what
// was shown.
//
// Geometry: dialog templates are in dialog units; one horizontal unit is a
// quarter and one vertical unit an eighth of the dialog font's base cell:
// the average width of its Latin letters by its line height
// (DialogBaseUnitsOf). A dialog window has a caption bar of kCaptionHeight
// pixels above its client area and no border.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {

struct DialogTemplate;

namespace msg {
constexpr uint32_t Paint = 0x000F;
constexpr uint32_t Close = 0x0010;
constexpr uint32_t SetFont = 0x0030;
constexpr uint32_t InitDialog = 0x0110;
constexpr uint32_t Command = 0x0111;
} // namespace msg

// Answers of message boxes and dialogs.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Message-box style bits.
namespace mb {
constexpr uint32_t Ok = 0x0;
constexpr uint32_t OkCancel = 0x1;
constexpr uint32_t AbortRetryIgnore = 0x2;
constexpr uint32_t YesNoCancel = 0x3;
constexpr uint32_t YesNo = 0x4;
constexpr uint32_t RetryCancel = 0x5;
constexpr uint32_t TypeMask = 0xF;
constexpr uint32_t IconStop = 0x10;
constexpr uint32_t IconQuestion = 0x20;
constexpr uint32_t IconExclamation = 0x30;
constexpr uint32_t IconInformation = 0x40;
constexpr uint32_t IconMask = 0xF0;
constexpr uint32_t DefaultButton2 = 0x100;
constexpr uint32_t DefaultButton3 = 0x200;
constexpr uint32_t DefaultButtonMask = 0xF00;
constexpr uint32_t TaskModal = 0x2000;
constexpr uint32_t TopMost = 0x40000;
} // namespace mb

// SetWindowPos flags and the top-most insertion marker.
namespace swp {
constexpr uint32_t NoSize = 0x1;
constexpr uint32_t NoMove = 0x2;
constexpr uint32_t NoZOrder = 0x4;
constexpr uint32_t NoActivate = 0x10;
} // namespace swp
inline WindowHandle const kTopMost = reinterpret_cast<WindowHandle>(static_cast<intptr_t>(-1));
// Takes a window out of the top-most band (null as insertAfter keeps it in
// its band and puts it at the band's top).
inline WindowHandle const kNotTopMost = reinterpret_cast<WindowHandle>(static_cast<intptr_t>(-2));

// ShowWindow commands (WindowState.h has them all: kShowNormal is
// show::Show, which shows a window in its present state).
constexpr int kShowHide = 0;
constexpr int kShowNormal = 5;

// The fixed cell text is measured by where no font can be had.
constexpr int kDialogBaseX = 6;
constexpr int kDialogBaseY = 13;
constexpr int kCaptionHeight = 20;

// A dialog font's base cell in pixels: the average width of "A".."Z" and
// "a".."z" (rounded) and the line height. The fixed cell when the font
// cannot be measured.
struct DialogBaseUnits {
    int x = kDialogBaseX;
    int y = kDialogBaseY;
};
DialogBaseUnits DialogBaseUnitsOf(FontHandle font);
// The font a template's face and point size give its dialog (kept for the
// run; the widget font when the face cannot be made).
FontHandle DialogTemplateFont(const char* face, int points);
// A template rectangle in pixels: x and width in quarters of the cell's
// width, y and height in eighths of its height, each rounded to the nearest
// pixel.
Rect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);

using DialogProc = intptr_t (*)(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Control kinds of dialog templates. A check box ticks and unticks itself
// when clicked (and tells its dialog with Command). Static texts break their
// lines at words. A scroll bar tells its dialog what the user did (HScroll or
// VScroll) and moves only when told to (SetScrollPosition). An edit box
// holds one line the user may type into; a text view holds many lines,
// read-only, with scroll bars. A frame is a grey rectangle the dialog paints
// pictures into; a bitmap control shows the bitmap resource its text names
// (or SetControlBitmap's).
enum class ControlKind : int {
    PushButton = 0,
    DefPushButton = 1,
    CheckBox = 2,
    Static = 3,
    CenteredStatic = 4,
    RightStatic = 5,
    GroupBox = 6,
    EditBox = 7,
    TextView = 8,
    ListBox = 9,
    HScrollBar = 10,
    VScrollBar = 11,
    Frame = 12,
    Bitmap = 13,
    Last = Bitmap,
};

// A dialog template as the resource compiler writes it (dialog units).
struct DialogControlDef {
    int kind;          // a ControlKind
    int id;
    const char* text;
    int x, y, width, height;
};

struct DialogDef {
    int id;
    const char* title;
    int width, height;
    const char* fontName;
    int fontSize;
    const DialogControlDef* controls;
    int controlCount;
};

const DialogDef* FindDialogTemplate(ModuleHandle module, int id);

// Runs a modal dialog to its end. Returns the value given to EndDialog, or
// -1 when the template does not exist or the dialog's window cannot be
// opened.
intptr_t RunModalDialog(ModuleHandle module, int dialogId, WindowHandle owner, DialogProc proc, intptr_t param);
bool EndModalDialog(WindowHandle dialog, intptr_t result);

WindowHandle GetDialogItem(WindowHandle dialog, int id);
int GetControlId(WindowHandle control);
bool SetDialogItemText(WindowHandle dialog, int id, const char* text);
bool SetWindowLabel(WindowHandle window, const char* text);
std::string GetWindowLabel(WindowHandle window);
bool SetItemChecked(WindowHandle dialog, int id, bool checked);
bool IsItemChecked(WindowHandle dialog, int id);
bool ShowOrHideWindow(WindowHandle window, int command);
bool IsWindowShown(WindowHandle window);
bool PlaceWindow(WindowHandle window, WindowHandle insertAfter, int x, int y, int width, int height, uint32_t flags);
bool MoveWindowTo(WindowHandle window, int x, int y, int width, int height, bool repaint);
bool GetWindowClientRect(WindowHandle window, Rect& rect);
bool IsTopMost(WindowHandle window);

// Word-wrapped text measurement: the height the text takes when broken into
// lines no wider than the rectangle; the rectangle's bottom is set to
// top + that height. Measures with the given font's advances and line
// height; a null (or no longer live) font measures with the dialog font's
// fixed 6 x 13 pixel cell.
int MeasureWrappedText(FontHandle font, const char* text, Rect& rect);

// A message box, drawn by the layer: the caption, the style's icon, the
// text (broken at words, line feeds kept), and the style's buttons (OK; OK,
// Cancel; Abort, Retry, Ignore; Yes, No, Cancel; Yes, No; Retry, Cancel),
// the default one chosen by mb::DefaultButton2/3. Enter presses the default
// button, Escape and the close box answer Cancel where there is one (OK in
// a box with OK alone). Runs modally over the owner (disabled meanwhile);
// timers go on. Returns the answer (kIdOk ... kIdNo); 0 when the box cannot
// be shown.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style);

// What the scripted user sees of a dialog that is up: the live window to
// drive through SendDialogMessage and the controls' state.
struct DialogView {
    WindowHandle dialog;
    int id;
};
intptr_t SendDialogMessage(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool DialogEnded(WindowHandle dialog);
// Runs the modal loop of a dialog that is up until its handler ends it,
// while the user acts.
void RunDialogUntilEnded(WindowHandle dialog);
// Builds and runs the layer's message box (see ShowMessageBox); `shown` is
// told the box once it is up (the scripted user answers it then). Answers
// as ShowMessageBox, or 0 when the box cannot be shown.
int RunMessageBoxWindow(WindowHandle owner, const char* text, const char* caption, uint32_t style,
                        void (*shown)(WindowHandle box, void* context), void* context);

// The scripted user of tests, told of each dialog and message box the layer
// runs so that it can act on it (SendDialogMessage, EndModalDialog) while
// the modal loop waits. Without one, the user at the screen answers. The
// headless backend installs itself. Main thread, but for MessageBoxAsked.
class DialogScript {
public:
    virtual ~DialogScript() = default;

    // A message box is asked for: answers the button the scripted user
    // will press. `shown` is false off the window system's thread, where
    // the box is not shown and this is its answer.
    virtual int MessageBoxAsked(const char* text, const char* caption, uint32_t style, bool shown) = 0;
    // The box asked for last is up: the scripted user presses `answer`.
    virtual void MessageBoxShown(WindowHandle box, int answer) = 0;
    // The box asked for last (with `shown`) has ended with `result`; 0 when
    // it could not be shown.
    virtual void MessageBoxEnded(int result) = 0;

    // A modal dialog is up and its modal loop comes next.
    virtual void DialogShown(const DialogView& dialog) = 0;
    // A modal dialog has ended (or was never shown), before its windows go.
    virtual void DialogFinished(const DialogView& dialog, intptr_t result) = 0;
    // A modeless dialog was made (it is not shown yet).
    virtual void ModelessDialogCreated(const DialogView& dialog) = 0;
};

// Installs the scripted user (null: none). Any thread may read it.
void SetDialogScript(DialogScript* script);
DialogScript* CurrentDialogScript();
std::vector<WindowHandle> DialogControls(WindowHandle dialog);
ControlKind ControlKindOf(WindowHandle control);

// ---------------------------------------------------------------------------
// The dialog manager of the window system.
//
// A dialog is a top-level window of the class "#32770" with a caption the
// layer draws; its controls are child windows drawn by the layer's widgets.
// Its handler (DialogProc) sees every message first; what it answers 0 to,
// the dialog manager handles: Paint draws the background and the controls
// (then the handler is given Paint again, after them, for what it draws on
// top); Close presses Cancel (Command kIdCancel); InitDialog answered with
// non-zero puts the focus on the first control that takes it. A modal
// dialog disables its owner while it runs and runs a modal loop, so the
// owner's timers go on; it ends with EndModalDialog. A modeless dialog
// lives until DestroyWindowObject (WindowClass.h); the program's loop gives
// it its keyboard navigation through RouteDialogMessage.

// Template kinds past the four of the resource compiler are accepted too.
// A dialog made from a template in memory (rather than a module's resource)
// takes `id` as its dialog id.
intptr_t RunModalDialogFrom(const DialogTemplate& dialog, int id, WindowHandle owner, DialogProc proc,
                            intptr_t param);

// A modeless dialog: built and sent SetFont and InitDialog; it stays hidden
// until the caller shows it (ShowOrHideWindow). Null when the template does
// not exist, the window cannot be made, or the handler destroyed it.
WindowHandle CreateModelessDialog(ModuleHandle module, int dialogId, WindowHandle owner, DialogProc proc,
                                  intptr_t param);
WindowHandle CreateModelessDialogFrom(const DialogTemplate& dialog, int id, WindowHandle owner, DialogProc proc,
                                      intptr_t param);

// The dialog's keyboard navigation for a message the loop took: Tab and
// Shift+Tab move the focus among the controls that take it, Enter presses
// the default button (Command with its id, or kIdOk), Escape presses
// Cancel (Command kIdCancel), Space presses the focused button or ticks the
// focused check box. Answers true when the message was for the dialog or
// one of its controls (it has then been dispatched) and must not be
// dispatched again.
struct WindowMessage;
bool RouteDialogMessage(WindowHandle dialog, WindowMessage& message);

// The dialog's id (its template's); 0 for other windows.
int GetDialogId(WindowHandle dialog);

// Item texts as numbers: SetDialogItemInt writes the value in decimal
// (signed, or as an unsigned 32-bit number); GetDialogItemInt reads
// the item's text (blanks around it allowed, a sign when signed); *ok is
// false (and 0 answered) for an item that is missing, holds no number, or
// one out of the 32-bit range.
bool SetDialogItemInt(WindowHandle dialog, int id, int32_t value, bool isSigned = true);
int32_t GetDialogItemInt(WindowHandle dialog, int id, bool* ok, bool isSigned = true);
std::string GetDialogItemText(WindowHandle dialog, int id);

// Enables or disables a control (a disabled control is drawn grey and
// takes no input); answers whether it was disabled before.
bool EnableDialogItem(WindowHandle dialog, int id, bool enable);

// The default button's id (the first DefPushButton; kIdOk when none).
int GetDefaultButtonId(WindowHandle dialog);
// Gives an edit box the focus with its whole text selected: the next
// character typed (or a Backspace or Delete) replaces all of it.
bool SelectAllEditText(WindowHandle dialog, int id);
bool IsEditTextAllSelected(WindowHandle dialog, int id);
// Has an edit box select its whole text whenever it is clicked or takes the
// focus (Tab, its window activated) while the text is `placeholder`, so that
// typing replaces the placeholder (as it does when the placeholder is
// written into the box while it has the focus); any other text takes the
// caret where clicked. An empty or null placeholder ends it.
bool SelectEditTextOnFocusWhile(WindowHandle dialog, int id, const char* placeholder);
// Asks every dialog and message box on the screen to close, as its close
// box would (Cancel, or OK in a box with OK alone): what a timed run does
// when its time is up, so that a box nobody answers cannot hold it open.
// Answers how many were asked.
int CloseShownDialogs();
// A rectangle in the dialog's units (left, top, right, bottom) to pixels,
// by the dialog's own font; false for a window that is no dialog.
bool MapDialogRect(WindowHandle dialog, Rect& rect);
// Moves a top-level window to the middle of the work area, its size,
// z-order and activation kept.
bool CentreInWorkArea(WindowHandle window);
// Makes `newDefault` the default button (Enter presses it) and `oldDefault`
// a plain push button, both redrawn; false when `newDefault` is no push
// button of the dialog.
bool SetDefaultButton(WindowHandle dialog, int newDefault, int oldDefault);

// List boxes. Indices count from 0; -1 means none (or failure).
int ListBoxAddString(WindowHandle listBox, const char* text);              // appends; answers the index
int ListBoxInsertString(WindowHandle listBox, int index, const char* text); // -1 or past the end appends
int ListBoxDeleteString(WindowHandle listBox, int index);                  // answers the count left
bool ListBoxReset(WindowHandle listBox);
int ListBoxCount(WindowHandle listBox);
std::string ListBoxText(WindowHandle listBox, int index);
bool ListBoxSetItemData(WindowHandle listBox, int index, intptr_t data);
intptr_t ListBoxItemData(WindowHandle listBox, int index);
int ListBoxSelection(WindowHandle listBox);
bool ListBoxSetSelection(WindowHandle listBox, int index);                  // -1 clears it

// Scroll bars: of a scroll-bar control (bar kScrollBarControl) or the
// built-in bars of a text view or list box (kScrollBarVertical and
// kScrollBarHorizontal). A scroll bar control's range starts as 0..100 at
// position 0. The position is kept inside the range.
constexpr int kScrollBarHorizontal = 0;
constexpr int kScrollBarVertical = 1;
constexpr int kScrollBarControl = 2;
bool SetScrollRange(WindowHandle window, int bar, int32_t minimum, int32_t maximum, bool redraw);
bool GetScrollRange(WindowHandle window, int bar, int32_t& minimum, int32_t& maximum);
// Answers the previous position (0 on a bad handle).
int32_t SetScrollPosition(WindowHandle window, int bar, int32_t position, bool redraw);
int32_t GetScrollPosition(WindowHandle window, int bar);

// A scroll bar control in any window (a dialog makes its own from the
// template): it tells its parent what the user does (HScroll or VScroll)
// as in a dialog, and moves only when told to. Null for a dead parent.
WindowHandle CreateScrollBarControl(WindowHandle parent, bool vertical, int id, const Rect& rect);
// Draws a window's controls into the context of its paint, as a dialog
// draws its own: a window that is no dialog calls it from its Paint.
void DrawChildControls(WindowHandle window, DcHandle dc);

// The bitmap a bitmap control shows (null: its resource's again); the
// caller keeps ownership.
bool SetControlBitmap(WindowHandle control, BitmapHandle bitmap);

} // namespace plat
