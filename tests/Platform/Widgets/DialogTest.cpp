/*
 * Runs the program's modal dialogs and message boxes against the headless backend, where a
 * scripted user stands in for a real one. A test queues an answer, runs the dialog with a handler,
 * then compares the returned result, the messages the handler counted in a shared global and the
 * record the backend logged. Further tests remove the script so that posted keys answer, measure
 * wrapped text, and check where a dialog lands relative to its owner and the work area.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Platform/WindowSystemFixture.h"

namespace {

// A handler that exercises the dialog operations the game's dialogs use.
struct Seen {
    int setFont = 0;
    int paints = 0;
    // The lParam of InitDialog, which is the last argument given to RunModalDialog.
    intptr_t initParam = 0;
    int commands = 0;
    int closes = 0;
};
// Global because the dialog handler is a plain function with no object to keep its counts in;
// SetUp clears it before each test.
Seen g_Seen;

intptr_t TestProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::SetFont:
        ++g_Seen.setFont;
        return 0;
    case plat::msg::InitDialog:
        g_Seen.initParam = lParam;
        plat::SetDialogItemText(dialog, 1106, "Hello there");
        plat::SetWindowLabel(dialog, "Retitled");
        // Hiding button 1 leaves 6 and 7 as the visible buttons in the logged record.
        plat::ShowOrHideWindow(plat::GetDialogItem(dialog, 1), plat::kShowHide);
        // NoMove and NoSize make the four zeros irrelevant: just the stacking order changes, and
        // the dialog stays centred.
        plat::PlaceWindow(dialog, plat::kTopMost, 0, 0, 0, 0, plat::swp::NoMove | plat::swp::NoSize | plat::swp::NoActivate);
        return 1;
    case plat::msg::Paint:
        ++g_Seen.paints;
        return 0;
    case plat::msg::Command:
        ++g_Seen.commands;
        // The result shows both the button and the check box: button 6 gives 6 with item 1105
        // clear and 106 with it ticked.
        plat::EndModalDialog(dialog, plat::IsItemChecked(dialog, 1105) ? 100 + static_cast<int>(wParam) : static_cast<int>(wParam));
        return 1;
    case plat::msg::Close:
        ++g_Seen.closes;
        // A value of its own, so a test can tell a closed dialog from an answered one.
        plat::EndModalDialog(dialog, 42);
        return 1;
    }
    return 0;
}

intptr_t StubbornProc(plat::WindowHandle, uint32_t, uintptr_t, intptr_t)
{
    return 0; // never ends the dialog
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed anew for each test, before any dialog runs.
        backend = &plat::InstallHeadlessBackend();
        g_Seen = Seen{};
    }
    plat::HeadlessBackend* backend = nullptr;
};

} // namespace

TEST_F(DialogTest, RunsTheHandlerThroughItsMessagesAndTheScriptedAnswer)
{
    // The scripted user ticks item 1105 and then presses Yes.
    backend->QueueDialogAnswer(plat::DialogAnswer{{{1105, true}}, plat::kIdYes});
    intptr_t result = plat::RunModalDialog(plat::ProgramModule(), 176, nullptr, TestProc, 77);
    EXPECT_EQ(result, 106);
    EXPECT_EQ(g_Seen.setFont, 1);
    EXPECT_EQ(g_Seen.initParam, 77);
    EXPECT_EQ(g_Seen.paints, 1);
    EXPECT_EQ(g_Seen.commands, 1);

    ASSERT_EQ(backend->DialogLog().size(), 1u);
    const plat::DialogRecord& shown = backend->DialogLog()[0];
    EXPECT_EQ(shown.id, 176);
    EXPECT_EQ(shown.title, "Retitled");
    EXPECT_EQ(shown.texts.at(1106), "Hello there");
    EXPECT_EQ(shown.texts.at(1105), "Don't Show this Message Again");
    EXPECT_EQ(shown.visibleButtons, (std::vector<int>{6, 7}));
    // Still clear although the script ticks it: the record keeps the check boxes as the dialog was
    // first shown, while `result` comes from its end.
    EXPECT_FALSE(shown.checks.at(1105));
    EXPECT_TRUE(shown.topMost);
    EXPECT_EQ(shown.result, 106);
    // 244 x 143 dialog units in the dialog font's cell, plus the caption
    // bar, centred on the 1024 x 768 headless screen.
    const plat::DialogBaseUnits cell = plat::DialogBaseUnitsOf(plat::DialogTemplateFont("MS Sans Serif", 8));
    // Horizontal units are quarters of the cell width and vertical ones eighths of its height;
    // adding 2 or 4 first rounds to the nearest pixel. With a cell 13 high, 143 units give (1859 +
    // 4) / 8 = 232.
    const int width = (244 * cell.x + 2) / 4;
    EXPECT_EQ(shown.window.right - shown.window.left, width);
    EXPECT_EQ(shown.window.bottom - shown.window.top, (143 * cell.y + 4) / 8 + plat::kCaptionHeight);
    EXPECT_EQ(shown.window.left, (1024 - width) / 2);
    // Control positions are relative to the client area, so the caption height is not added.
    // Button 1 is recorded even though the handler hid it.
    EXPECT_EQ(shown.controls.at(1).left, (95 * cell.x + 2) / 4);
    EXPECT_EQ(shown.controls.at(1).top, (109 * cell.y + 4) / 8);
}

TEST_F(DialogTest, UnscriptedDialogsAreClosedAndStubbornOnesGivenUpOn)
{
    // With no answer queued the dialog is sent Close, which TestProc answers with 42.
    EXPECT_EQ(plat::RunModalDialog(plat::ProgramModule(), 176, nullptr, TestProc, 0), 42);
    EXPECT_EQ(g_Seen.closes, 1);
    // A handler that ignores Close as well must not hang the run: the dialog is abandoned with
    // kIdCancel.
    EXPECT_EQ(plat::RunModalDialog(plat::ProgramModule(), 176, nullptr, StubbornProc, 0), plat::kIdCancel);
}

TEST_F(DialogTest, MissingTemplateFailsAndStaleHandlesAreRefused)
{
    // A missing template gives -1 before anything is shown, so nothing is logged.
    EXPECT_EQ(plat::RunModalDialog(plat::ProgramModule(), 9999, nullptr, TestProc, 0), -1);
    EXPECT_TRUE(backend->DialogLog().empty());

    // Static because the handler must be a lambda without captures, which can still reach static
    // variables.
    static plat::WindowHandle s_Kept;
    s_Kept = nullptr;
    plat::RunModalDialog(plat::ProgramModule(), 176, nullptr,
        [](plat::WindowHandle d, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
            if (m == plat::msg::InitDialog) {
                s_Kept = d;
                // Ending the dialog while it is still being set up is allowed.
                plat::EndModalDialog(d, 1);
            }
            return 0;
        },
        0);
    ASSERT_NE(s_Kept, nullptr);
    // The dialog is gone: its handle no longer reaches anything.
    EXPECT_FALSE(plat::SetWindowLabel(s_Kept, "x"));
    EXPECT_FALSE(plat::EndModalDialog(s_Kept, 3));
    plat::Rect r;
    EXPECT_FALSE(plat::GetWindowScreenRect(s_Kept, r));
}

TEST_F(DialogTest, MessageBoxesAreLoggedAndAnsweredAsScripted)
{
    // Without a queued answer a box gets its affirmative button: Yes here and OK on the next line.
    // A queued answer replaces that for the box that follows.
    EXPECT_EQ(plat::ShowMessageBox(nullptr, "text", "caption", plat::mb::YesNo | plat::mb::IconStop), plat::kIdYes);
    EXPECT_EQ(plat::ShowMessageBox(nullptr, "t2", "c2", plat::mb::OkCancel), plat::kIdOk);
    backend->QueueMessageBoxAnswer(plat::kIdNo);
    EXPECT_EQ(plat::ShowMessageBox(nullptr, "t3", "c3", plat::mb::YesNo), plat::kIdNo);
    ASSERT_EQ(backend->MessageBoxLog().size(), 3u);
    EXPECT_EQ(backend->MessageBoxLog()[0].caption, "caption");
    EXPECT_EQ(backend->MessageBoxLog()[0].text, "text");
    EXPECT_EQ(backend->MessageBoxLog()[0].style, plat::mb::YesNo | plat::mb::IconStop);
    EXPECT_EQ(backend->MessageBoxLog()[2].answer, plat::kIdNo);
}

TEST_F(DialogTest, OffTheWindowSystemsThreadTheScriptedAnswerComesAtOnce)
{
    backend->QueueMessageBoxAnswer(plat::kIdRetry);
    int answer = 0;
    // This thread sits in join and handles no messages, so a box that needed its message loop
    // would never return. The join also makes `answer` readable afterwards.
    std::thread([&answer] { answer = plat::ShowMessageBox(nullptr, "worker", "Crash", plat::mb::RetryCancel); }).join();
    EXPECT_EQ(answer, plat::kIdRetry);
    ASSERT_EQ(backend->MessageBoxLog().size(), 1u);
    EXPECT_EQ(backend->MessageBoxLog()[0].text, "worker");
}

// Without a scripted user the layer runs boxes and dialogs on its own: the
// user's keys answer them, and a box asked for on another thread goes to
// the desktop's own (the headless desktop shows none: 0).
TEST_F(DialogTest, WithoutAScriptedUserTheUsersKeysAnswer)
{
    plat::SetDialogScript(nullptr);
    // Posted beforehand, because the call below blocks until the box is answered.
    backend->PostKey(plat::vk::Escape);
    EXPECT_EQ(plat::ShowMessageBox(nullptr, "text", "caption", plat::mb::OkCancel), plat::kIdCancel);
    backend->PostKey(plat::vk::Escape);
    EXPECT_EQ(plat::RunModalDialog(plat::ProgramModule(), 176, nullptr, TestProc, 0), plat::kIdCancel);
    // Escape reached the handler as a Command carrying kIdCancel, not as Close, which would have
    // given 42.
    EXPECT_EQ(g_Seen.commands, 1);
    // Starts at -1 so that the expected 0 can come only from the call.
    int answer = -1;
    std::thread([&answer] { answer = plat::ShowMessageBox(nullptr, "worker", "Crash", plat::mb::Ok); }).join();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(backend->MessageBoxLog().empty());
    EXPECT_TRUE(backend->DialogLog().empty());
    plat::SetDialogScript(backend);
}

// With a null font each character takes the fixed cell width. A word too long for the line is
// split: 21 characters at 10 to a line make 10, 10 and 1. At 3 to a line, "a b" fits because the
// space at the break takes no room, so eight letters need four lines. Empty text has no lines and
// height 0.
TEST(MeasureWrappedText, BreaksAtWordsAndLineFeeds)
{
    struct Case {
        const char* text;
        int widthChars;
        int lines;
    } cases[] = {
        {"", 10, 0},
        {"short", 10, 1},
        {"exactly ten", 11, 1},
        {"two words", 5, 2},
        {"line\nbreak", 20, 2},
        {"averyveryverylongword", 10, 3},
        {"a b c d e f g h", 3, 4},
    };
    for (const Case& c : cases) {
        // The rectangle starts with no height and its top at 5, so the check on `bottom` shows
        // that it is set to top plus height and not to the height alone.
        plat::Rect r{0, 5, c.widthChars * plat::kDialogBaseX, 5};
        int height = plat::MeasureWrappedText(nullptr, c.text, r);
        EXPECT_EQ(height, c.lines * plat::kDialogBaseY) << c.text;
        EXPECT_EQ(r.bottom, 5 + height);
    }
}

namespace {

// Ends the dialog on Close alone, which is what a run without a scripted answer sends.
intptr_t CloseOnlyProc(plat::WindowHandle dialog, uint32_t message, uintptr_t, intptr_t)
{
    if (message == plat::msg::Close)
        plat::EndModalDialog(dialog, plat::kIdCancel);
    return message == plat::msg::InitDialog ? 1 : 0;
}

class DialogPlacementTest : public plat::test::WindowSystemTest {};

} // namespace

// A dialog is centred on its owner, but never hangs off the work area: over
// a small window in a corner of the screen its caption would be out of reach.
TEST_F(DialogPlacementTest, DialogsAreCentredOnTheirOwnerInsideTheWorkArea)
{
    // Dialog 128: 268 x 215 dialog units in its font's cell, and the caption.
    const plat::DialogBaseUnits cell = plat::DialogBaseUnitsOf(plat::DialogTemplateFont("MS Sans Serif", 8));
    const int32_t width = (268 * cell.x + 2) / 4;
    // With a cell 13 high this is (2795 + 4) / 8 = 349 plus the caption, taller than every owner
    // below.
    const int32_t height = (215 * cell.y + 4) / 8 + plat::kCaptionHeight;
    const struct {
        const char* where;
        plat::Rect owner;   // empty: no owner, centred on the screen
        plat::Rect work;
        int32_t left;
        // Centring comes first, then the clamp to the work area. Over an owner 300 high at the top
        // of the screen the centred top is negative, so it moves to the work area's top, 30 beside
        // the panel. When the dialog is larger than the work area, the left and top edges win,
        // which keeps the caption in reach.
        int32_t top;
    } cases[] = {
        {"middle", {300, 200, 700, 500}, {0, 0, 1024, 768}, 300 + (400 - width) / 2, 200 + (300 - height) / 2},
        {"top left corner", {0, 0, 375, 300}, {0, 0, 1024, 768}, 0, 0},
        {"bottom right corner", {900, 650, 1020, 760}, {0, 0, 1024, 768}, 1024 - width, 768 - height},
        {"beside a panel", {0, 0, 375, 300}, {40, 30, 1024, 768}, 40, 30},
        {"work area too small", {}, {100, 50, 400, 300}, 100, 50},
    };
    for (const auto& c : cases) {
        plat::DisplayInfo display;
        display.workLeft = c.work.left;
        display.workTop = c.work.top;
        display.workRight = c.work.right;
        display.workBottom = c.work.bottom;
        // Set before the dialog runs, since its position depends on the work area.
        Backend().SetDisplay(display);
        plat::WindowHandle owner = nullptr;
        if (c.owner.right > c.owner.left)
            owner = MakeWindow("owner", plat::ws::OverlappedWindow, c.owner);
        // Drops the records of the previous case, so that entry 0 belongs to this one.
        Backend().ClearLogs();
        plat::RunModalDialog(plat::ProgramModule(), 128, owner, CloseOnlyProc, 0);
        ASSERT_EQ(Backend().DialogLog().size(), 1u) << c.where;
        const plat::Rect shown = Backend().DialogLog()[0].window;
        EXPECT_EQ(shown.right - shown.left, width) << c.where;
        EXPECT_EQ(shown.bottom - shown.top, height) << c.where;
        EXPECT_EQ(shown.left, c.left) << c.where;
        EXPECT_EQ(shown.top, c.top) << c.where;
        if (owner != nullptr)
            plat::DestroyWindowObject(owner);
    }
}
