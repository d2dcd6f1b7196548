// The modal convention, the About and web confirmation dialogs, and the
// name check and name-field filter of the naming dialogs.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Dialogs/AdoptFonts.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/PetDialogs.h"
#include "Platform/System/HelpDocument.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/XTSmartPtr.h"
#include "OptionsFixture.h"
#include "Platform/Draw/Font.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Records/FuzloInfo.h"

namespace {

// Adopt fills two global arrays in step, and they outlive a single test, so TearDown must empty
// them or one test's babies would count as taken names in the next. The other helper, Shown, picks
// one template's entries out of the backend's dialog log.
class DialogFrameTest : public OptionsFixture {
protected:
    void TearDown() override
    {
        // The FuzloInfo objects come from plain new in Adopt and are deleted by hand here. This
        // has to happen before RemoveAll, after which the array no longer leads to them.
        for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(); ++i)
            delete FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
        // The base fixture goes last, after everything this class added on top of it is gone.
        OptionsFixture::TearDown();
    }

    static void Adopt(std::initializer_list<const char*> names)
    {
        // Each name adds one entry to both arrays, so an index means the same baby in either.
        // Adopt({"Ann", "Bob"}) on empty arrays puts Ann at 0 and Bob at 1, the numbers the name
        // check's excluded argument uses.
        for (const char* name : names) {
            FuzloInfo::s_AdoptedPetLoadInfo.Append(LoadInfo(-1, name));
            FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(new FuzloInfo));
        }
    }

    // The dialogs of the log with this template id.
    std::vector<plat::DialogRecord> Shown(int id) const
    {
        // The records are copied, so the result stays usable after the log is cleared.
        std::vector<plat::DialogRecord> shown;
        for (const auto& r : m_Backend->DialogLog())
            if (r.id == id)
                shown.push_back(r);
        return shown;
    }
};

TEST_F(DialogFrameTest, OpenersRefuseWhileADialogIsUpButTheWebQuestionStillAsks)
{
    g_FuzloApp.m_LButtonDown = true; // a click latched before the dialog
    // The starting value is kept because the check below is on the increase, not on an absolute
    // count.
    const int skipBefore = g_DlgGlobals->m_SkipTimerMsg;
    int countInside = 0, skipInside = 0;
    bool latchedInside = true;
    // Runs while the outer About dialog is up, which is the only time the raised count and the
    // dropped click can be seen. The values are copied out and checked after the dialog has ended.
    auto inside = [&](plat::WindowHandle) {
        countInside = g_ShlGlobals->m_interfaceActive;
        skipInside = g_DlgGlobals->m_SkipTimerMsg;
        latchedInside = g_FuzloApp.m_LButtonDown;
        DoAboutDialog();             // refused: nothing opens
        GetWebConfirmationDialog();  // does not refuse
    };
    // The answers are used in order: the first, with its action, goes to the outer About dialog,
    // the second to the web question opened from inside it. The refused About dialog takes none,
    // otherwise the Cancel would go to the wrong dialog.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {inside}});
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdCancel});
    DoAboutDialog();
    EXPECT_EQ(countInside, 1);
    EXPECT_EQ(skipInside, skipBefore + 1) << "the next frame tick draws no frame";
    EXPECT_FALSE(latchedInside) << "a click latched before opening is dropped";
    // About was asked for twice but logged once, so the single record is the outer dialog.
    EXPECT_EQ(Shown(129).size(), 1u);
    EXPECT_EQ(Shown(175).size(), 1u);
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);

    // A warning box counts as a dialog too.
    m_Backend->ClearLogs();
    // The count is raised by hand, with no dialog open, to show that the count alone makes the
    // opener refuse.
    g_ShlGlobals->m_interfaceActive = 1;
    DoAboutDialog();
    EXPECT_TRUE(m_Backend->DialogLog().empty());
    // Put back by hand, since this test raised it. The next check needs to start from 0 to show
    // that a failed opening leaves the count balanced.
    g_ShlGlobals->m_interfaceActive = 0;

    // A missing template: the count still comes back to 0.
    EXPECT_EQ(RunFuzloModalDialog(31999, AboutDlgProc), -1);
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
}

TEST_F(DialogFrameTest, AboutListsTheCreditsAndTheVersionByKeyState)
{
    // The program's credits: 1400, 1401, 1403, 1404 and 1410 to 1413 and
    // 1415; the gaps inside a group are skipped, the missing 1420 ends them.
    const std::vector<std::string> credits = LoadCreditLines();
    // Four lines from 1400 to 1404, four from 1410 to 1413 and 1415 make nine. The assertion stops
    // the test here on a mismatch, because front() and back() must not be called on an empty
    // vector.
    ASSERT_EQ(credits.size(), 9u);
    EXPECT_EQ(credits.front(), "Cubbit");
    EXPECT_EQ(credits.back(), "Thanks to every family who adopted a baby.");

    // The text after "1.00.00" is what the cases tell apart: it is shown with both keys down and
    // cut off otherwise.
    std::snprintf(g_ShlGlobals->m_versionString, sizeof g_ShlGlobals->m_versionString, "1.00.00d7, full");
    struct Case {
        bool ctrl, shift;
        const char* version;
    };
    // Control alone is tried as well, to show that one key of the pair does not bring out the full
    // version.
    for (const Case& c : {Case{false, false, "Version:  1.00.00"}, Case{true, false, "Version:  1.00.00"},
                          Case{true, true, "Version:  1.00.00d7, full"}}) {
        m_Backend->SetKeyDown(plat::vk::Control, c.ctrl);
        m_Backend->SetKeyDown(plat::vk::Shift, c.shift);
        std::vector<std::string> listed;
        std::string version;
        // Reads the list and the version text while the dialog is up, since its controls exist
        // only until it ends.
        auto look = [&](plat::WindowHandle dialog) {
            plat::WindowHandle list = plat::GetDialogItem(dialog, 1078);
            for (int i = 0; i < plat::ListBoxCount(list); ++i)
                listed.push_back(plat::ListBoxText(list, i));
            version = plat::GetDialogItemText(dialog, 165);
        };
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {look}});
        DoAboutDialog();
        EXPECT_EQ(listed, credits);
        EXPECT_EQ(version, c.version) << c.ctrl << c.shift;
    }
    // The last case leaves both keys down, so they are released before another test can read them.
    m_Backend->SetKeyDown(plat::vk::Control, false);
    m_Backend->SetKeyDown(plat::vk::Shift, false);
}

// Two independent rules are checked: the answer is true only for OK, while the remembered setting
// is the opposite of the box however the dialog ends. Ticking the box and pressing Cancel
// therefore answers false and still turns later questions off.
TEST_F(DialogFrameTest, WebConfirmationFollowsTheBoxWhicheverWayItEnds)
{
    struct Case {
        int press; // 0 closes the dialog
        bool ticked;
        bool answer, confirmAfter;
    };
    const Case cases[] = {
        {plat::kIdOk, false, true, true},
        {plat::kIdOk, true, true, false},
        {plat::kIdCancel, true, false, false},
        {plat::kIdCancel, false, false, true},
        {0, true, false, false},
    };
    for (const Case& c : cases) {
        // Starts from the opposite of the expected value, so a dialog that leaves the setting
        // untouched fails in every row.
        g_DlgGlobals->m_confirmWebLaunch = !c.confirmAfter;
        // The first member sets the check box, item 1117, and the second is the button pressed,
        // with 0 closing the dialog instead.
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{{1117, c.ticked}}, c.press});
        EXPECT_EQ(GetWebConfirmationDialog(), c.answer) << c.press << c.ticked;
        EXPECT_EQ(g_DlgGlobals->m_confirmWebLaunch, c.confirmAfter) << c.press << c.ticked;
    }
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
}

TEST_F(DialogFrameTest, ValidatePetNameCleansThenRefusesEmptyUnsafeAndDuplicateNames)
{
    Adopt({"Ann", "Bob"});
    struct Case {
        std::string name;
        // Index of the adopted baby whose own name does not count as taken, or -1 to compare with
        // all of them.
        int excluded;
        bool accepted;
        std::string kept;    // the buffer after the check
        const char* warning; // the start of the warning's text, when refused
    };
    const char* empty = "You need to choose a name that has at least one character.";
    const char* dots = "A name cannot be made of dots alone.";
    const char* unfileable = "A name can have at most 250 characters and no control characters.";
    const char* taken = "You have already given that name to one of your Cubbit.";
    // The excluded index skips one entry, not the whole check: "BOB" with 0 excluded skips Ann at
    // 0 and still meets Bob at 1. "A/n\\n" loses both separators, becomes "Ann" and only then is
    // found to be taken, so cleaning has to come before comparing.
    const Case cases[] = {
        {"Cid", -1, true, "Cid", nullptr},
        {"ann  ", -1, false, "ann", taken},        // trailing blanks go, case is ignored
        {"Ann", 0, true, "Ann", nullptr},          // the excluded baby's own name
        {"BOB", 0, false, "BOB", taken},
        {" Ann", -1, true, " Ann", nullptr},       // a leading blank stays part of the name
        {"Annie", -1, true, "Annie", nullptr},     // only names of equal length match
        {"    ", -1, false, "", empty},
        {"", -1, false, "", empty},
        {"A/n\\n", -1, false, "Ann", taken},       // pasted separators are removed first
        {"..", -1, false, "..", dots},             // would leave the babies' folder
        {"...", -1, false, "...", dots},
        {"Mr..Fluffy", -1, true, "Mr..Fluffy", nullptr}, // dots inside stay in the file's name
        {"x\x01y", -1, false, "x\x01y", unfileable}, // control characters cannot name a file
        {std::string(255, 'z'), -1, false, std::string(255, 'z'), unfileable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name check works on this global buffer in place, so each row loads it first. The row
        // of 255 letters needs room for 256 bytes; a shorter buffer would cut the name and fail
        // the comparison of what is kept.
        std::snprintf(g_PetNameBuffer, sizeof g_PetNameBuffer, "%s", c.name.c_str());
        // Clearing per row lets the number of warnings be compared with exactly one or none.
        m_Backend->ClearLogs();
        EXPECT_EQ(ValidatePetName(nullptr, c.excluded), c.accepted);
        EXPECT_EQ(std::string(g_PetNameBuffer), c.kept);
        const std::vector<plat::MessageBoxRecord>& warnings = m_Backend->MessageBoxLog();
        // Stops before warnings[0] is read from an empty log.
        ASSERT_EQ(warnings.size(), c.warning != nullptr ? 1u : 0u);
        if (c.warning != nullptr) {
            EXPECT_EQ(warnings[0].caption, "Please Choose Another Name");
            // rfind with position 0 can match only at the very start, so this is a prefix test.
            // The warning may go on after the expected words.
            EXPECT_EQ(warnings[0].text.rfind(std::string("Sorry:  ") + c.warning, 0), 0u) << warnings[0].text;
            // The style also carries bits that are not the icon, so these are masked out first.
            EXPECT_EQ(warnings[0].style & plat::mb::IconMask, plat::mb::IconInformation);
        }
    }
}

// A dialog with one edit box (id 10), filtered while it runs.
intptr_t FilteredFieldProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    // Filters the field when the dialog starts and unfilters it on both ways out, so the two tests
    // below run their actions on a filtered field.
    switch (message) {
    case plat::msg::InitDialog: FilterNameField(dialog, 10); return 1;
    case plat::msg::Command:
        // The low word of wParam is the id of the control that sent the command. Notices from edit
        // box 10 arrive here too and must not end the dialog.
        if ((wParam & 0xFFFF) != plat::kIdOk)
            return 0; // the field's own notices
        // OK shares the closing path, so the field is unfiltered whichever way the dialog ends.
        [[fallthrough]];
    case plat::msg::Close:
        // Done before the dialog is ended, while the field still exists to take its own procedure
        // back.
        UnfilterNameField(dialog, 10);
        // OK passes on its own id and closing gives kIdCancel. This value becomes the result of
        // RunModalDialogFrom.
        plat::EndModalDialog(dialog, message == plat::msg::Close ? plat::kIdCancel : intptr_t(wParam & 0xFFFF));
        return 1;
    default: return 0;
    }
}

plat::DialogTemplate NameForm()
{
    plat::DialogTemplate form;
    form.title = "Name";
    form.width = 120;
    form.height = 40;
    form.font = "MS Sans Serif";
    form.points = 8;
    // Id 10 has to match the one FilteredFieldProc and the tests' actions look up.
    form.controls.push_back({static_cast<int>(plat::ControlKind::EditBox), 10, "", 4, 4, 100, 12});
    return form;
}

TEST_F(DialogFrameTest, TheNameFilterSwallowsTypedAndPastedSeparatorsWithABeep)
{
    const plat::DialogTemplate form = NameForm();
    struct Case {
        bool paste;
        std::string input, field;
        int beeps;
    };
    const Case cases[] = {
        {false, "a:b", "ab", 1},
        {true, "a:b", "ab", 1},
        {true, "x\\y/z*?<>|\"&.", "xyz.", 9},
        {false, "Ann Lee", "Ann Lee", 0},
    };
    for (const Case& c : cases) {
        std::string field;
        plat::WindowProc during = nullptr;
        // Enters the text and reads the result within the same action, before OK unfilters the
        // field and the dialog goes away.
        auto act = [&](plat::WindowHandle dialog) {
            during = plat::GetWindowProcedure(plat::GetDialogItem(dialog, 10));
            (c.paste ? plat::PasteIntoControl(10, c.input) : plat::TypeIntoControl(10, c.input))(dialog);
            field = plat::GetDialogItemText(dialog, 10);
        };
        // The backend's count keeps running across the rows, so each row checks the difference.
        const int beepsBefore = m_Backend->BeepCount();
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {act}});
        EXPECT_EQ(plat::RunModalDialogFrom(form, 900, g_ShlGlobals->m_hMainWindow, FilteredFieldProc, 0),
                  plat::kIdOk);
        // Confirms that the filter was really in place during the input, which the last row, with
        // nothing to drop, could not show by its text.
        EXPECT_EQ(during, NameEditFilterProc);
        EXPECT_EQ(field, c.field) << c.input;
        EXPECT_EQ(m_Backend->BeepCount() - beepsBefore, c.beeps) << c.input;
    }
}

TEST_F(DialogFrameTest, UnfilteringGivesTheFieldItsOwnProcedureBack)
{
    const plat::DialogTemplate form = NameForm();
    plat::WindowProc own = nullptr, filtered = nullptr, back = nullptr;
    auto act = [&](plat::WindowHandle dialog) {
        plat::WindowHandle field = plat::GetDialogItem(dialog, 10);
        // InitDialog has already filtered the field, so the filter is taken off first to see the
        // procedure beneath it.
        UnfilterNameField(dialog, 10);
        own = plat::GetWindowProcedure(field);
        FilterNameField(dialog, 10);
        FilterNameField(dialog, 10); // twice: still one filter over the field's own procedure
        filtered = plat::GetWindowProcedure(field);
        // One call has to undo both filterings. If the second had saved the filter itself as the
        // field's own procedure, this would put the filter back and the comparison with own would
        // fail.
        UnfilterNameField(dialog, 10);
        back = plat::GetWindowProcedure(field);
        // Leaves the field filtered, the state in which FilteredFieldProc expects to unfilter it
        // on OK.
        FilterNameField(dialog, 10);
    };
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {act}});
    plat::RunModalDialogFrom(form, 900, g_ShlGlobals->m_hMainWindow, FilteredFieldProc, 0);
    EXPECT_NE(own, nullptr);
    // Without this check, back == own would also hold if the filter had never come off.
    EXPECT_NE(own, NameEditFilterProc);
    EXPECT_EQ(filtered, NameEditFilterProc);
    EXPECT_EQ(back, own);
}

} // namespace

namespace {

TEST(AdoptFontsTest, SmallFaceFollowsTheGuiFontSizeAndTheInstalledFamilies)
{
    struct Case {
        int guiHeight;
        std::vector<std::string> installed;
        bool large;
        const char* face;
    };
    // The sign of the height is ignored, and the rows put the change to large fonts between 12 and
    // 13. Only large fonts look for another face: Arial first, then Small Fonts, then the GUI
    // font's own. The last row has Arial installed but stays at 12, so it is not used.
    const Case cases[] = {
        {-11, {"Arial", "Small Fonts"}, false, "MS Sans Serif"}, // keeps the GUI font's face
        {-16, {"Arial", "Small Fonts"}, true, "Arial"},
        {16, {"Small Fonts"}, true, "Small Fonts"},
        {-13, {"DejaVu Sans", "arial"}, true, "MS Sans Serif"}, // names match exactly
        {-12, {"Arial"}, false, "MS Sans Serif"},
    };
    for (const Case& c : cases) {
        plat::FontSpec gui;
        gui.height = c.guiHeight;
        gui.face = "MS Sans Serif";
        plat::SetDefaultGuiFontSpecForTesting(&gui);
        plat::SetInstalledFontFamiliesForTesting(&c.installed);
        AdoptFonts fonts;
        // Init returns the object it was called on.
        EXPECT_EQ(fonts.Init(), &fonts);
        EXPECT_EQ(fonts.m_LargeFonts, c.large) << c.guiHeight;
        EXPECT_EQ(fonts.m_SmallFace, c.face) << c.guiHeight;
        EXPECT_NE(fonts.m_BigFont, nullptr);
        EXPECT_NE(fonts.m_SmallFont, nullptr);
    }
    // Both overrides point at locals of this test, so they are taken away before those go out of
    // scope.
    plat::SetInstalledFontFamiliesForTesting(nullptr);
    plat::SetDefaultGuiFontSpecForTesting(nullptr);
}

TEST(AdoptFontsTest, FontsAreMadeOnceUntilTheDisplayChanges)
{
    // The GUI font grows after the fonts were made: they are kept until the
    // display changes, then made anew (the small face follows the new size)
    // at every Init.
    const std::vector<std::string> installed = {"Arial"};
    plat::SetInstalledFontFamiliesForTesting(&installed);
    plat::FontSpec gui;
    gui.face = "MS Sans Serif";
    gui.height = -11;
    plat::SetDefaultGuiFontSpecForTesting(&gui);
    AdoptFonts fonts;
    fonts.Init();
    // A height of 16 with Arial installed would choose Arial, so a face that stays the same after
    // the next Init shows that nothing was remade.
    gui.height = -16;
    plat::SetDefaultGuiFontSpecForTesting(&gui);
    fonts.Init();
    EXPECT_EQ(fonts.m_SmallFace, "MS Sans Serif") << "kept";
    fonts.DisplayChanged();
    fonts.Init();
    EXPECT_EQ(fonts.m_SmallFace, "Arial") << "made anew";
    // DisplayChanged is not called again here. The face still follows the size back, which shows
    // that one call affects every later Init.
    gui.height = -11;
    plat::SetDefaultGuiFontSpecForTesting(&gui);
    fonts.Init();
    EXPECT_EQ(fonts.m_SmallFace, "MS Sans Serif") << "the flag stays: made anew again";
    // The fonts have been remade twice by now, and the handle held must be the current one, not
    // one already destroyed.
    EXPECT_TRUE(plat::IsLiveFont(fonts.m_BigFont));
    fonts.ClearFonts();
    EXPECT_EQ(fonts.m_BigFont, nullptr);
    EXPECT_EQ(fonts.m_SmallFont, nullptr);
    plat::SetInstalledFontFamiliesForTesting(nullptr);
    plat::SetDefaultGuiFontSpecForTesting(nullptr);
}

TEST(AdoptFontsTest, EnumerationStopsAtTheWantedFamily)
{
    const std::vector<std::string> installed = {"Arial"};
    plat::SetInstalledFontFamiliesForTesting(&installed);
    const char* arial = "Arial";
    const char* other = "Small Fonts";
    // The callback returns 0 on the wanted family, which ends the enumeration and becomes its
    // result. The name to compare with travels as the intptr_t argument, so the string has to
    // outlive the call.
    EXPECT_EQ(plat::EnumerateFontFamilies("arial", AdoptFonts::CheckIfFontInSystem, intptr_t(arial)), 0);
    // Nothing matches, so nothing stops the enumeration and the result stays 1.
    EXPECT_EQ(plat::EnumerateFontFamilies("Small Fonts", AdoptFonts::CheckIfFontInSystem, intptr_t(other)), 1);
    // Goes back to the system's own families, which the last check needs.
    plat::SetInstalledFontFamiliesForTesting(nullptr);
    // Real fontconfig: a family that no system has is not found.
    EXPECT_EQ(plat::EnumerateFontFamilies("No Such Family 7", AdoptFonts::CheckIfFontInSystem, intptr_t(other)), 1);
}

} // namespace

namespace {

using OrderingTest = DialogFrameTest;

TEST_F(OrderingTest, TheOrderingDialogAloneEndsAfterOkCloseOrExit)
{
    struct Case {
        int press; // 0 closes the window
        int32_t result;
    };
    // OK goes on to the next entry, which cannot open: the last result
    // stands. Closing counts as Next.
    for (const Case& c : {Case{plat::kIdOk, 1}, Case{0, 10001}, Case{plat::kIdCancel, 2}}) {
        // Each press gets a fresh log, so the size check below means one dialog per run.
        m_Backend->ClearLogs();
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, c.press});
        EXPECT_EQ(DoIntroExitDialogs(3, true, false), c.result) << c.press;
        ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
        EXPECT_EQ(m_Backend->DialogLog()[0].id, 2000);
        EXPECT_EQ(m_Backend->DialogLog()[0].title, "How To Order");
        EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    }
    // Another mode names no dialog: nothing opens.
    m_Backend->ClearLogs();
    // The result is the same 10001 as for a closed window, so only the empty log shows that no
    // dialog opened.
    EXPECT_EQ(DoIntroExitDialogs(1, false, false), 10001);
    EXPECT_TRUE(m_Backend->DialogLog().empty());
}

TEST_F(OrderingTest, HelpOpensTheOrderingKeywordAndTheCountIsHeld)
{
    // Static so that the observer can use it without a capture; a lambda that captures nothing
    // converts to a plain function pointer. It keeps its contents if the test is repeated in one
    // process, hence the clear.
    static std::vector<uint32_t> s_Help;
    s_Help.clear();
    SetHelpCallObserverForTesting([](uint32_t command) { s_Help.push_back(command); });
    int countInside = 0;
    auto inside = [&](plat::WindowHandle dialog) {
        countInside = g_ShlGlobals->m_interfaceActive;
        // ClickControl makes an action, which is run at once on this dialog. The click on button 9
        // thus comes after the count is read and while the dialog is still up.
        plat::ClickControl(9)(dialog);
    };
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {inside}});
    m_Backend->QueueMessageBoxAnswer(plat::kIdOk); // the help file is not installed here
    DoIntroExitDialogs(3, true, false);
    // Removed before the assertions, so a failing ASSERT cannot leave the observer installed for
    // later tests.
    SetHelpCallObserverForTesting(nullptr);
    EXPECT_EQ(countInside, 1);
    ASSERT_FALSE(s_Help.empty());
    EXPECT_EQ(s_Help[0], plat::help::Key);
}

TEST_F(OrderingTest, ASequenceDialogThatCannotOpenGivesWayToTheStringsNumber)
{
    // String 1004 reads "2000": a dialog 1004 does not exist, so the runner
    // shows dialog 2000 in its place, each with a skipped frame.
    const int skip = g_DlgGlobals->m_SkipTimerMsg;
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    EXPECT_EQ(RunSequenceDialog(plat::ProgramModule(), 1004, nullptr, SequenceDlgProc, 0), 1);
    // Two frames are skipped for one visible dialog: one for the failed try at 1004 and one for
    // 2000.
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, skip + 2);
    // The failed try leaves no record, so the only entry is the replacement.
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].id, 2000);
    EXPECT_EQ(RunSequenceDialog(plat::ProgramModule(), 31998, nullptr, SequenceDlgProc, 0), -1);
}

} // namespace
