// WindowDemo: the platform's window system at work in a real window. A main
// window with a menu bar (File, Options, Help) draws a picture in its client
// area; a right click opens a popup menu with a submenu and check marks;
// Options > Settings... (or Ctrl+D) runs a modal dialog with every kind of
// control; File > About... shows a message box. A clock in the corner is
// redrawn by a timer, and keeps running while menus and dialogs are up.
//
//   WindowDemo                      interactive; closes with File > Exit
//   WindowDemo SCENE [milliseconds] opens SCENE by itself and ends after the
//                                   given time (default 4000): menubar,
//                                   popup, dialog, messagebox
//
// Runs under a virtual display too, which is how the screenshots in
// docs/images were taken:
//   xvfb-run -a -s "-screen 0 800x600x24" build/<config>/bin/WindowDemo dialog

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Input/Accelerator.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/sdl/SdlBackend.h"

namespace {

using namespace plat;

// Menus, accelerators and scenes all use these ids, and OnCommand handles them. Red, green and
// blue must stay consecutive, because BuildMenus makes the popup's colour entries from kCmdRed +
// i.
enum Command : int32_t {
    kCmdAbout = 100,
    kCmdExit = 101,
    kCmdSettings = 110,
    kCmdSounds = 111,
    kCmdBubbles = 112,
    kCmdRed = 120,
    kCmdGreen = 121,
    kCmdBlue = 122,
    kCmdHelp = 130,
};

// These ids tell the two timers apart in DemoProc's msg::Timer case. The timer that runs EndScene
// has a callback and no window, so it needs no id here.
constexpr uintptr_t kClockTimer = 1;
constexpr uintptr_t kSceneTimer = 2;

// The state shared by the window procedure, the command handler, the timer callback and main. Draw
// reads it afresh on each paint, so a change to tint or lastCommand shows only after the window
// has been invalidated.
struct Demo {
    WindowHandle window = nullptr;
    MenuHandle bar = nullptr;
    MenuHandle popup = nullptr;
    FontHandle titleFont = nullptr;
    FontHandle textFont = nullptr;
    ColorRef tint = RgbColor(58, 110, 165);
    // Empty means interactive: main then starts no scene timer.
    std::string scene;
    uint32_t start = 0;
    // A point on the Milliseconds() clock, not a duration.
    uint32_t sceneEnd = 0;
    bool sceneStarted = false;
    std::string lastCommand = "Right-click for the popup menu, Ctrl+D for the dialog.";
} g_Demo;

// The picture in the client area: a coloured band, a title, a line about the
// last command, and a clock.
void Draw(DcHandle dc, const Rect& client)
{
    BrushHandle face = MakeSolidBrush(SystemColor(syscolor::Window));
    FillArea(dc, client, face);
    DestroyBrush(face);
    BrushHandle band = MakeSolidBrush(g_Demo.tint);
    FillArea(dc, Rect{0, 0, client.right, 70}, band);
    DestroyBrush(band);
    for (int i = 0; i < 6; ++i) {
        // The discs run from (240, 155, 183) at i = 0 to (115, 230, 183) at i = 5. More discs
        // would need smaller steps: from i = 7 the green value passes 255 and wraps in the uint8_t
        // cast.
        BrushHandle disc = MakeSolidBrush(RgbColor(uint8_t(240 - i * 25), uint8_t(155 + i * 15), uint8_t(183)));
        UseBrush(dc, disc);
        UsePen(dc, NullPen());
        DrawOval(dc, 40 + i * 90, 120, 110 + i * 90, 190);
        // Another brush is put into the context before the disc's brush is destroyed, so the
        // context is not left holding a dead handle.
        UseBrush(dc, WhiteBrush());
        DestroyBrush(disc);
    }
    // Without this the text would be painted on boxes of background colour, which would show
    // against the tinted band.
    SetContextBackMode(dc, kBackgroundTransparent);
    UseFont(dc, g_Demo.titleFont);
    SetContextTextColor(dc, RgbColor(255, 255, 255));
    DrawTextInRect(dc, "Cubbit window system", -1, Rect{16, 18, client.right, 70}, textformat::Left);
    UseFont(dc, g_Demo.textFont);
    SetContextTextColor(dc, RgbColor(0, 0, 0));
    DrawTextInRect(dc, g_Demo.lastCommand.c_str(), -1, Rect{16, 220, client.right, 250}, textformat::Left);
    // The time is worked out from the start at each paint, so late or merged timer ticks do not
    // make the clock drift. 75 seconds show as 1:15, and 65 as 1:05 thanks to the added zero.
    const uint32_t seconds = (Milliseconds() - g_Demo.start) / 1000;
    const std::string clock = "Clock: " + std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                              std::to_string(seconds % 60);
    // This rectangle, 120 by 24 from the corner, must stay inside the 130 by 26 area that the
    // clock timer invalidates in DemoProc.
    DrawTextInRect(dc, clock.c_str(), -1, Rect{client.right - 120, client.bottom - 24, client.right - 8, client.bottom},
                   textformat::Right);
    UseFont(dc, nullptr);
}

DialogControlTemplate Control(ControlKind kind, int id, const char* text, int x, int y, int w, int h)
{
    // An id of -1 marks a control that no code looks up. The ids SettingsProc uses (1016, 1020,
    // 1022, 1035 and 1041) must match those in the template.
    return DialogControlTemplate{int32_t(kind), id, text, x, y, w, h};
}

// The settings dialog: a template in memory, with every kind of control.
DialogTemplate SettingsTemplate()
{
    DialogTemplate t;
    t.title = "General Options";
    t.width = 268;
    t.height = 180;
    t.font = "MS Sans Serif";
    t.points = 8;
    t.controls = {
        Control(ControlKind::GroupBox, -1, "Sound Effects", 4, 4, 160, 44),
        Control(ControlKind::CheckBox, 1016, "Cubbit &Sounds On", 10, 16, 146, 12),
        Control(ControlKind::CheckBox, 1033, "Sound &Effects Only in Front", 10, 30, 146, 12),
        Control(ControlKind::GroupBox, -1, "Name", 4, 52, 160, 30),
        Control(ControlKind::EditBox, 1040, "Pumpkin", 10, 64, 148, 12),
        Control(ControlKind::GroupBox, -1, "Rooms", 4, 86, 160, 64),
        Control(ControlKind::ListBox, 1041, "", 10, 98, 148, 46),
        Control(ControlKind::GroupBox, -1, "Choose a ToyChest", 172, 4, 92, 114),
        Control(ControlKind::Frame, 1035, "", 180, 17, 76, 60),
        Control(ControlKind::HScrollBar, 1020, "", 180, 82, 76, 11),
        Control(ControlKind::CenteredStatic, 1022, "Newspaper", 182, 100, 71, 8),
        Control(ControlKind::DefPushButton, kIdOk, "OK", 171, 124, 92, 15),
        Control(ControlKind::PushButton, kIdCancel, "Cancel", 171, 146, 92, 15),
        Control(ControlKind::Static, -1, "Settings are kept for the next run.", 8, 160, 160, 10),
    };
    return t;
}

// Returns 1 for a message it has dealt with and 0 to leave it to the dialog's standard handling.
// The scroll bar itself holds the chosen chest's position; painting and scrolling both read it
// from there.
intptr_t SettingsProc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case msg::InitDialog: {
        SetItemChecked(dialog, 1016, true);
        WindowHandle rooms = GetDialogItem(dialog, 1041);
        for (const char* room : {"Playpen", "Kitchen", "Family Room", "Back Yard", "Garbstow"})
            ListBoxAddString(rooms, room);
        ListBoxSetSelection(rooms, 1);
        WindowHandle bar = GetDialogItem(dialog, 1020);
        // Positions 0 to 4 stand for the five names of kChests in the HScroll case, so the range
        // and that table must change together.
        SetScrollRange(bar, kScrollBarControl, 0, 4, false);
        SetScrollPosition(bar, kScrollBarControl, 1, false);
        return 1;
    }
    case msg::Paint: {
        // A "thumbnail" of the chosen chest, drawn into the grey frame.
        PaintInfo paint;
        DcHandle dc = BeginWindowPaint(dialog, paint);
        Rect frame;
        // The frame's rectangle comes in screen coordinates, while painting needs the dialog's
        // own. Only the corner is converted; width and height are differences and hold in either
        // system.
        GetWindowScreenRect(GetDialogItem(dialog, 1035), frame);
        Point corner{frame.left, frame.top};
        ScreenToClientPoint(dialog, corner);
        const int position = GetScrollPosition(GetDialogItem(dialog, 1020), kScrollBarControl);
        // The colour follows the position: (130, 200, 255) at 0, (155, 200, 225) at 1 and (230,
        // 200, 135) at 4.
        BrushHandle b = MakeSolidBrush(RgbColor(uint8_t(130 + position * 25), 200, uint8_t(255 - position * 30)));
        // The inset of 2 on each side leaves the frame's edge visible.
        FillArea(dc, Rect{corner.x + 2, corner.y + 2, corner.x + frame.right - frame.left - 2,
                          corner.y + frame.bottom - frame.top - 2},
                 b);
        DestroyBrush(b);
        EndWindowPaint(dialog, paint);
        return 1;
    }
    case msg::HScroll: {
        static const char* const kChests[] = {"Newspaper", "Toybox", "Barrel", "Basket", "Crate"};
        auto bar = reinterpret_cast<WindowHandle>(lParam);
        int32_t position = GetScrollPosition(bar, kScrollBarControl);
        // The low half of wParam says what was asked for. Line and page requests move from the
        // current position, while a dragged thumb brings its own position in the high half, read
        // as a signed 16-bit number. Other requests change nothing.
        switch (LowHalf(wParam)) {
        case scroll::LineUp: position -= 1; break;
        case scroll::LineDown: position += 1; break;
        case scroll::PageUp: position -= 4; break;
        case scroll::PageDown: position += 4; break;
        case scroll::ThumbTrack:
        case scroll::ThumbPosition: position = int32_t(int16_t(HighHalf(wParam))); break;
        default: return 1;
        }
        SetScrollPosition(bar, kScrollBarControl, position, true);
        // The name is picked with the position read back from the bar, not with the local value,
        // which can leave the range: a page down from 1 gives 5. The index thus relies on the bar
        // holding to 0 to 4.
        SetDialogItemText(dialog, 1022, kChests[GetScrollPosition(bar, kScrollBarControl)]);
        // The thumbnail's colour depends on the position, so the dialog must be painted again.
        InvalidateWindowArea(dialog, nullptr, false);
        return 1;
    }
    case msg::Command:
        if (LowHalf(wParam) == kIdOk || LowHalf(wParam) == kIdCancel) {
            // The button's id becomes the result of RunModalDialogFrom, which RunSettings compares
            // with kIdOk.
            EndModalDialog(dialog, intptr_t(LowHalf(wParam)));
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// Does not return until the dialog has ended. Any result but kIdOk counts as cancelled, which
// includes the kIdCancel that EndScene passes when a scene's time is up.
void RunSettings()
{
    const intptr_t result = RunModalDialogFrom(SettingsTemplate(), 128, g_Demo.window, SettingsProc, 0);
    g_Demo.lastCommand = result == kIdOk ? "Settings: OK" : "Settings: cancelled";
    InvalidateWindowArea(g_Demo.window, nullptr, false);
}

// Cases that break share the repaint at the end, which shows the new lastCommand. Those that
// return need none: exit closes the window, RunSettings invalidates by itself, and an unknown id,
// such as the 0 of the grayed entries, changes nothing.
void OnCommand(int32_t id)
{
    switch (id) {
    case kCmdAbout:
        ShowMessageBox(g_Demo.window,
                       "Cubbit draws its own windows, menus, dialogs and message boxes, "
                       "the same on every desktop.\n\nDo you want to keep the demo open?",
                       "About the window system", mb::YesNo | mb::IconQuestion);
        g_Demo.lastCommand = "About: shown";
        break;
    // Posted, so the close is handled from the queue after this command has returned.
    case kCmdExit: PostWindowMessage(g_Demo.window, msg::Close, 0, 0); return;
    case kCmdSettings: RunSettings(); return;
    case kCmdSounds:
    case kCmdBubbles: {
        // The check marks are the only record of these two settings. The bar's mark is read and
        // both menus are written, so the two stay alike as long as BuildMenus starts them alike.
        // `checked` is the state before the click, hence "off" when it is true.
        const bool checked = (GetMenuEntryState(g_Demo.bar, uint32_t(id), mf::ByCommand) & mf::Checked) != 0;
        CheckMenuEntry(g_Demo.bar, uint32_t(id), checked ? mf::Unchecked : mf::Checked);
        CheckMenuEntry(g_Demo.popup, uint32_t(id), checked ? mf::Unchecked : mf::Checked);
        g_Demo.lastCommand = std::string(id == kCmdSounds ? "Sounds " : "Bubbles ") + (checked ? "off" : "on");
        break;
    }
    case kCmdRed: g_Demo.tint = RgbColor(200, 60, 60); g_Demo.lastCommand = "Colour: red"; break;
    case kCmdGreen: g_Demo.tint = RgbColor(60, 150, 80); g_Demo.lastCommand = "Colour: green"; break;
    case kCmdBlue: g_Demo.tint = RgbColor(58, 110, 165); g_Demo.lastCommand = "Colour: blue"; break;
    case kCmdHelp: g_Demo.lastCommand = "Help: there is none"; break;
    default: return;
    }
    InvalidateWindowArea(g_Demo.window, nullptr, false);
}

// Takes screen coordinates, so a caller with a point in the client area must convert it first.
void ShowPopupAt(int32_t x, int32_t y)
{
    TrackPopupMenuAt(g_Demo.popup, 0, x, y, g_Demo.window);
}

// Scenes for screenshots: each opens by itself and is ended by a timer
// (timers go on inside menus and dialogs).
void StartScene()
{
    // A name that matches none of the four opens nothing, and the plain window stays up until
    // EndScene closes it. The 'o' is the mnemonic of the Options menu, so it must follow that
    // menu's label.
    Rect r;
    GetWindowScreenRect(g_Demo.window, r);
    if (g_Demo.scene == "menubar")
        PostWindowMessage(g_Demo.window, msg::SysCommand, sc::KeyMenu, 'o');
    else if (g_Demo.scene == "popup")
        ShowPopupAt(r.left + 260, r.top + 130);
    else if (g_Demo.scene == "dialog")
        PostWindowMessage(g_Demo.window, msg::Command, kCmdSettings, 0);
    else if (g_Demo.scene == "messagebox")
        PostWindowMessage(g_Demo.window, msg::Command, kCmdAbout, 0);
}

// Called about every 200 ms. The first call only sets the timer that opens the scene 300 ms later;
// the following calls check whether the time is up. Because it is a callback, it does not depend
// on DemoProc or on main's own loop to act.
void EndScene(WindowHandle, uint32_t, uintptr_t, uint32_t)
{
    if (!g_Demo.sceneStarted) {
        g_Demo.sceneStarted = true;
        SetWindowTimer(g_Demo.window, kSceneTimer, 300, nullptr);
        return;
    }
    // The unsigned difference is small once the end has passed and huge before it: with the end at
    // 4000, a clock of 4100 gives 100, while 3000 wraps to 4294966296. This also holds when the
    // millisecond counter itself wraps, for durations below 0x80000000.
    if (Milliseconds() - g_Demo.sceneEnd < 0x80000000u) {
        // Whatever is up goes, then the window.
        EndMenuTracking();
        // An active window other than the main one is taken to be the open dialog or message box.
        // It is ended first so that its modal loop returns, and the main window's close follows.
        WindowHandle active = ActiveWindow();
        if (active != nullptr && active != g_Demo.window)
            EndModalDialog(active, kIdCancel);
        PostWindowMessage(g_Demo.window, msg::Close, 0, 0);
    }
}

intptr_t DemoProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case msg::Paint: {
        PaintInfo paint;
        DcHandle dc = BeginWindowPaint(window, paint);
        Rect client;
        GetWindowClientRect(window, client);
        if (dc != nullptr)
            Draw(dc, client);
        // Runs even when no context was given, so that each begin has its end.
        EndWindowPaint(window, paint);
        return 0;
    }
    case msg::Timer:
        if (wParam == kClockTimer) {
            Rect client;
            GetWindowClientRect(window, client);
            // Only the clock's corner is invalidated, so the once-a-second tick does not repaint
            // the whole picture.
            Rect corner{client.right - 130, client.bottom - 26, client.right, client.bottom};
            InvalidateWindowArea(window, &corner, false);
        } else if (wParam == kSceneTimer) {
            // The timer would repeat, so it is stopped before the scene opens. The popup scene
            // runs its own loop inside StartScene, where another tick would start the scene again.
            KillWindowTimer(window, kSceneTimer);
            StartScene();
        }
        return 0;
    case msg::Command: OnCommand(int32_t(LowHalf(wParam))); return 0;
    case msg::RightButtonUp: {
        Point p = PointFromParam(lParam);
        // The mouse message gives client coordinates, but the popup menu is placed on the screen.
        ClientToScreenPoint(window, p);
        ShowPopupAt(p.x, p.y);
        return 0;
    }
    // Ends RunMessageLoop in main with exit code 0. File > Exit and EndScene get here by posting
    // msg::Close, which this procedure leaves to DefaultWindowProc.
    case msg::Destroy: PostQuitRequest(0); return 0;
    default: return DefaultWindowProc(window, message, wParam, lParam);
    }
}

// Fills g_Demo.bar and g_Demo.popup, and must run before the window is created, since the bar is
// handed over at creation. Each submenu is filled first and then attached to its parent by its
// handle.
void BuildMenus()
{
    MenuHandle file = CreateMenuPopup();
    AppendMenuEntry(file, mf::String, kCmdAbout, "&About...");
    AppendMenuEntry(file, mf::Separator, 0, nullptr);
    AppendMenuEntry(file, mf::String, kCmdExit, "E&xit");
    MenuHandle colours = CreateMenuPopup();
    AppendMenuEntry(colours, mf::String, kCmdRed, "&Red");
    AppendMenuEntry(colours, mf::String, kCmdGreen, "&Green");
    AppendMenuEntry(colours, mf::String, kCmdBlue, "&Blue");
    MenuHandle options = CreateMenuPopup();
    // The text after the tab is only a label; the accelerator table in main makes the key work.
    AppendMenuEntry(options, mf::String, kCmdSettings, "&Settings...\tCtrl+D");
    AppendMenuEntry(options, mf::Separator, 0, nullptr);
    // Sounds starts checked and Bubbles unchecked here and in the popup; OnCommand relies on the
    // two menus agreeing.
    AppendMenuEntry(options, mf::String | mf::Checked, kCmdSounds, "Cubbit &Sounds");
    AppendMenuEntry(options, mf::String, kCmdBubbles, "&Bubbles");
    AppendMenuEntry(options, mf::Popup, reinterpret_cast<uintptr_t>(colours), "&Colour");
    AppendMenuEntry(options, mf::String | mf::Grayed, 0, "&Voice Recognition");
    MenuHandle help = CreateMenuPopup();
    AppendMenuEntry(help, mf::String, kCmdHelp, "&Help...\tF1");
    g_Demo.bar = CreateMenuBar();
    AppendMenuEntry(g_Demo.bar, mf::Popup, reinterpret_cast<uintptr_t>(file), "&File");
    AppendMenuEntry(g_Demo.bar, mf::Popup, reinterpret_cast<uintptr_t>(options), "&Options");
    AppendMenuEntry(g_Demo.bar, mf::Popup, reinterpret_cast<uintptr_t>(help), "&Help");

    g_Demo.popup = CreateMenuPopup();
    // The popup gets a colour submenu of its own, so the two menus share no handle: main destroys
    // the popup itself, while the bar goes with the window.
    MenuHandle go = CreateMenuPopup();
    for (int i = 0; i < 3; ++i)
        AppendMenuEntry(go, mf::String, uintptr_t(kCmdRed + i), i == 0 ? "&Red" : i == 1 ? "&Green" : "&Blue");
    AppendMenuEntry(g_Demo.popup, mf::String, kCmdSettings, "&Settings...");
    AppendMenuEntry(g_Demo.popup, mf::Popup, reinterpret_cast<uintptr_t>(go), "&Colour");
    AppendMenuEntry(g_Demo.popup, mf::Separator, 0, nullptr);
    AppendMenuEntry(g_Demo.popup, mf::String | mf::Checked, kCmdSounds, "Cubbit &Sounds");
    AppendMenuEntry(g_Demo.popup, mf::String, kCmdBubbles, "&Bubbles");
    AppendMenuEntry(g_Demo.popup, mf::String | mf::Grayed, 0, "&Photo");
    AppendMenuEntry(g_Demo.popup, mf::Separator, 0, nullptr);
    AppendMenuEntry(g_Demo.popup, mf::String, kCmdAbout, "&About...");
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (!InstallSdlBackend(error)) {
        std::fprintf(stderr, "WindowDemo: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    g_Demo.start = Milliseconds();
    if (argc > 1) {
        g_Demo.scene = argv[1];
        // Text that is not a number gives 0. With less than about 400 ms the window closes before
        // its scene opens, as EndScene's second call comes at about 400 ms and the scene at about
        // 500 ms.
        const uint32_t duration = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 4000;
        g_Demo.sceneEnd = Milliseconds() + duration;
    }
    FontSpec title;
    title.face = "Times New Roman";
    title.height = 28;
    g_Demo.titleFont = CreateTextFont(title);
    FontSpec text;
    text.face = "MS Sans Serif";
    text.height = 15;
    g_Demo.textFont = CreateTextFont(text);

    WindowClassDef cls;
    cls.name = "Cubbit Window Demo";
    // Redrawing on both changes of size is needed because the band reaches the right edge and the
    // clock sits in the bottom right corner.
    cls.style = cs::HorizontalRedraw | cs::VerticalRedraw | cs::DoubleClicks;
    cls.proc = DemoProc;
    cls.background = syscolor::Window;
    RegisterWindowClass(cls);
    BuildMenus();
    // The fonts and menus are ready by now because the window is created visible and Draw uses the
    // fonts. g_Demo.window is set only when this call returns, so DemoProc paints through its own
    // window argument.
    g_Demo.window = CreateWindowOf(cls.name, "Cubbit Window Demo", ws::OverlappedWindow | ws::Visible, 0, 80, 60, 640,
                                   400, nullptr, g_Demo.bar, nullptr);
    if (g_Demo.window == nullptr) {
        std::fprintf(stderr, "WindowDemo: no window could be opened (is there a display?)\n");
        return 1;
    }
    DesignateMainWindow(g_Demo.window);
    // The keys carry the same ids as the menu entries, so Ctrl+D and F1 take the same path through
    // OnCommand.
    AcceleratorHandle keys = CreateAcceleratorTable({
        AcceleratorTemplate{accelflag::VirtualKey | accelflag::Control, 'D', kCmdSettings},
        AcceleratorTemplate{accelflag::VirtualKey, 0x70, kCmdHelp},
    });
    // No callback is given, so the ticks reach DemoProc as msg::Timer.
    SetWindowTimer(g_Demo.window, kClockTimer, 1000);
    if (!g_Demo.scene.empty()) {
        // The scene starts once the window has been drawn; a timer without a
        // window ends it, whatever modal loop is running then.
        SetWindowTimer(nullptr, 0, 200, EndScene);
    }
    MessageLoopHooks hooks;
    hooks.accelerators = keys;
    hooks.acceleratorWindow = g_Demo.window;
    const int code = RunMessageLoop(hooks);
    DestroyAcceleratorTable(keys);
    // The popup was never attached to a window, so it is destroyed here by hand.
    DestroyMenuObject(g_Demo.popup);
    return code;
}
