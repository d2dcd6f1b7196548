#pragma once
// Modal dialogs and message boxes, in the message model the game's dialog
// code is written against: a dialog is built from a template resource of a
// module, its message handler receives the set-font, init-dialog, paint,
// command and close messages with the design's numbers, and the handler ends
// it with EndDialog. The backend shows it and turns the user's actions into
// messages (headless: a scripted responder that logs what was shown).
//
// Geometry: dialog templates are in dialog units; one horizontal unit is a
// quarter and one vertical unit an eighth of the dialog font's base cell
// (6 by 13 pixels for the dialog font). A dialog window has a caption bar of
// kCaptionHeight pixels above its client area and no border.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"
#include "Platform/Window.h"

namespace plat {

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
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Message-box style bits.
namespace mb {
constexpr uint32_t Ok = 0x0;
constexpr uint32_t OkCancel = 0x1;
constexpr uint32_t YesNo = 0x4;
constexpr uint32_t TypeMask = 0xF;
constexpr uint32_t IconStop = 0x10;
constexpr uint32_t IconQuestion = 0x20;
constexpr uint32_t IconExclamation = 0x30;
constexpr uint32_t IconInformation = 0x40;
constexpr uint32_t IconMask = 0xF0;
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

// ShowWindow commands.
constexpr int kShowHide = 0;
constexpr int kShowNormal = 5;

constexpr int kDialogBaseX = 6;
constexpr int kDialogBaseY = 13;
constexpr int kCaptionHeight = 20;

using DialogProc = intptr_t (*)(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

enum class ControlKind : int { PushButton = 0, DefPushButton = 1, CheckBox = 2, Static = 3 };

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
// -1 when the template does not exist.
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
// top + that height. Uses the dialog font's fixed cell until real font
// metrics exist.
int MeasureWrappedText(FontHandle font, const char* text, Rect& rect);

// A message box. Returns the answer (kIdOk, kIdCancel, kIdYes, kIdNo).
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style);

// What a backend sees of a dialog that is up: the live window to drive
// through SendDialogMessage and the controls' state.
struct DialogView {
    WindowHandle dialog;
    int id;
};
intptr_t SendDialogMessage(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool DialogEnded(WindowHandle dialog);
std::vector<WindowHandle> DialogControls(WindowHandle dialog);
ControlKind ControlKindOf(WindowHandle control);

} // namespace plat
