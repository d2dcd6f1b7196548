// Dialogs of the window system on the headless backend: modeless dialogs in
// the program's loop, keyboard navigation, the widgets' behaviour and
// drawing, item numbers, and the layer's message boxes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/NativeWindows.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystemFixture.h"

using namespace plat;
using plat::test::WindowSystemTest;

namespace {

// Ids by which the tests find controls again through GetDialogItem. The two edit boxes share a
// kind and differ only by id; the group box, frame and centred text get -1 below because no test
// looks them up.
constexpr int kEdit = 10;
constexpr int kCheck = 11;
constexpr int kList = 12;
constexpr int kSlider = 13;
constexpr int kView = 14;
constexpr int kNumber = 15;

DialogControlTemplate Control(ControlKind kind, int id, const char* text, int x, int y, int w, int h)
{
    return DialogControlTemplate{int32_t(kind), id, text, x, y, w, h};
}

// Every kind of control, at known places (dialog units: 6 x 13 cell).
DialogTemplate AllControls()
{
    DialogTemplate t;
    t.title = "Controls";
    t.width = 200;
    t.height = 160;
    t.font = "MS Sans Serif";
    t.points = 8;
    // The order matters: kEdit comes first, so it takes the focus when the dialog opens, and a
    // single Tab leads on to kCheck. The keyboard test relies on both, so new controls belong
    // further down.
    t.controls = {
        Control(ControlKind::EditBox, kEdit, "", 8, 8, 80, 12),
        Control(ControlKind::CheckBox, kCheck, "&Sounds", 8, 24, 80, 10),
        Control(ControlKind::ListBox, kList, "", 100, 8, 90, 40),
        Control(ControlKind::HScrollBar, kSlider, "", 8, 40, 80, 10),
        Control(ControlKind::TextView, kView, "", 8, 56, 180, 40),
        Control(ControlKind::EditBox, kNumber, "", 8, 100, 40, 12),
        Control(ControlKind::GroupBox, -1, "Group", 100, 100, 90, 30),
        Control(ControlKind::Frame, -1, "", 150, 104, 30, 20),
        Control(ControlKind::CenteredStatic, -1, "centred", 8, 116, 80, 10),
        Control(ControlKind::DefPushButton, kIdOk, "OK", 60, 140, 40, 14),
        Control(ControlKind::PushButton, kIdCancel, "Cancel", 110, 140, 40, 14),
    };
    return t;
}

// What the dialog told its procedure, in order of arrival, so that the tests can compare whole
// sequences and not just the final state.
struct DialogSeen {
    std::vector<std::pair<int, uint32_t>> commands;   // id, notification
    std::vector<std::pair<uint32_t, int32_t>> scrolls; // code, position
};
// Global because the dialog procedure is a plain function with no room for a test's own data.
// SetUp empties it, or one test's commands would show up in the next.
DialogSeen g_WidgetsSeen;

// Answers 1 for the messages it deals with and 0 for the rest. It never closes the dialog, not
// even on OK or Cancel, so a test can press both and go on using the same dialog.
intptr_t RecordingDialogProc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case msg::InitDialog: return 1;
    case msg::Command:
        // One parameter carries both facts: the control's id in the low half, the notification in
        // the high half.
        g_WidgetsSeen.commands.emplace_back(int(LowHalf(wParam)), HighHalf(wParam));
        return 1;
    case msg::HScroll: {
        // As the game's slider windows do: the bar moves only when told.
        const uint32_t code = LowHalf(wParam);
        auto bar = reinterpret_cast<WindowHandle>(lParam);
        // Starts from the bar's own position, so a code without a branch below, such as EndScroll,
        // writes back the value already there and moves nothing.
        int32_t position = GetScrollPosition(bar, kScrollBarControl);
        if (code == scroll::LineDown)
            position += 1;
        else if (code == scroll::PageDown)
            position += 10;
        else if (code == scroll::ThumbTrack || code == scroll::ThumbPosition)
            position = int32_t(int16_t(HighHalf(wParam)));
        // Records the position the message carried, not the one worked out above. The cast through
        // int16_t restores the sign of a 16-bit value: 0xFFFF becomes -1, not 65535.
        g_WidgetsSeen.scrolls.emplace_back(code, int32_t(int16_t(HighHalf(wParam))));
        SetScrollPosition(bar, kScrollBarControl, position, true);
        return 1;
    }
    default: return 0;
    }
}

uint32_t Pixel(const ScreenSurface& s, int32_t x, int32_t y)
{
    // The pitch counts pixels here, not bytes, and may differ from the width. The point must lie
    // inside the surface, as the index is not checked.
    return s.pixels[size_t(y) * size_t(s.pitch) + size_t(x)];
}

} // namespace

class DialogWidgetsTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        g_WidgetsSeen = DialogSeen{};
    }

    // Creates the dialog from the template in memory, checks that it starts hidden, then shows it
    // and pumps once so that later reads of its surface find it painted. The checks are EXPECTs
    // because an ASSERT cannot be used in a function that returns a value.
    WindowHandle OpenModeless()
    {
        WindowHandle d = CreateModelessDialogFrom(AllControls(), 900, nullptr, RecordingDialogProc, 0);
        EXPECT_NE(d, nullptr);
        EXPECT_FALSE(IsWindowShown(d));   // the caller shows it
        ShowOrHideWindow(d, show::Show);
        Pump();   // the first paint
        return d;
    }

    // Runs the queue as the program's loop does with this modeless dialog.
    void RunWith(WindowHandle dialog)
    {
        // Requested before the loop starts so that the loop has an end. Input posted earlier is
        // still handled first, which is why the tests post a whole script and then call this.
        PostQuitRequest(0);
        MessageLoopHooks hooks;
        // The loop asks this hook which modeless dialog is open; through it Tab, Return, Escape
        // and mnemonics reach the dialog as navigation.
        hooks.modelessDialog = [dialog] { return dialog; };
        RunMessageLoop(hooks);
    }
};

TEST_F(DialogWidgetsTest, ModelessDialogGetsItsKeyboardNavigationFromTheLoop)
{
    WindowHandle d = OpenModeless();
    ASSERT_EQ(Backend().DialogLog().size(), 1u);
    EXPECT_TRUE(Backend().DialogLog()[0].modeless);
    EXPECT_EQ(KeyboardFocus(), GetDialogItem(d, kEdit));   // InitDialog answered 1: the first control
    // The field goes \"h\", \"hI\", \"h\", \"h5\": a letter without Shift is small, and Back
    // removes the capital. That makes four changes, hence the four EditChange notifications
    // expected below.
    Backend().PostKey('H');
    Backend().PostInput(Key(msg::KeyDown, vk::Shift));
    Backend().PostKey('I');
    Backend().PostInput(Key(msg::KeyUp, vk::Shift));
    Backend().PostKey(vk::Back);
    Backend().PostKey('5');
    Backend().PostKey(vk::Tab);     // to the check box
    Backend().PostKey(vk::Space);   // ticks it
    Backend().PostKey(vk::Return);  // the default button
    Backend().PostKey(vk::Escape);  // Cancel
    RunWith(d);
    EXPECT_EQ(GetDialogItemText(d, kEdit), "h5");
    EXPECT_TRUE(IsItemChecked(d, kCheck));
    // Tab itself sends no command. Return reports OK although the focus is on the check box,
    // because it presses the default button, not the focused control.
    const std::vector<std::pair<int, uint32_t>> expected{
        {kEdit, notify::EditChange}, {kEdit, notify::EditChange}, {kEdit, notify::EditChange},
        {kEdit, notify::EditChange}, {kCheck, notify::Clicked},   {kIdOk, notify::Clicked},
        {kIdCancel, notify::Clicked}};
    EXPECT_EQ(g_WidgetsSeen.commands, expected);

    // Alt with a mnemonic ticks the box again.
    g_WidgetsSeen.commands.clear();
    Backend().PostInput(Key(msg::KeyDown, vk::Alt));
    // S is the letter after the & in \"&Sounds\". The box was ticked by the first run, so this
    // second toggle leaves it clear.
    Backend().PostKey('S');
    Backend().PostInput(Key(msg::KeyUp, vk::Alt));
    RunWith(d);
    EXPECT_FALSE(IsItemChecked(d, kCheck));
    EXPECT_EQ(g_WidgetsSeen.commands, (std::vector<std::pair<int, uint32_t>>{{kCheck, notify::Clicked}}));
}

TEST_F(DialogWidgetsTest, ClicksPressButtonsTickBoxesAndChooseListItems)
{
    WindowHandle d = OpenModeless();
    WindowHandle list = GetDialogItem(d, kList);
    for (const char* name : {"alpha", "beta", "gamma", "delta"})
        ListBoxAddString(list, name);
    Backend().PostClickOn(GetDialogItem(d, kCheck));
    Backend().PostClickOn(GetDialogItem(d, kIdOk));
    // A press that leaves the button before it is let go does nothing.
    Rect cancel;
    GetWindowScreenRect(GetDialogItem(d, kIdCancel), cancel);
    // Pressed inside Cancel and let go 40 pixels left of it. At 6 pixels to 4 units Cancel starts
    // at 165 and OK covers 90 to 150, so the release at 125 lands on OK. Neither button may
    // report: the expected list holds only the earlier click on OK.
    Backend().PostInput(Mouse(msg::LeftButtonDown, cancel.left + 5, cancel.top + 5));
    Backend().PostInput(Mouse(msg::MouseMove, cancel.left - 40, cancel.top + 5));
    Backend().PostInput(Mouse(msg::LeftButtonUp, cancel.left - 40, cancel.top + 5));
    // The third row of the list: 2 pixels of edge, 1 of margin, 16 a row.
    Rect l;
    GetWindowScreenRect(list, l);
    // 3 + 2 * 16 + 8 = 43 pixels down, the middle of row 2, \"gamma\". The click also gives the
    // list the keyboard, so the Down that follows moves on to row 3, \"delta\", and each step
    // reports a SelectionChange.
    Backend().PostClick(l.left + 20, l.top + 3 + 2 * 16 + 8);
    Backend().PostKey(vk::Down);
    RunWith(d);
    EXPECT_TRUE(IsItemChecked(d, kCheck));
    EXPECT_EQ(ListBoxSelection(list), 3);
    EXPECT_EQ(ListBoxText(list, 3), "delta");
    const std::vector<std::pair<int, uint32_t>> expected{{kCheck, notify::Clicked},
                                                         {kIdOk, notify::Clicked},
                                                         {kList, notify::SelectionChange},
                                                         {kList, notify::SelectionChange}};
    EXPECT_EQ(g_WidgetsSeen.commands, expected);
    // Deleting rows keeps the selection on its item.
    EXPECT_EQ(ListBoxDeleteString(list, 0), 3);
    EXPECT_EQ(ListBoxSelection(list), 2);
    // Row 2 is now \"delta\" itself; with the selected row gone, nothing is selected. An index
    // past the end, as in the last call, answers -1.
    EXPECT_EQ(ListBoxDeleteString(list, 2), 2);
    EXPECT_EQ(ListBoxSelection(list), -1);
    EXPECT_EQ(ListBoxDeleteString(list, 5), -1);
}

TEST_F(DialogWidgetsTest, ScrollBarReportsLinePageAndThumbAndMovesOnlyWhenTold)
{
    WindowHandle d = OpenModeless();
    WindowHandle bar = GetDialogItem(d, kSlider);
    // Both start at -1, a value the range does not hold, so the checks show that the call filled
    // them in.
    int32_t lo = -1;
    int32_t hi = -1;
    ASSERT_TRUE(GetScrollRange(bar, kScrollBarControl, lo, hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    ASSERT_TRUE(SetScrollRange(bar, kScrollBarControl, 0, 100, false));
    // Setting a position returns the previous one, here 0, while the new value 150 is cut to the
    // top of the range.
    EXPECT_EQ(SetScrollPosition(bar, kScrollBarControl, 150, false), 0);
    EXPECT_EQ(GetScrollPosition(bar, kScrollBarControl), 100);   // kept in the range
    // Back to 0, because the position of 11 used for the drag below is counted from there.
    SetScrollPosition(bar, kScrollBarControl, 0, false);

    Rect r;
    GetWindowScreenRect(bar, r);
    const int32_t y = (r.top + r.bottom) / 2;
    // The arrow buttons are square, so the bar's height is also an arrow's width.
    const int32_t arrow = r.bottom - r.top;
    Backend().PostClick(r.right - arrow / 2, y);              // the right arrow
    // The first click takes the bar from 0 to 1 and this one, a page, from 1 to 11, through
    // RecordingDialogProc. Nothing has moved yet at this point, as the clicks only wait in the
    // queue.
    Backend().PostClick(r.right - arrow - 5, y);              // the track right of the thumb
    // Drag the thumb (now at 11) to the track's far end.
    const int32_t track = (r.right - r.left) - 2 * arrow;
    // The thumb is as long as an arrow, so it travels the track less one arrow; the last term aims
    // at its middle. For a bar of 120 by 16 pixels the track is 88, the offset 11 * 72 / 100 = 7,
    // and the press lands 16 + 7 + 8 = 31 pixels from the left edge.
    const int32_t thumbAt = r.left + arrow + 11 * (track - arrow) / 100 + arrow / 2;
    Backend().PostInput(Mouse(msg::LeftButtonDown, thumbAt, y));
    // The pointer ends 30 pixels outside the bar. The drag must go on there, with the position
    // held at 100.
    Backend().PostInput(Mouse(msg::MouseMove, r.right + 30, y));
    Backend().PostInput(Mouse(msg::LeftButtonUp, r.right + 30, y));
    RunWith(d);
    // An ASSERT, since the fixed indexes and the size() - 2 below need the entries to exist.
    ASSERT_GE(g_WidgetsSeen.scrolls.size(), 5u);
    EXPECT_EQ(g_WidgetsSeen.scrolls[0].first, scroll::LineDown);
    EXPECT_EQ(g_WidgetsSeen.scrolls[1].first, scroll::EndScroll);
    EXPECT_EQ(g_WidgetsSeen.scrolls[2].first, scroll::PageDown);
    // Finds the first ThumbTrack. That it already carries 100 shows that pressing the thumb alone
    // reports no tracking; the first report comes with the move.
    const auto thumbTrack = std::find_if(g_WidgetsSeen.scrolls.begin(), g_WidgetsSeen.scrolls.end(),
                                         [](const auto& s) { return s.first == scroll::ThumbTrack; });
    ASSERT_NE(thumbTrack, g_WidgetsSeen.scrolls.end());
    EXPECT_EQ(thumbTrack->second, 100);
    // Letting go sends the final ThumbPosition and then EndScroll, in that order, so the position
    // is the last entry but one.
    EXPECT_EQ(g_WidgetsSeen.scrolls[g_WidgetsSeen.scrolls.size() - 2], (std::pair<uint32_t, int32_t>{scroll::ThumbPosition, 100}));
    EXPECT_EQ(g_WidgetsSeen.scrolls.back().first, scroll::EndScroll);
    EXPECT_EQ(GetScrollPosition(bar, kScrollBarControl), 100);
}

TEST_F(DialogWidgetsTest, TextViewScrollsItsLines)
{
    WindowHandle d = OpenModeless();
    std::string text;
    // Forty lines, each closed by a line break, with an empty one after the last. The bounds on
    // the range below are loose so that they do not hang on how many lines fit in the view.
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    SetDialogItemText(d, kView, text.c_str());
    WindowHandle view = GetDialogItem(d, kView);
    Pump();   // laid out when drawn
    int32_t lo = 0;
    int32_t hi = 0;
    ASSERT_TRUE(GetScrollRange(view, kScrollBarVertical, lo, hi));
    EXPECT_GT(hi, 30);
    EXPECT_LT(hi, 41);
    // The dialog opened with the focus in the edit box, which would otherwise receive these keys.
    SetKeyboardFocus(view);
    Backend().PostKey(vk::Down);
    Backend().PostKey(vk::Down);
    Backend().PostKey(vk::Next);
    RunWith(d);
    // Two Downs account for 2 at most, so anything above that shows the page key worked as well.
    const int32_t afterKeys = GetScrollPosition(view, kScrollBarVertical);
    EXPECT_GT(afterKeys, 2);
    Backend().PostKey(vk::End);
    RunWith(d);
    EXPECT_EQ(GetScrollPosition(view, kScrollBarVertical), hi);
    Backend().PostKey(vk::Home);
    RunWith(d);
    EXPECT_EQ(GetScrollPosition(view, kScrollBarVertical), 0);
}

TEST_F(DialogWidgetsTest, ItemNumbersReadBackAsTheyWereWrittenAndRejectWhatIsNoNumber)
{
    WindowHandle d = OpenModeless();
    // Each text is read as signed or unsigned. The result is an int32_t in both cases, so unsigned
    // 4294967295 comes back as the same bits, -1, and only the ok flag tells a real 0 from a
    // failure.
    struct Case {
        const char* text;
        bool isSigned;
        bool ok;
        int32_t value;
    } cases[] = {
        {"42", true, true, 42},
        {"  -17 ", true, true, -17},
        {"+5", true, true, 5},
        {"-2147483648", true, true, INT32_MIN},
        {"2147483648", true, false, 0},
        {"4294967295", false, true, -1},
        {"-1", false, false, 0},
        {"12a", true, false, 0},
        {"", true, false, 0},
        {"-", true, false, 0},
        {"99999999999", false, false, 0},
    };
    for (const Case& c : cases) {
        SetDialogItemText(d, kNumber, c.text);
        // Starts as the opposite of the expected flag, so the check fails if the call leaves it
        // untouched.
        bool ok = !c.ok;
        EXPECT_EQ(GetDialogItemInt(d, kNumber, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    ASSERT_TRUE(SetDialogItemInt(d, kNumber, -250));
    EXPECT_EQ(GetDialogItemText(d, kNumber), "-250");
    // Written as unsigned, -1 becomes 4294967295, the reverse of the reading case above.
    ASSERT_TRUE(SetDialogItemInt(d, kNumber, -1, false));
    EXPECT_EQ(GetDialogItemText(d, kNumber), "4294967295");
    bool ok = true;
    // No control has the id 4242: the answer is 0, and the flag, set to true beforehand, must be
    // cleared.
    EXPECT_EQ(GetDialogItemInt(d, 4242, &ok), 0);
    EXPECT_FALSE(ok);
}

TEST_F(DialogWidgetsTest, WidgetsAreDrawnIntoTheDialogsSurface)
{
    WindowHandle d = OpenModeless();
    ScreenSurface image;
    ASSERT_TRUE(ComposeWindowImage(d, image));
    Rect r;
    GetWindowScreenRect(d, r);
    EXPECT_EQ(image.width, r.right - r.left);
    EXPECT_EQ(image.height, r.bottom - r.top);
    // Turns a system colour into the surface's pixel form, 0x00RRGGBB. A ColorRef keeps red in its
    // lowest byte, so comparing the two directly would swap red and blue.
    auto colour = [](int index) {
        const ColorRef c = SystemColor(index);
        return (uint32_t(RedOf(c)) << 16) | (uint32_t(GreenOf(c)) << 8) | BlueOf(c);
    };
    // The caption of the active dialog, the dialog's face, the edit box's
    // white field.
    EXPECT_EQ(Pixel(image, 3, 3), colour(syscolor::ActiveCaption));
    // The composed image covers the whole window, caption included, so the dialog's face begins
    // only below kCaptionHeight.
    EXPECT_EQ(Pixel(image, 4, kCaptionHeight + 4), colour(syscolor::ButtonFace));
    WindowHandle edit = GetDialogItem(d, kEdit);
    Rect e;
    GetWindowScreenRect(edit, e);
    // The edit box's rectangle is in screen coordinates; taking off the dialog's corner gives the
    // place in the image.
    EXPECT_EQ(Pixel(image, e.right - r.left - 4, e.bottom - r.top - 4), colour(syscolor::Window));

    // Ticking the box changes its picture; unticking gives the same picture
    // back.
    const uint32_t before = SurfaceChecksum(*WindowSurface(d));
    SetItemChecked(d, kCheck, true);
    // The new state reaches the surface only when the dialog is painted, so the checksum must wait
    // for this.
    Pump();
    const uint32_t ticked = SurfaceChecksum(*WindowSurface(d));
    EXPECT_NE(ticked, before);
    SetItemChecked(d, kCheck, false);
    Pump();
    EXPECT_EQ(SurfaceChecksum(*WindowSurface(d)), before);

    // A second window in front makes the caption inactive.
    MakeWindow("front", ws::Popup, Rect{900, 700, 950, 750});
    // Composed again without a Pump in between: the image must already show the caption in its
    // inactive colour.
    ComposeWindowImage(d, image);
    EXPECT_EQ(Pixel(image, 3, 3), colour(syscolor::InactiveCaption));
}

TEST_F(DialogWidgetsTest, DisabledControlsTakeNoInput)
{
    WindowHandle d = OpenModeless();
    // The result tells whether the item was disabled before the call: false here, true when it is
    // enabled again below.
    EXPECT_FALSE(EnableDialogItem(d, kCheck, false));
    Backend().PostClickOn(GetDialogItem(d, kCheck));
    RunWith(d);
    EXPECT_FALSE(IsItemChecked(d, kCheck));
    EXPECT_TRUE(g_WidgetsSeen.commands.empty());
    EXPECT_TRUE(EnableDialogItem(d, kCheck, true));
    Backend().PostClickOn(GetDialogItem(d, kCheck));
    RunWith(d);
    EXPECT_TRUE(IsItemChecked(d, kCheck));
}

namespace {

struct BoxCase {
    const char* name;
    uint32_t style;
    std::vector<int> buttons;   // ids, left to right
    int defaultButton;
    int keyboard;               // a key the user presses (0 none)
    int answer;                 // what the box answers after that key (then Enter if still up)
};

// Carries the case into the callback and what it saw back out. The callback captures nothing and
// gets this through its context pointer, so the object must outlive the call that runs the box.
struct BoxWatch {
    const BoxCase* c = nullptr;
    HeadlessBackend* backend = nullptr;
    std::vector<int> buttons;
    int focused = 0;
    bool closable = false;
};

} // namespace

TEST_F(DialogWidgetsTest, MessageBoxesShowTheirStylesButtonsAndAnswerKeysAsTheStyleSays)
{
    // Escape answers Cancel where there is such a button and OK where OK is the only one. A Yes/No
    // box ignores it, so the Enter that follows picks the default, Yes. In \"abort\" the default
    // is Ignore, yet R answers Retry: a mnemonic wins over the default.
    const BoxCase cases[] = {
        {"ok", mb::Ok | mb::IconInformation, {kIdOk}, kIdOk, vk::Escape, kIdOk},
        {"okcancel", mb::OkCancel | mb::IconExclamation | mb::DefaultButton2, {kIdOk, kIdCancel}, kIdCancel,
         vk::Escape, kIdCancel},
        {"okcancel-enter", mb::OkCancel, {kIdOk, kIdCancel}, kIdOk, vk::Return, kIdOk},
        {"yesno-escape-ignored", mb::YesNo | mb::IconStop, {kIdYes, kIdNo}, kIdYes, vk::Escape, kIdYes},
        {"yesno-mnemonic", mb::YesNo | mb::IconQuestion, {kIdYes, kIdNo}, kIdYes, 'N', kIdNo},
        {"abort", mb::AbortRetryIgnore | mb::DefaultButton3, {kIdAbort, kIdRetry, kIdIgnore}, kIdIgnore, 'R',
         kIdRetry},
        {"yesnocancel", mb::YesNoCancel, {kIdYes, kIdNo, kIdCancel}, kIdYes, vk::Escape, kIdCancel},
        {"retry", mb::RetryCancel, {kIdRetry, kIdCancel}, kIdRetry, 0, kIdRetry},
    };
    WindowHandle owner = MakeWindow("owner");
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxWatch watch;
        watch.c = &c;
        watch.backend = &Backend();
        // Does not return until the box is answered, so the keys are posted from the callback,
        // which runs while the box is up.
        const int answer = RunMessageBoxWindow(
            owner, "Something happened.\nSecond line.", "Caption", c.style,
            [](WindowHandle box, void* context) {
                auto* w = static_cast<BoxWatch*>(context);
                for (WindowHandle control : DialogControls(box)) {
                    const ControlKind kind = ControlKindOf(control);
                    // The default button has a kind of its own; testing for PushButton alone would
                    // leave it out of the list.
                    if (kind == ControlKind::PushButton || kind == ControlKind::DefPushButton)
                        w->buttons.push_back(GetControlId(control));
                }
                w->focused = GetControlId(KeyboardFocus());
                w->closable = (GetWindowStyle(box) & ws::SysMenu) != 0;
                // The owner takes no input while the box is up.
                EXPECT_FALSE(IsWindowEnabled(GetOwnerWindow(box)));
                if (w->c->keyboard != 0)
                    w->backend->PostKey(w->c->keyboard);
                // Posted in each case, so that a box which ignored the first key is still answered
                // and the test cannot hang on it.
                w->backend->PostKey(vk::Return);
            },
            &watch);
        EXPECT_EQ(watch.buttons, c.buttons);
        EXPECT_EQ(watch.focused, c.defaultButton);
        EXPECT_EQ(answer, c.answer) << c.name;
        // The box has a system menu only if its style offers a way out: Yes/No and
        // Abort/Retry/Ignore have neither Cancel nor a lone OK. The two Yes/No cases are compared
        // by their full style, so another one added to the table needs adding here too.
        EXPECT_EQ(watch.closable, c.style != (mb::YesNo | mb::IconStop) && c.style != (mb::YesNo | mb::IconQuestion) &&
                                      (c.style & mb::TypeMask) != mb::AbortRetryIgnore);
        EXPECT_TRUE(IsWindowEnabled(owner));
        Pump();   // keys the box did not need go to the owner
    }
}

TEST_F(DialogWidgetsTest, ModalDialogFromAModuleWithNewControlKindsAnswersWithTypedText)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // The template goes through its resource form and back, so the test also covers the encoding
    // of the control kinds.
    ASSERT_TRUE(EncodeDialog(AllControls(), bytes, error));
    ModuleHandle module = ModuleWithResource(rt::Dialog, 777, bytes);
    ASSERT_NE(module, nullptr);
    DialogAnswer answer;
    answer.texts[kEdit] = "Pumpkin";
    answer.checks[kCheck] = true;
    answer.press = kIdOk;
    // Queued in advance because RunModalDialog returns only once the dialog has ended.
    Backend().QueueDialogAnswer(answer);
    // Static so that the procedure, a lambda without captures, can reach them.
    static std::string s_Typed;
    static bool s_Ticked;
    const intptr_t result = RunModalDialog(
        module, 777, nullptr,
        [](WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
            if (message == msg::Command && LowHalf(wParam) == kIdOk) {
                // Read before the dialog is ended; once RunModalDialog has returned there are no
                // controls left to ask.
                s_Typed = GetDialogItemText(dialog, kEdit);
                s_Ticked = IsItemChecked(dialog, kCheck);
                EndModalDialog(dialog, 55);
                return 1;
            }
            return message == msg::InitDialog ? 1 : 0;
        },
        0);
    EXPECT_EQ(result, 55);
    EXPECT_EQ(s_Typed, "Pumpkin");
    EXPECT_TRUE(s_Ticked);
    ASSERT_EQ(Backend().DialogLog().size(), 1u);
    EXPECT_EQ(Backend().DialogLog()[0].result, 55);

    // A template with a control kind the layer does not know is refused.
    DialogTemplate bad = AllControls();
    bad.controls.push_back(Control(static_cast<ControlKind>(99), 1, "", 0, 0, 1, 1));
    EXPECT_EQ(RunModalDialogFrom(bad, 1, nullptr, RecordingDialogProc, 0), -1);
    ReleaseModule(module);
}

TEST_F(DialogWidgetsTest, DialogsAndBoxesThatCannotBeShownSaySo)
{
    // With windows closed off, each call reports failure in its own way: -1 from the modal dialog,
    // null from the modeless one, 0 from the message box. The box is still entered in the log,
    // with answer 0.
    Backend().SetWindowsOpen(false);
    EXPECT_EQ(RunModalDialogFrom(AllControls(), 1, nullptr, RecordingDialogProc, 0), -1);
    EXPECT_EQ(CreateModelessDialogFrom(AllControls(), 1, nullptr, RecordingDialogProc, 0), nullptr);
    EXPECT_EQ(ShowMessageBox(nullptr, "text", "caption", mb::OkCancel), 0);
    ASSERT_EQ(Backend().MessageBoxLog().size(), 1u);
    EXPECT_EQ(Backend().MessageBoxLog()[0].answer, 0);
    EXPECT_TRUE(g_WidgetsSeen.commands.empty());
    Backend().SetWindowsOpen(true);
}

TEST_F(DialogWidgetsTest, BitmapControlShowsItsBitmapAtItsCorner)
{
    DialogTemplate t = AllControls();
    t.controls.push_back(Control(ControlKind::Bitmap, 30, "NoSuchPicture", 100, 60, 20, 16));
    WindowHandle d = CreateModelessDialogFrom(t, 901, nullptr, RecordingDialogProc, 0);
    ASSERT_NE(d, nullptr);
    ShowOrHideWindow(d, show::Show);
    Pump();
    WindowHandle picture = GetDialogItem(d, 30);
    Rect r;
    GetWindowScreenRect(picture, r);
    Point corner{r.left, r.top};
    ScreenToClientPoint(d, corner);
    // Taken while the control has no picture to show, as the reference for the pixel just outside
    // the bitmap later. The surface is indexed by client coordinates, hence the conversion from
    // screen ones.
    const uint32_t face = Pixel(*WindowSurface(d), corner.x, corner.y);

    BitmapInfoHeader header;
    header.width = 4;
    // A negative height means the rows are stored from the top down.
    header.height = -4;
    header.bitCount = 32;
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreatePixelBitmap(nullptr, header, nullptr, 0, &bits);
    ASSERT_NE(bitmap, nullptr);
    for (int i = 0; i < 16; ++i)
        reinterpret_cast<uint32_t*>(bits)[i] = 0x00123456;
    // The control is larger than the 4 x 4 bitmap. The checks below find the colour at offsets 0
    // and 3 and the old face at 4, so the picture is neither stretched nor centred.
    ASSERT_TRUE(SetControlBitmap(picture, bitmap));
    Pump();
    EXPECT_EQ(Pixel(*WindowSurface(d), corner.x, corner.y), 0x00123456u);
    EXPECT_EQ(Pixel(*WindowSurface(d), corner.x + 3, corner.y + 3), 0x00123456u);
    EXPECT_EQ(Pixel(*WindowSurface(d), corner.x + 4, corner.y), face);
    EXPECT_FALSE(SetControlBitmap(GetDialogItem(d, kEdit), bitmap));   // not a bitmap control
    // Detached first, so that the control does not hold a bitmap that has been destroyed.
    SetControlBitmap(picture, nullptr);
    DestroyBitmap(bitmap);
}

namespace {

// A bitmap file of 2 x 2 pixels, 24 bits each, all of one colour.
std::vector<uint8_t> BitmapFile(uint8_t red, uint8_t green, uint8_t blue, uint32_t headerSize = 40)
{
    // 14 bytes of file header, 40 of info header and two rows of 8: a row's 2 * 3 = 6 bytes are
    // padded to a multiple of 4. In all 70 bytes, with the pixels from 54.
    std::vector<uint8_t> file(14 + 40 + 2 * 8, 0);
    // Writes a value lowest byte first, as the format wants, whatever the machine's own byte
    // order.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 14 + 40);
    // Only the stated size varies; the buffer always has room for 40 bytes of header. Any other
    // value gives a file that contradicts itself, which is how the test below makes its damaged
    // picture.
    put32(14, headerSize);
    put32(18, 2);
    put32(22, 2);
    file[26] = 1;
    file[28] = 24;
    for (size_t row = 0; row < 2; ++row)
        for (size_t x = 0; x < 2; ++x) {
            uint8_t* p = &file[54 + row * 8 + x * 3];
            // Pixels are stored blue first, so 0x12, 0x34, 0x56 for red, green and blue reads back
            // as 0x00123456 from a surface.
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    return file;
}

} // namespace

TEST_F(DialogWidgetsTest, BitmapControlReadsItsPictureFromTheDialogsModuleAndRefusesDamagedOnes)
{
    DialogTemplate t;
    t.title = "Pictures";
    t.width = 60;
    t.height = 40;
    t.controls = {Control(ControlKind::Bitmap, 1, "GOOD", 4, 4, 10, 10),
                  Control(ControlKind::Bitmap, 2, "BAD", 30, 4, 10, 10)};
    std::vector<uint8_t> dialog;
    std::string error;
    ASSERT_TRUE(EncodeDialog(t, dialog, error));
    // The dialog and its pictures share one module, and a control's text is the name its picture
    // is looked up by. The second file claims a header of almost 4 GB in 70 bytes.
    ModuleHandle module = ModuleWithResources({
        {ResKey::Number(rt::Dialog), ResKey::Number(60), dialog},
        {ResKey::Number(rt::Bitmap), ResKey::Text("GOOD"), BitmapFile(0x12, 0x34, 0x56)},
        {ResKey::Number(rt::Bitmap), ResKey::Text("BAD"), BitmapFile(0x65, 0x43, 0x21, 0xFFFFFFF0u)},
    });
    ASSERT_NE(module, nullptr);
    WindowHandle d = CreateModelessDialog(module, 60, nullptr, RecordingDialogProc, 0);
    ASSERT_NE(d, nullptr);
    ShowOrHideWindow(d, show::Show);
    Pump();
    // Reads the dialog's pixel at an offset from the top left corner of the control with this id.
    auto at = [&](int id, int dx, int dy) {
        Rect r;
        GetWindowScreenRect(GetDialogItem(d, id), r);
        Point corner{r.left + dx, r.top + dy};
        ScreenToClientPoint(d, corner);
        return Pixel(*WindowSurface(d), corner.x, corner.y);
    };
    EXPECT_EQ(at(1, 0, 0), 0x00123456u);
    EXPECT_EQ(at(1, 1, 1), 0x00123456u);
    // The picture is 2 pixels wide, so offset 2 is the first one beside it.
    EXPECT_NE(at(1, 2, 0), 0x00123456u);
    EXPECT_NE(at(2, 0, 0), 0x00654321u);   // the damaged picture is not drawn
    DestroyWindowObject(d);
    ReleaseModule(module);
}

TEST_F(DialogWidgetsTest, AWhollySelectedEditTextIsReplacedByWhatIsTypedNext)
{
    WindowHandle d = OpenModeless();
    struct Case {
        std::vector<uintptr_t> keys; // key-down codes before typing
        const char* typed;           // characters (8 is Backspace)
        const char* after;
    };
    const Case cases[] = {
        {{}, "Max", "Max"},
        {{}, "\b", ""},
        {{uintptr_t(vk::Delete)}, "", ""},
        {{uintptr_t(vk::End)}, "!", "Rex!"},
        {{uintptr_t(vk::Shift)}, "M", "M"}, // a shift key keeps the selection
    };
    for (const Case& c : cases) {
        // Text and selection are set afresh for each case, since the one before leaves its own
        // text and no selection to rely on.
        SetDialogItemText(d, kEdit, "Rex");
        ASSERT_TRUE(SelectAllEditText(d, kEdit));
        EXPECT_TRUE(IsEditTextAllSelected(d, kEdit));
        EXPECT_EQ(KeyboardFocus(), GetDialogItem(d, kEdit));
        for (uintptr_t key : c.keys)
            SendWindowMessage(GetDialogItem(d, kEdit), msg::KeyDown, key, 0);
        // The cast keeps a character above 127 from being sign-extended into a huge parameter.
        for (const char* p = c.typed; *p != 0; ++p)
            SendWindowMessage(GetDialogItem(d, kEdit), msg::Char, uint8_t(*p), 0);
        EXPECT_EQ(GetDialogItemText(d, kEdit), c.after) << c.typed;
    }
    // Writing the text ends the selection; a dialog maps its units by its
    // own font.
    SetDialogItemText(d, kEdit, "Rex");
    EXPECT_FALSE(IsEditTextAllSelected(d, kEdit));
    // One average character of the dialog's font is 4 units wide and 8 high, so the result is that
    // cell in pixels. Only its sign is checked, which leaves the font's size open.
    Rect units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(d, units));
    EXPECT_GT(units.right, 0);
    EXPECT_GT(units.bottom, 0);
    // An edit box is no dialog and has no units to map by, so the call fails.
    EXPECT_FALSE(MapDialogRect(GetDialogItem(d, kEdit), units));
    DestroyWindowObject(d);
}
