// The watch and slider windows on the headless backend: their lines, their
// saved places, the sliders following the character and setting it.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Backend.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/DiagnosticWindows.h"
#include "support/TestSandbox.h"

namespace {

// Opens watch and slider windows as real dialogs and judges them by what their controls show. A
// small character with a chosen number of brains feeds the sliders: a test changes a brain and
// calls UpdateSliders, or sends a scroll notification and reads the brain back. Saved places pass
// between windows through g_DataFile, written when a window object goes and read by the next Init
// with the same number. The fixture installs the backend and the globals before a test opens a
// window, and a character must outlive the slider window opened on it.
class TestCharacter : public CharacterSprite {
public:
    // All brains start at the same value, so a test that moves one row can tell from a neighbour's
    // value that the other was left alone.
    explicit TestCharacter(int count, int value = 50)
    {
        m_Brains.SetSize(count);
        for (int i = 0; i < count; ++i)
            m_Brains[i].SetVal(value);
    }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    // Returns the vector itself, not a copy: what a slider move writes lands in m_Brains, where
    // the tests read it.
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}

    zqvector<XBrain> m_Brains;
};

std::string Text(plat::WindowHandle dialog, int id)
{
    return plat::GetDialogItemText(dialog, id);
}

// Gives -999 when the box holds no number. It cannot be -1, because a row that has not been
// updated yet really shows -1.
int Shown(plat::WindowHandle dialog, int row)
{
    bool ok = false;
    const int value = plat::GetDialogItemInt(dialog, SliderWindow::cFirstNumberItem + row, &ok, true);
    return ok ? value : -999;
}

// Each row's bar is a control of its own in the dialog, so the position is asked of that control
// and not of a scroll bar on the window's frame.
int BarPosition(plat::WindowHandle dialog, int row)
{
    return plat::GetScrollPosition(plat::GetDialogItem(dialog, SliderWindow::cFirstSliderItem + row),
                                   plat::kScrollBarControl);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one; after a failure the caller goes on with the rectangle as it is.
plat::Rect ScreenRect(plat::WindowHandle window)
{
    plat::Rect r;
    EXPECT_TRUE(plat::GetWindowScreenRect(window, r));
    return r;
}

// Callers write EXPECT_TRUE(a == b) rather than EXPECT_EQ: this operator lives in the unnamed
// namespace, where gtest's own templates would not find it for a plat type.
bool operator==(const plat::Rect& a, const plat::Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Writes a place in the stored form the windows read: left, top, right and bottom as little-endian
// 32-bit numbers, 16 bytes in all. A right edge of 310, for example, is stored as 36 01 00 00.
void SavePlace(const char* key, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    uint8_t bytes[16];
    plat::StoreLE<int32_t>(bytes, left);
    plat::StoreLE<int32_t>(bytes + 4, top);
    plat::StoreLE<int32_t>(bytes + 8, right);
    plat::StoreLE<int32_t>(bytes + 12, bottom);
    g_DataFile.SetInstData(key, bytes, sizeof bytes, cRegBinary);
}

class DiagnosticWindowsTest : public ::testing::Test {
protected:
    // A backend is installed for each test, and SliderMovesFromTheNumberBox relies on it: it
    // expects beep counts of exactly 1 and 2, so the count must start at zero.
    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
    }

    // Sends the scroll bar of `row` a notification, as the widget does.
    static void Scroll(plat::WindowHandle dialog, int row, uint32_t code, int position = 0)
    {
        plat::WindowHandle bar = plat::GetDialogItem(dialog, SliderWindow::cFirstSliderItem + row);
        // The code and the thumb position travel packed in one parameter and the bar's handle in
        // the other; the handle is what tells the dialog which row moved.
        plat::SendWindowMessage(dialog, plat::msg::HScroll, plat::MakeParam(code, uint32_t(position)),
                                reinterpret_cast<intptr_t>(bar));
    }

    // As a fixture member it is made before SetUp and outlasts the windows local to a test, which
    // save their places as they go.
    TestSandbox m_Sandbox{"diag"};
    plat::HeadlessBackend* m_Backend = nullptr;
};

TEST_F(DiagnosticWindowsTest, SetLineWritesLinesZeroToTenOnly)
{
    WatchWindow watch;
    watch.InitWatchWindow(1, -1);
    ASSERT_NE(watch.m_hWnd, nullptr);
    const std::string marker = Text(watch.m_hWnd, 1011);
    EXPECT_EQ(marker, "This must be numbered one more than the last watch item!!!");

    watch.SetLine(0, "Hunger %d", 42);
    watch.SetLine(10, "%s", "last");
    watch.SetLine(11, "past the end");
    watch.SetLine(-1, "before the start");
    EXPECT_EQ(Text(watch.m_hWnd, 1000), "Hunger 42");
    EXPECT_EQ(Text(watch.m_hWnd, 1010), "last");
    EXPECT_EQ(Text(watch.m_hWnd, 1011), marker);

    // The text is cut to 4095 characters, what a buffer of 4096 holds beside its terminator.
    const std::string huge(6000, 'x');
    watch.SetLine(5, "%s", huge.c_str());
    EXPECT_EQ(Text(watch.m_hWnd, 1005).size(), 4095u);
}

// Both kinds of window: the template's own place at first, then the place
// and minimised state saved when the object went.
TEST_F(DiagnosticWindowsTest, SavedPlaceAndMinimisedStateComeBack)
{
    // Declared before the loop because the second opener keeps its address and the slider windows
    // read their values from it.
    TestCharacter baby(9);
    // Each opener gets both pointers and fills one of them, so the loop can close either kind of
    // window by resetting both. The heap object also keeps its address, which the slider dialog
    // stores as its user data.
    struct Kind {
        const char* key;
        std::function<plat::WindowHandle(std::unique_ptr<WatchWindow>&, std::unique_ptr<SliderWindow>&)> open;
    };
    const Kind kinds[] = {
        {"Watch Window 2",
         [](std::unique_ptr<WatchWindow>& w, std::unique_ptr<SliderWindow>&) {
             w = std::make_unique<WatchWindow>();
             w->InitWatchWindow(2, -1);
             return w->m_hWnd;
         }},
        {"Watch Window 111",
         [&baby](std::unique_ptr<WatchWindow>&, std::unique_ptr<SliderWindow>& s) {
             s = std::make_unique<SliderWindow>();
             s->InitSliderWindow(111, &baby, "Biorhythm Sliders");
             return s->m_hWnd;
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.key);
        std::unique_ptr<WatchWindow> watch;
        std::unique_ptr<SliderWindow> sliders;
        plat::WindowHandle w = kind.open(watch, sliders);
        ASSERT_NE(w, nullptr);
        // Nothing is saved under this number yet, so this is the template's place; its size is
        // reused below so that only the position changes.
        const plat::Rect templatePlace = ScreenRect(w);
        EXPECT_TRUE(plat::IsWindowShown(w));
        EXPECT_FALSE(plat::IsWindowMinimized(w));
        EXPECT_EQ(plat::GetOwnerWindow(w), nullptr);

        const int width = templatePlace.right - templatePlace.left;
        const int height = templatePlace.bottom - templatePlace.top;
        // Moved first and minimised second, so that 30, 40 is the normal place which the placement
        // record has to give back later.
        plat::MoveWindowTo(w, 30, 40, width, height, true);
        plat::ShowOrHideWindow(w, plat::show::ShowMinNoActive);
        watch.reset();
        sliders.reset();
        EXPECT_FALSE(plat::IsLiveWindow(w));

        w = kind.open(watch, sliders);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(plat::IsWindowMinimized(w));
        // A minimised window's screen rectangle is not its normal place, so the saved place is
        // read from the placement record here.
        plat::WindowPlacement placement;
        ASSERT_TRUE(plat::GetWindowPlacementRecord(w, placement));
        EXPECT_TRUE((placement.normalRect == plat::Rect{30, 40, 30 + width, 40 + height}));

        // Restored before it is closed, so the save now has to replace the minimised state too:
        // the third opening must come up at the same place, not minimised.
        plat::ShowOrHideWindow(w, plat::show::Restore);
        watch.reset();
        sliders.reset();
        w = kind.open(watch, sliders);
        EXPECT_FALSE(plat::IsWindowMinimized(w));
        EXPECT_TRUE((ScreenRect(w) == plat::Rect{30, 40, 30 + width, 40 + height}));
    }
}

TEST_F(DiagnosticWindowsTest, WatchWindowTopOverrideAndSavedPlacesThatAreNotApplied)
{
    // m_Rect takes the saved numbers and the given top even when the window is not moved. With a
    // top of 300 the place 20 to 220 keeps its height of 200 and ends at 500; with nothing saved,
    // a top of 120 gives a rectangle without size, which is not applied.
    const struct {
        const char* name;
        int32_t saved[4];
        int top;
        XRect rect;        // m_Rect afterwards
        bool moved;        // the window went to m_Rect
    } cases[] = {
        {"the saved place", {10, 20, 310, 220}, -1, XRect(10, 20, 310, 220), true},
        {"moved to the given top, height kept", {10, 20, 310, 220}, 300, XRect(10, 300, 310, 500), true},
        {"a place without width is not applied", {10, 20, 10, 220}, -1, XRect(10, 20, 10, 220), false},
        {"an inside-out place is not applied", {300, 20, 10, 220}, -1, XRect(300, 20, 10, 220), false},
        {"nothing saved, a top given", {0, 0, 0, 0}, 120, XRect(0, 120, 0, 120), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before stored, since the last case needs nothing saved at all.
        g_DataFile.DelInstData("Watch Window 4 Location");
        // A row of zeros stands for nothing saved; only left and right are looked at, which is
        // enough to tell these cases apart.
        if (c.saved[2] != 0 || c.saved[0] != 0)
            SavePlace("Watch Window 4 Location", c.saved[0], c.saved[1], c.saved[2], c.saved[3]);
        WatchWindow first;
        first.InitWatchWindow(5, -1);   // nothing saved for 5: the template's place
        const plat::Rect templatePlace = ScreenRect(first.m_hWnd);

        WatchWindow watch;
        watch.InitWatchWindow(4, c.top);
        ASSERT_NE(watch.m_hWnd, nullptr);
        EXPECT_EQ(watch.m_Rect, c.rect);
        const plat::Rect expected = c.moved ? plat::Rect{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}
                                            : templatePlace;
        EXPECT_TRUE(ScreenRect(watch.m_hWnd) == expected);
        // Put 4 back to nothing for the next case (the destructor saves).
        plat::DestroyWindowObject(watch.m_hWnd);
        // Without a handle the destructor has no window to take a place from. This matters for 5
        // as well, which must stay unsaved to show the template's place in the next case.
        watch.m_hWnd = nullptr;
        plat::DestroyWindowObject(first.m_hWnd);
        first.m_hWnd = nullptr;
    }
}

TEST_F(DiagnosticWindowsTest, SavedValuesOfAnotherSizeAreNotRead)
{
    // The first 16 bytes alone would be a usable place (10, 20, 272, 256), so only the length of
    // 20 can be the reason it is not applied.
    const uint8_t tooLong[20] = {10, 0, 0, 0, 20, 0, 0, 0, 0x10, 1, 0, 0, 0, 1, 0, 0};
    g_DataFile.SetInstData("Watch Window 6 Location", tooLong, sizeof tooLong, cRegBinary);
    // Likewise the first four bytes would read as 1, minimised, if the length were not checked.
    const uint8_t minimisedTooLong[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    g_DataFile.SetInstData("Watch Window 6 Minimized", minimisedTooLong, sizeof minimisedTooLong, cRegBinary);
    // Number 7 has nothing saved, so it shows where the template puts a window.
    WatchWindow reference;
    reference.InitWatchWindow(7, -1);
    WatchWindow watch;
    watch.InitWatchWindow(6, -1);
    EXPECT_EQ(watch.m_Rect, XRect(0, 0, 0, 0));
    EXPECT_TRUE(ScreenRect(watch.m_hWnd) == ScreenRect(reference.m_hWnd));
    EXPECT_FALSE(plat::IsWindowMinimized(watch.m_hWnd));
}

TEST_F(DiagnosticWindowsTest, SlidersStartUnsetAndUpdateOnlyWhatChanged)
{
    TestCharacter baby(9, 30);
    SliderWindow sliders;
    sliders.InitSliderWindow(111, &baby, "Biorhythm Sliders");
    plat::WindowHandle d = sliders.m_hWnd;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(plat::GetWindowLabel(d), "Biorhythm Sliders");
    EXPECT_EQ(plat::GetWindowUserData(d), reinterpret_cast<intptr_t>(&sliders));
    // Until the first UpdateSliders the boxes show -1 and the bars stand at 50, although the
    // brains already hold 30.
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(Shown(d, row), -1);
        EXPECT_EQ(BarPosition(d, row), 50);
    }
    EXPECT_EQ(Text(d, 209), "");   // no biorhythm for the tenth row

    sliders.UpdateSliders();
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(Shown(d, row), 30);
        EXPECT_EQ(BarPosition(d, row), 30);
    }

    // Row 0 shows something else now, but its biorhythm did not change: it
    // is left alone. Row 2's changed.
    plat::SetDialogItemText(d, SliderWindow::cFirstNumberItem, "77");
    baby.m_Brains[2].SetVal(64);
    // The comparison is with m_LastValue, not with the box: row 0 still has 30 there and 30 in its
    // brain, so the 77 stays, while row 2 went from 30 to 64.
    sliders.UpdateSliders();
    EXPECT_EQ(Text(d, SliderWindow::cFirstNumberItem), "77");
    EXPECT_EQ(Shown(d, 2), 64);
    EXPECT_EQ(BarPosition(d, 2), 64);
    EXPECT_EQ(sliders.m_LastValue[2], 64);
}

// Line moves go by 1, page moves by 10 (refused when the first nine steps
// already reach the bound), the thumb by its position; the character's
// value follows.
TEST_F(DiagnosticWindowsTest, SliderMovesNearBothBounds)
{
    using namespace plat::scroll;
    // The thumb value counts only for ThumbTrack; ThumbPosition with 73 leaves 50 alone. For a
    // page down from 90, nine steps reach 99 and the tenth gives 100; from 91 the ninth step is
    // already at 100, so the move is refused with a beep and 91 stays.
    const struct {
        int start;
        uint32_t code;
        int thumb;
        int after;
        int beeps;
    } cases[] = {
        {99, LineDown, 0, 100, 0},  {100, LineDown, 0, 100, 1}, {1, LineUp, 0, 0, 0},
        {0, LineUp, 0, 0, 1},       {90, PageDown, 0, 100, 0},  {91, PageDown, 0, 91, 1},
        {100, PageDown, 0, 100, 1}, {10, PageUp, 0, 0, 0},      {9, PageUp, 0, 9, 1},
        {50, PageUp, 0, 40, 0},     {50, ThumbTrack, 73, 73, 0}, {50, ThumbTrack, 0, 0, 0},
        {50, ThumbPosition, 73, 50, 0}, {50, EndScroll, 0, 50, 0}, {50, Top, 0, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " code " << c.code);
        TestCharacter baby(9, c.start);
        baby.m_Brains[3].SetVal(c.start);
        SliderWindow sliders;
        sliders.InitSliderWindow(111, &baby, nullptr);
        ASSERT_NE(sliders.m_hWnd, nullptr);
        // Needed before the scroll: a move starts from the number box, which shows -1 until the
        // first update.
        sliders.UpdateSliders();
        // All cases share one backend, so the beeps are counted as a difference.
        const int beepsBefore = m_Backend->BeepCount();
        Scroll(sliders.m_hWnd, 3, c.code, c.thumb);
        EXPECT_EQ(Shown(sliders.m_hWnd, 3), c.after);
        EXPECT_EQ(BarPosition(sliders.m_hWnd, 3), c.after);
        EXPECT_EQ(baby.m_Brains[3].GetVal(), c.after);
        EXPECT_EQ(m_Backend->BeepCount() - beepsBefore, c.beeps);
        EXPECT_EQ(baby.m_Brains[2].GetVal(), c.start);
    }
}

// The value moved from is the number box's, whatever the player typed into
// it; out-of-range numbers neither wrap nor leave the brain's range.
TEST_F(DiagnosticWindowsTest, SliderMovesFromTheNumberBox)
{
    TestCharacter baby(3, 20);
    SliderWindow sliders;
    sliders.InitSliderWindow(111, &baby, nullptr);
    plat::WindowHandle d = sliders.m_hWnd;
    sliders.UpdateSliders();

    // The brain still holds 20, so 61 can only have come from the typed 60.
    plat::SetDialogItemText(d, SliderWindow::cFirstNumberItem + 1, "60");
    Scroll(d, 1, plat::scroll::LineDown);
    EXPECT_EQ(baby.m_Brains[1].GetVal(), 61);

    // Ten less than the smallest int would overflow. The page move is refused instead, with a
    // beep, and both the box and the brain keep what they had.
    plat::SetDialogItemText(d, SliderWindow::cFirstNumberItem + 1, "-2147483648");
    Scroll(d, 1, plat::scroll::PageUp);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant.
    EXPECT_EQ(Shown(d, 1), -2147483647 - 1);
    EXPECT_EQ(m_Backend->BeepCount(), 1);
    plat::SetDialogItemText(d, SliderWindow::cFirstNumberItem + 1, "2147483647");
    Scroll(d, 1, plat::scroll::PageDown);
    EXPECT_EQ(m_Backend->BeepCount(), 2);
    EXPECT_EQ(baby.m_Brains[1].GetVal(), 61);
}

TEST_F(DiagnosticWindowsTest, NothingOpensWhileTheScreenSaverRuns)
{
    TestCharacter baby(9);
    // Must be set before InitSliderWindow, which then opens no window and leaves m_hWnd null.
    g_ShlGlobals->m_inScreenSaver = true;
    const size_t before = plat::TopLevelWindows().size();
    SliderWindow sliders;
    sliders.InitSliderWindow(111, &baby, "Biorhythm Sliders");
    EXPECT_EQ(sliders.m_hWnd, nullptr);
    EXPECT_EQ(plat::TopLevelWindows().size(), before);
    // Has no expectation of its own: it shows that an update without a window simply returns.
    sliders.UpdateSliders();
}

// More biorhythms than the template has rows, or than m_LastValue has
// entries: the rows past either are never written.
TEST_F(DiagnosticWindowsTest, UpdateStopsAtTheTemplatesRowsAndTheHundredEntries)
{
    // The rows expected are the fewer of the template's rows and the biorhythms: 17 for template
    // 111 and 16 for 113 when there are 150, but 5 when there are only 5.
    const struct {
        short templateId;
        int biorhythms;
        int rows;
    } cases[] = {{111, 150, 17}, {113, 150, 16}, {111, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateId);
        TestCharacter baby(c.biorhythms, 70);
        SliderWindow sliders;
        sliders.InitSliderWindow(c.templateId, &baby, nullptr);
        ASSERT_NE(sliders.m_hWnd, nullptr);
        sliders.UpdateSliders();
        // Entries past the last row must still hold -1, the unset value, which shows that the
        // update stopped there.
        for (int i = 0; i < SliderWindow::cMaxSliders; ++i)
            ASSERT_EQ(sliders.m_LastValue[i], i < c.rows ? 70 : -1) << i;
        // The template's number serves as the window number in the key, so slider windows save
        // under the same kind of name as watch windows.
        const std::string key = "Watch Window " + std::to_string(c.templateId) + " Location";
        EXPECT_STREQ(sliders.m_LocationKey, key.c_str());
        // The last row that was filled must also be tied to its own brain: one line down takes it
        // from 70 to 71.
        Scroll(sliders.m_hWnd, c.rows - 1, plat::scroll::LineDown);
        EXPECT_EQ(baby.m_Brains[c.rows - 1].GetVal(), 71);
    }
}

} // namespace
