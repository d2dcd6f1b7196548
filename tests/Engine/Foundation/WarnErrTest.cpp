/*
 * Drives the WarnErr message functions against a headless backend that logs message boxes and
 * dialogs instead of showing them and hands back queued answers. A test sets the global state
 * those functions read (the XApex error and its parameter strings, flags on g_FuzloApp, the shell
 * and dialog globals), makes the call, then checks the return value, the log and what became of
 * the error. Two negative results recur: -1 means nothing was shown, -2 that the message was put
 * off until a later EngineErrorMessage or EngineWarningWithShutoff call. Because the state is
 * global, the fixture resets much of it around each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloNew.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Platform/Backend.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "support/TestSandbox.h"

namespace {

// Joins the Windows message box bits for task modal (0x2000) and topmost (0x40000). The error
// boxes are expected to carry both, with or without the stop icon 0x10, while SmartMessageBox
// passes on just the style it was given.
constexpr uint32_t cTaskModalTopMost = 0x42000;

class WarnErrTest : public ::testing::Test {
protected:
    // The frame flag, the command list and the error code outlive a test, so leftovers are cleared
    // here; a stale request would upset the tests that expect GetN() to be 0 or 1. m_InitState is
    // not reset, so a test that changes it must put it back to 0 itself.
    void SetUp() override
    {
        backend = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        g_FuzloApp.m_InDrawFrame = false;
        g_FuzloApp.m_CommandList.Clear();
        XApex::theirError = eErrNone;
    }
    void TearDown() override
    {
        // One test has already deleted the globals in its body when this runs, so two
        // DeleteGlobals calls in a row have to be harmless.
        DeleteGlobals();
        g_FuzloApp.m_InDrawFrame = false;
        g_FuzloApp.m_CommandList.Clear();
    }

    // Needs at least one logged box, since back() on an empty log is undefined. Tests that expect
    // silence check MessageBoxLog().empty() instead.
    const plat::MessageBoxRecord& LastBox() const { return backend->MessageBoxLog().back(); }

    // Members are built before SetUp runs, so the sandbox is already in place when NewGlobals is
    // called.
    TestSandbox sandbox{"warnerr"};
    plat::HeadlessBackend* backend = nullptr;
};

// Expected text for eErrBmpInvalid with the file name filled in. The "Sorry:  " in front belongs
// to the frame string the caller picks by number, so tests add it themselves.
std::string ErrorText65(const char* file)
{
    return std::string("You can not use the file ") + file + " because it is not a valid BMP bitmap";
}

} // namespace

TEST_F(WarnErrTest, CantRunShowsTheOutOfMemoryTextWithTheAskedSize)
{
    // The failed request is just a way to fill XApex: it leaves the error code and the asked size
    // behind, and CantRunMessage builds its text from them. Half of SIZE_MAX is more than can be
    // granted, and the expected text uses the same expression, so the test holds for any pointer
    // width.
    try {
        FuzloNew(SIZE_MAX / 2);
    } catch (ErrorType) {
    }
    EXPECT_EQ(WarnErr::CantRunMessage(), plat::kIdOk);
    ASSERT_EQ(backend->MessageBoxLog().size(), 1u);
    EXPECT_EQ(LastBox().caption, "Cubbit Error");
    EXPECT_EQ(LastBox().text, "Sorry, Cubbit could not run because of the following error:  Out Of Memory\n\r\n\r"
                              "Trying to allocate " + std::to_string(SIZE_MAX / 2) +
                              " bytes. This could be caused by lack of hard disk space.");
    EXPECT_EQ(LastBox().style, 0x40010u | cTaskModalTopMost);
    // Showing the message uses the error up: the code moves from theirError to lastClearedError,
    // so the same error is not reported twice.
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_EQ(XApex::lastClearedError, eErrOutOfMemory);
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, 1);
}

TEST_F(WarnErrTest, NothingIsShownWithoutTheShellSettings)
{
    DeleteGlobals();
    XApex::theirError = eErrBadFrame;
    // Without the globals the call gives up before it touches the error. The code stays pending,
    // unlike after a box was shown, when theirError is back at eErrNone.
    EXPECT_EQ(WarnErr::DoErrorMessage(5500, 5501, 0), -1);
    EXPECT_TRUE(backend->MessageBoxLog().empty());
    EXPECT_EQ(XApex::theirError, eErrBadFrame);
}

TEST_F(WarnErrTest, WarningOutsideAFrameShowsAtOnceWithTheStopIcon)
{
    // Starts with the button held down to check that showing a box resets the flag.
    g_FuzloApp.m_LButtonDown = true;
    // The first string number selects the caption and the second the sentence around the error
    // text: 5549 gives "Error loading BMP" here, while 5500 with the same 5513 gives "Cubbit
    // Error" in a later test. No answer is queued, and the backend then replies OK.
    EXPECT_EQ(WarnErr::WarningMessageString(eErrBmpInvalid, "dog.bmp", 5549, 5513), plat::kIdOk);
    EXPECT_EQ(LastBox().caption, "Error loading BMP");
    EXPECT_EQ(LastBox().text, "Sorry:  " + ErrorText65("dog.bmp"));
    EXPECT_EQ(LastBox().style, 0x10u | cTaskModalTopMost);
    EXPECT_FALSE(g_FuzloApp.m_LButtonDown);
    EXPECT_EQ(g_FuzloApp.m_CommandList.GetN(), 0);
}

TEST_F(WarnErrTest, WarningDuringAFrameIsDeferredAndShownLaterWithoutIcon)
{
    g_FuzloApp.m_InDrawFrame = true;
    // Inside a frame nothing may pop up, so the call stores the error, queues a request and
    // returns -2. The second call overwrites the first one's code and parameter, which is why only
    // frame 12 and not cat.bmp turns up later.
    EXPECT_EQ(WarnErr::WarningMessageString(eErrBmpInvalid, "cat.bmp", 5549, 5513), -2);
    EXPECT_EQ(WarnErr::WarningMessageNumber(eErrBadFrame, 12, 5500, 5513), -2);
    EXPECT_TRUE(backend->MessageBoxLog().empty());
    // One pending request: the second replaced the first.
    ASSERT_EQ(g_FuzloApp.m_CommandList.GetN(), 1);
    EXPECT_EQ(g_FuzloApp.m_CommandList.Get(0).GetKind(), eShlRequest_EngineError);
    EXPECT_EQ(XApex::theirError, eErrBadFrame);

    g_FuzloApp.m_InDrawFrame = false;
    // Stands in for the handling of the queued request. The text is built now from the stored
    // error, and the style lacks the 0x10 that the immediate warning has.
    EXPECT_EQ(WarnErr::EngineErrorMessage(), plat::kIdOk);
    ASSERT_EQ(backend->MessageBoxLog().size(), 1u);
    EXPECT_EQ(LastBox().style, cTaskModalTopMost);
    EXPECT_NE(LastBox().text.find("Frame = 12."), std::string::npos);
    EXPECT_EQ(XApex::theirError, eErrNone);
}

TEST_F(WarnErrTest, ScreenSaverSilencesEveryMessage)
{
    // Sets one flag per round, m_inScreenSaver in round 0 and m_screenSaverMode in round 1, with
    // the other one false. That way each flag is shown to be enough to silence the calls by
    // itself.
    for (int mode = 0; mode < 2; ++mode) {
        g_ShlGlobals->m_inScreenSaver = mode == 0;
        g_SSvGlobals->m_screenSaverMode = mode == 1;
        bool show = true;
        EXPECT_EQ(WarnErr::WarningMessage(eErrBadFrame, 5500, 5501), -1);
        EXPECT_EQ(WarnErr::CantRunMessage(), -1);
        EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrTwoMothers, 5543, 5544, &show, 0, nullptr, nullptr, 0), -1);
        EXPECT_EQ(WarnErr::EngineWarningWithShutoff(0), -1);
        EXPECT_EQ(WarnErr::SmartMessageBox(nullptr, 5522, 5521, 0), -1);
        // Being silenced must not count as the user switching the warning off, so it can still
        // appear once the screen saver has ended.
        EXPECT_TRUE(show);
    }
    EXPECT_TRUE(backend->MessageBoxLog().empty());
    EXPECT_TRUE(backend->DialogLog().empty());
}

TEST_F(WarnErrTest, SwitchedOffWarningReturnsAtOnceAndLeavesNoError)
{
    bool show = false;
    // A switched-off warning still passes through the error state: the code is set and cleared
    // again, so it ends up in lastClearedError while theirError stays free for the next error.
    EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrTwoMothers, 5543, 5544, &show, 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_EQ(XApex::lastClearedError, eErrTwoMothers);
    EXPECT_TRUE(backend->DialogLog().empty());
}

TEST_F(WarnErrTest, TickingDontShowAndPressingOkSilencesTheWarningForGood)
{
    // A reference to the real setting and not a local copy, so the test also proves that the tick
    // reaches the stored option.
    bool& show = g_DlgGlobals->m_warnAboutPerformance;
    ASSERT_TRUE(show);
    // The answer pairs control states with the button pressed: 1105 is the "don't show" check box,
    // set to ticked, and the dialog is closed with OK. Control 1106, read below, holds the
    // message.
    backend->QueueDialogAnswer(plat::DialogAnswer{{{1105, true}}, plat::kIdOk});
    EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrTwoMothers, 5543, 5544, &show, 0, nullptr, nullptr, 0), plat::kIdOk);
    EXPECT_FALSE(show);
    ASSERT_EQ(backend->DialogLog().size(), 1u);
    const plat::DialogRecord& shown = backend->DialogLog()[0];
    EXPECT_EQ(shown.title, "Program Performance Warning");
    // Calling rfind with position 0 can match at the start only, so a result of 0 means the
    // message begins with this text; what follows is left open.
    EXPECT_EQ(shown.texts.at(1106).rfind("Possible Poor Program Performance:  Playing with two Mothers", 0), 0u);
    EXPECT_EQ(shown.visibleButtons, std::vector<int>{plat::kIdOk});
    EXPECT_TRUE(shown.topMost);

    // Switched off now: the next one is not shown.
    EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrTwoMothers, 5543, 5544, &show, 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(backend->DialogLog().size(), 1u);
}

TEST_F(WarnErrTest, WarningDialogAnswersFollowTheStyle)
{
    // The dialog reports Yes and No, and under OkCancel these are turned into OK and Cancel. For
    // example, OkCancel with kIdYes pressed gives kIdOk, and the Yes button is labelled "OK". A
    // tick alone does not switch the warning off: pressing No with the box ticked leaves it on,
    // while closing a ticked YesNo dialog returns kIdNo and does switch it off.
    struct Case {
        uint32_t style;
        bool tick;
        int press;          // 0 closes the window
        int result;
        bool switchAfter;
        std::vector<int> buttons;
        const char* yesLabel;
    } cases[] = {
        {plat::mb::YesNo, true, plat::kIdNo, plat::kIdNo, true, {6, 7}, "YES"},
        {plat::mb::YesNo, false, plat::kIdYes, plat::kIdYes, true, {6, 7}, "YES"},
        {plat::mb::YesNo, true, 0, plat::kIdNo, false, {6, 7}, "YES"},
        {plat::mb::OkCancel, false, plat::kIdYes, plat::kIdOk, true, {6, 7}, "OK"},
        {plat::mb::OkCancel, true, plat::kIdNo, plat::kIdCancel, true, {6, 7}, "OK"},
        {plat::mb::OkCancel, false, 0, plat::kIdCancel, true, {6, 7}, "OK"},
        {plat::mb::Ok, false, plat::kIdCancel, plat::kIdCancel, true, {1}, "YES"},
    };
    // The log is emptied for each case, so a size of 1 and index 0 refer to this case's dialog.
    // The style and press printed on failure tell which row went wrong.
    for (const Case& c : cases) {
        backend->ClearLogs();
        bool show = true;
        backend->QueueDialogAnswer(plat::DialogAnswer{{{1105, c.tick}}, c.press});
        int result = WarnErr::WarningMessageWithShutoff(eErrConfirmCleanUp, 5568, 5540, &show, c.style, nullptr,
            nullptr, 0);
        EXPECT_EQ(result, c.result) << "style " << c.style << " press " << c.press;
        EXPECT_EQ(show, c.switchAfter) << "style " << c.style << " press " << c.press;
        ASSERT_EQ(backend->DialogLog().size(), 1u);
        EXPECT_EQ(backend->DialogLog()[0].visibleButtons, c.buttons);
        // Control 6 is the Yes button. Its label is checked even under the Ok style, where it is
        // hidden and keeps "YES".
        EXPECT_EQ(backend->DialogLog()[0].texts.at(6), c.yesLabel);
    }
}

TEST_F(WarnErrTest, DialogFitsItsMessageAndMovesTheButtons)
{
    // Returns a copy of the record, because the next call clears the log and a reference into it
    // would then dangle. at(0) throws if no dialog was shown.
    auto show = [&](const std::string& text) {
        backend->ClearLogs();
        bool on = true;
        backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
        WarnErr::WarningMessageWithShutoff(eErrBreedMissingOriginal, 5530, 5540, &on, 0, text.c_str(), "Pip", 0);
        return backend->DialogLog().at(0);
    };
    plat::DialogRecord shortOne = show("x");
    plat::DialogRecord longOne = show(std::string(3000, 'w'));
    int shortHeight = shortOne.window.bottom - shortOne.window.top;
    int longHeight = longOne.window.bottom - longOne.window.top;
    // 142 dialog units of static text hold 11 lines of 6 by 13 pixels; a
    // message of 40 lines makes the dialog taller and moves the buttons down.
    EXPECT_LT(shortHeight, 232 + plat::kCaptionHeight);
    EXPECT_GT(longHeight, 232 + plat::kCaptionHeight);
    EXPECT_GT(longOne.controls.at(1).top, shortOne.controls.at(1).top);
    // Button and check box have to move by exactly the amount the dialog grew; otherwise the space
    // below the message would change with its length.
    EXPECT_EQ(longOne.controls.at(1).top - shortOne.controls.at(1).top, longHeight - shortHeight);
    EXPECT_EQ(longOne.controls.at(1105).top - shortOne.controls.at(1105).top, longHeight - shortHeight);
    // The check box stays below the message.
    EXPECT_GT(longOne.controls.at(1105).top, longOne.controls.at(1106).bottom);
}

TEST_F(WarnErrTest, DeferredWarningShowsOkOnlyAfterTheFrame)
{
    // This flag must live until the put-off warning has been dealt with, since the flag is looked
    // at again when the dialog is due.
    bool show = true;
    g_FuzloApp.m_InDrawFrame = true;
    // YesNo is asked for, but the caller gets -2 at once and so never learns of a later choice.
    // The dialog shown after the frame therefore offers just OK.
    EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrConfirmCleanUp, 5568, 5540, &show, plat::mb::YesNo, nullptr,
                  nullptr, 0),
        -2);
    ASSERT_EQ(g_FuzloApp.m_CommandList.GetN(), 1);
    EXPECT_EQ(g_FuzloApp.m_CommandList.Get(0).GetKind(), eShlRequest_EngineWarning);
    EXPECT_TRUE(backend->DialogLog().empty());
    g_FuzloApp.m_InDrawFrame = false;
    backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    EXPECT_EQ(WarnErr::EngineWarningWithShutoff(0), plat::kIdOk);
    EXPECT_EQ(backend->DialogLog().at(0).visibleButtons, std::vector<int>{plat::kIdOk});
    EXPECT_EQ(backend->DialogLog().at(0).title, "Confirm");
}

TEST_F(WarnErrTest, AWarningDuringStartUpWaitsForTheFirstFrameWithItsOwnText)
{
    bool show = true;
    // An m_InitState of 1 defers a warning just as an open frame does, although m_InDrawFrame is
    // false; with 2 the queued warning can be shown.
    g_FuzloApp.m_InitState = 1;
    EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrConfirmCleanUp, 5568, 5540, &show, 0, nullptr, nullptr, 0),
              -2);
    EXPECT_TRUE(backend->DialogLog().empty());
    ASSERT_EQ(g_FuzloApp.m_CommandList.GetN(), 1);
    EXPECT_EQ(g_FuzloApp.m_CommandList.Get(0).GetKind(), eShlRequest_EngineWarning);
    // What is reported meanwhile does not change the warning's text.
    std::snprintf(XApex::theirErrorParamString1, XApex::cParamStringSize, "-1");
    // Both parameter strings are overwritten, so a text put together only at display time would
    // contain "-1" or "other". Finding "Clean Up Voda" shows that the message was fixed when the
    // warning was raised.
    std::snprintf(XApex::theirErrorParamString2, XApex::cParamStringSize, "other");
    g_FuzloApp.m_InitState = 2;
    backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    EXPECT_EQ(WarnErr::EngineWarningWithShutoff(0), plat::kIdOk);
    ASSERT_EQ(backend->DialogLog().size(), 1u);
    EXPECT_EQ(backend->DialogLog()[0].title, "Confirm");
    EXPECT_NE(backend->DialogLog()[0].texts.at(1106).find("Clean Up Voda"), std::string::npos);
    g_FuzloApp.m_InitState = 0;
}

// Two warnings put off during start-up (no speech recogniser, then no sound
// device) both show when the one request comes, oldest first; one switched
// off meanwhile does not.
TEST_F(WarnErrTest, WarningsPutOffDuringStartUpAllShowInTurn)
{
    bool showFirst = true;
    bool showSecond = true;
    bool showThird = true;
    g_FuzloApp.m_InitState = 1;
    EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrConfirmCleanUp, 5568, 5540, &showFirst, 0, nullptr, nullptr, 0),
        -2);
    EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrTwoMothers, 5543, 5544, &showSecond, 0, nullptr, nullptr, 0),
        -2);
    EXPECT_EQ(WarnErr::WarningMessageWithShutoff(eErrTwoMothers, 5543, 5544, &showThird, 0, nullptr, nullptr, 0),
        -2);
    // Three warnings share one request, yet none of them is lost. This differs from the message
    // box warnings, where a second one replaces the first.
    ASSERT_EQ(g_FuzloApp.m_CommandList.GetN(), 1);
    // Changed after the warning was queued, so the flag has to be read at display time for the
    // third warning to drop out.
    showThird = false;
    g_FuzloApp.m_InitState = 2;
    // One answer for each dialog expected; the third warning gets none because it must not open.
    backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    EXPECT_EQ(WarnErr::EngineWarningWithShutoff(0), plat::kIdOk);
    ASSERT_EQ(backend->DialogLog().size(), 2u);
    EXPECT_EQ(backend->DialogLog()[0].title, "Confirm");
    EXPECT_NE(backend->DialogLog()[0].texts.at(1106).find("Clean Up Voda"), std::string::npos);
    EXPECT_NE(backend->DialogLog()[1].title, "Confirm");
    // OK was pressed without a tick, so the flag is unchanged.
    EXPECT_TRUE(showFirst);
    g_FuzloApp.m_InitState = 0;
}

TEST_F(WarnErrTest, OverlongParametersAreCutNotOverflowed)
{
    // At 5000 characters each parameter is far longer than the finished message may be. The result
    // must stay below 1024 characters and still start with the normal text, so the cut falls in
    // the parameter and not in the wording before it.
    std::string huge(5000, 'p');
    EXPECT_EQ(WarnErr::WarningMessageString2(eErrBreedMissingOriginal, huge.c_str(), huge.c_str(), 5530, 5531),
        plat::kIdOk);
    EXPECT_LT(LastBox().text.size(), 1024u);
    EXPECT_EQ(LastBox().text.rfind("A Breed file is missing or damaged. This file (pppp", 0), 0u);

    bool show = true;
    backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    WarnErr::WarningMessageWithShutoff(eErrBreedMissingOriginal, 5530, 5531, &show, 0, huge.c_str(), nullptr, 0);
    EXPECT_LT(backend->DialogLog().back().texts.at(1106).size(), 1024u);
}

TEST_F(WarnErrTest, SmartMessageBoxFormatsItsArgumentsAndLeavesTheErrorAlone)
{
    // Sets an error beforehand to show that this function neither reports nor clears it. That is
    // why the test calls ClearError itself at the end.
    XApex::theirError = eErrBadFrame;
    backend->QueueMessageBoxAnswer(plat::kIdNo);
    // The extra arguments fill the text's places in order: "Pip" becomes the new name and "Pop"
    // the one copied from. The style comes back as plain YesNo, without the modal and topmost
    // bits.
    EXPECT_EQ(WarnErr::SmartMessageBox(nullptr, 5599 + 52, 5541, plat::mb::YesNo, "Pip", "Pop"), plat::kIdNo);
    EXPECT_EQ(LastBox().caption, "Copy Adopted Cubbit");
    EXPECT_EQ(LastBox().text.rfind("You are about to create a new Cubbit named Pip by copying your Cubbit named Pop", 0), 0u);
    EXPECT_EQ(LastBox().style, plat::mb::YesNo);
    EXPECT_EQ(XApex::theirError, eErrBadFrame);
    XApex::ClearError();
}

TEST_F(WarnErrTest, NullTextsShowTheNumberOrNothingInTheirPlace)
{
    // The warning dialog without texts puts the number in the first place.
    bool show = true;
    backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    WarnErr::WarningMessageWithShutoff(eErrBadFrame, 5500, 5513, &show, 0, nullptr, nullptr, 7);
    EXPECT_EQ(backend->DialogLog().back().texts.at(1106),
              "Sorry:  Bad Frame #\n\r\n\rFrame = 7.  This may be caused by low memory or lack of hard disk space.");
    EXPECT_EQ(backend->DialogLog().back().title, "Cubbit Error");
    // The message boxes take a missing text as empty.
    WarnErr::WarningMessageString(eErrBmpInvalid, nullptr, 5549, 5513);
    EXPECT_EQ(LastBox().text, "Sorry:  " + ErrorText65(""));
    WarnErr::WarningMessageString2(eErrFileNotFound, nullptr, nullptr, 5500, 5513);
    // The box text keeps its "\n\r\n\r" breaks and double spaces. CurrentErrorLine, tested below,
    // turns each such run into one space, giving "File Not Found File = " on a single line.
    EXPECT_EQ(LastBox().text, "Sorry:  File Not Found\n\r\n\rFile = .  The file is missing or cannot be read.");
}

// The texts of the errors that end a start, from the program's strings, as
// the standard error shows them (one line, the parameters filled in).
TEST_F(WarnErrTest, ErrorTextsComeFromTheProgramsStrings)
{
    const struct {
        ErrorType code;
        const char* param;
        const char* line;
    } cases[] = {
        {eErrFileNotFound, "\\Art\\Palette.bmp",
         "File Not Found File = \\Art\\Palette.bmp. The file is missing or cannot be read."},
        {eErrDataCorruption, "\\Resource\\CubbitRez.dll", "Data Corruption File = \\Resource\\CubbitRez.dll"},
        {eErrIncompatibleVersion, "x.dll", "Incompatible Version Number / Data Corruption File = x.dll"},
        {eErrTooFewColors, nullptr, "You must have your system set to 256 or more colors to run Cubbit."},
        {eErrScreenTooSmall, nullptr,
         "You must have your system set to 800x600 or greater screen resolution to run Cubbit."},
        {eErrExecutableRenamed, "/opt/Cubbit2",
         "The Cubbit executable file has been renamed to /opt/Cubbit2 The Cubbit program MUST be named "
         "'Cubbit.exe' in order to run correctly. Please rename the program to 'Cubbit.exe'."},
        {eErrDisplayChanged, nullptr,
         "Cubbit cannot accept a change in the screen resolution. Cubbit will now exit. It will work correctly "
         "with your new settings when you restart Cubbit."},
        {eErrCantSave, "registry.dat", "Can't save registry.dat: cannot write the settings folder: ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        XApex::theirError = c.code;
        // Both strings are set for each row, because a text could otherwise pick up a parameter
        // left by the row before. A null param stands for a text that needs none and is stored as
        // empty.
        SafeStringCopy(XApex::theirErrorParamString1, c.param != nullptr ? c.param : "", XApex::cParamStringSize);
        XApex::theirErrorParamString2[0] = '\0';
        EXPECT_EQ(WarnErr::CurrentErrorLine(), c.line);
    }
    XApex::ClearError();
}

TEST_F(WarnErrTest, CantRunAlsoWritesOneLineToStandardError)
{
    // Sets the error state directly rather than provoking a failure. The 9 in the expected line is
    // the numeric value of this code.
    XApex::theirError = eErrDataCorruption;
    SafeStringCopy(XApex::theirErrorParamString1, "\\Resource\\CubbitRez.dll", XApex::cParamStringSize);
    ::testing::internal::CaptureStderr();
    // Has to run between starting and ending the capture. The line on standard error comes in
    // addition to the box, which is checked last.
    WarnErr::CantRunMessage();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Cubbit: could not run (error 9): Data Corruption File = \\Resource\\CubbitRez.dll\n");
    EXPECT_EQ(LastBox().caption, "Cubbit Error");
}
