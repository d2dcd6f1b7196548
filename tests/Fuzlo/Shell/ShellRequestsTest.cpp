/*
 * Checks the path of a shell request from the moment it is queued to its effect. Queuing goes
 * through DoNextFrame or a sprite's click handler, and HandleShlRequests then carries out what
 * waits, so most tests queue, handle and then read the logs. The headless backend records the
 * dialogs, message boxes, menus and opened links, and plays back answers that must be queued
 * before the step that asks for them. Popup requests also leave state in g_ShlGlobals (point,
 * owner-drawn flag, showing flag, waiting paint can), and the tests follow when each part is set
 * and reset. The last two tests call GoToWeb directly for its failure messages and its
 * confirmation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Dialogs/PetDialogs.h"
#include "Foundation/FuzloNew.h"
#include "Foundation/WarnErr.h"
#include "Items/Sprite_PCan.h"
#include "Items/Sprite_Pict.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/Widgets/FileDialog.h"
#include "RequestsFixture.h"
#include "World/PetModule.h"
#include "World/Sprite_Adpt.h"

namespace {

using Requests = ShellRequestsTest;

// The list has room for one request from the start, so a second Push replaces the first instead of
// growing the list: Help gives way to Birth, and after the Clear, Photo gives way to OnHisOwn with
// pet 1.
TEST_F(Requests, OnlyTheLastRequestOfAFrameWaitsAndPushingAllocatesNothing)
{
    FuzloApp::CommandList list;
    EXPECT_EQ(list.GetN(), 0);
    EXPECT_EQ(list.GetCapacity(), 1);
    // Taken after the list is built, so that storage obtained by its construction is not counted
    // against the pushes.
    const unsigned long long before = FuzloAllocationCount();
    list.Push(ShellRequest(eShlRequest_Help));
    list.Push(ShellRequest(eShlRequest_Birth, 2));
    list.Clear();
    list.Push(ShellRequest(eShlRequest_Photo));
    list.Push(ShellRequest(eShlRequest_OnHisOwn, 1));
    EXPECT_EQ(FuzloAllocationCount(), before);
    ASSERT_EQ(list.GetN(), 1);
    EXPECT_EQ(list.Get(0).GetKind(), eShlRequest_OnHisOwn);
    EXPECT_EQ(list.Get(0).GetPetID(), 1);
    // A copy is sized by what the source holds and not by its capacity: one request gives capacity
    // 1, while the copy of an empty list has 0, although a freshly made list starts with 1.
    const FuzloApp::CommandList copy(list);
    EXPECT_EQ(copy.GetCapacity(), copy.GetN());
    const FuzloApp::CommandList empty;
    const FuzloApp::CommandList emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetCapacity(), 0);

    // Through the application: the second request of a frame is the one
    // carried out.
    Headless().ClearLogs();
    // Both requests are queued before anything is handled, so the pledge takes the place of the
    // unadopted baby and its dialog, 2012, is the only one logged.
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_UnadoptedBaby)).DoNextFrame(ShellRequest(eShlRequest_Pledge));
    g_FuzloApp.HandleShlRequests();
    ASSERT_EQ(Headless().DialogLog().size(), 1u);
    EXPECT_EQ(Headless().DialogLog()[0].id, 2012);
    EXPECT_EQ(g_FuzloApp.m_CommandList.GetN(), 0);
}

TEST_F(Requests, EachKindReachesItsHandler)
{
    Sprite_Adpt door;
    g_Adpt = &door;
    // With the confirmation on, a link would first ask through a dialog, and kinds 1 to 3 would no
    // longer match their rows, which expect an opened link and no dialog.
    g_DlgGlobals->m_confirmWebLaunch = false;
    const struct {
        int32_t kind;
        const char* reached;   // the stand-in's name; null: none
        size_t opened;         // requests to the open service
        int dialog = 0;        // the dialog shown, if any
    } cases[] = {
        {0, "DoHelpThing", 0},
        {1, nullptr, 1},
        {2, nullptr, 1},
        {3, nullptr, 1},
        // The certificate with no candidate asks nothing (the adoption
        // centre's tests run it with candidates).
        {4, nullptr, 0},
        {5, nullptr, 0},
        {6, nullptr, 0, 2013},
        {7, nullptr, 0, 2011},
        {8, nullptr, 0, 2012},
        {14, nullptr, 0, 188},
        // No adopted baby 0 grows up: nothing shows.
        {15, nullptr, 0},
        {17, nullptr, 0},
        {-1, nullptr, 0},
    };
    // The logs are emptied on each pass, so the calls, dialogs and opened links compared below
    // belong to one kind alone. The kind is streamed into each failure message because the rows
    // share the same checks.
    for (const auto& c : cases) {
        StandInCallLog().clear();
        Headless().ClearShellOpenLog();
        Headless().ClearLogs();
        // The notice's Quit would end the program: the scripted user says OK.
        Headless().QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
        g_FuzloApp.DoNextFrame(ShellRequest(static_cast<EShlRequest>(c.kind), 0));
        g_FuzloApp.HandleShlRequests();
        // An empty log counts as 0, which is also the default of the dialog column, so a row
        // without a dialog number demands that none was shown.
        EXPECT_EQ(Headless().DialogLog().empty() ? 0 : Headless().DialogLog()[0].id, c.dialog) << c.kind;
        EXPECT_EQ(Calls(), c.reached != nullptr ? std::vector<std::string>{c.reached} : std::vector<std::string>{})
            << c.kind;
        EXPECT_EQ(Headless().ShellOpenLog().size(), c.opened) << c.kind;
    }
    // The three links, and no door: nothing.
    Headless().ClearShellOpenLog();
    // Each link is handled before the next is queued; with all three queued first, only the last
    // would be left to open.
    for (int kind = 1; kind <= 3; ++kind) {
        g_FuzloApp.DoNextFrame(ShellRequest(static_cast<EShlRequest>(kind)));
        g_FuzloApp.HandleShlRequests();
    }
    ASSERT_EQ(Headless().ShellOpenLog().size(), 3u);
    const std::string folder = g_ShlGlobals->m_programFolder;
    EXPECT_EQ(Headless().ShellOpenLog()[0].file, folder + "\\Resource\\Online\\qzxnews.url");
    EXPECT_EQ(Headless().ShellOpenLog()[1].file, folder + "\\Resource\\Online\\qzxadopt.url");
    EXPECT_EQ(Headless().ShellOpenLog()[2].file, folder + "\\Resource\\Online\\qzxtoys.url");
    g_Adpt = nullptr;
    StandInCallLog().clear();
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_AdoptCertificate));
    g_FuzloApp.HandleShlRequests();
    EXPECT_TRUE(Calls().empty());
}

// The box opens after frame 2 and lasts eight ticks, so frames go on being run from inside it. The
// help asked for in frame 4 must have been carried out by frame 5, while the box is still up, and
// not wait until it closes. Frame 12 ends the run, past the 2 + 8 = 10 frames that the box
// accounts for.
TEST_F(Requests, ARequestOfAFrameInsideAMessageBoxRunsAtTheEndOfThatTick)
{
    // Frame 2 asks for a warning, shown after the frame; the box stays up
    // for eight ticks, and frame 4, inside it, asks for the help.
    int frames = 0;
    bool helpSeenInsideTheBox = false;
    GameFrameStandInForTesting asking([&] {
        ++frames;
        if (frames == 2)
            WarnErr::WarningMessage(eErrBadFrame, 5500, 5501);
        if (frames == 4)
            g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_Help));
        if (frames == 5)
            helpSeenInsideTheBox = StandInCallLog().size() == 1 && g_ShlGlobals->m_interfaceActive > 0;
        if (frames == 12)
            g_FuzloApp.SetWantToQuit();
    });
    g_FuzloApp.m_PetModule = new PetModule;
    Headless().QueueMessageBoxAnswer(plat::kIdOk, 8 * c_FramePeriodMs);
    g_FuzloApp.Run();
    EXPECT_TRUE(helpSeenInsideTheBox);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"DoHelpThing"}));
    // The warning, then the help's: no help document is installed here.
    ASSERT_EQ(Headless().MessageBoxLog().size(), 2u);
    const auto& boxes = Headless().MessageBoxLog();
    // Found by its text and not by its place in the log, since the help's box is raised while the
    // warning's is still open.
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const plat::MessageBoxRecord& box) {
                                return box.text.find("cubbit.hlp) was not found") != std::string::npos;
                            }),
              1);
    XApex::ClearError();
}

TEST_F(Requests, APictureFrameDeletedBeforeItsTurnIsSkipped)
{
    auto frame = std::make_unique<Sprite_Pict>();
    frame->RunClicksClicked();
    // The click has already queued a request for this frame, so the sprite is destroyed between
    // queuing and handling. The handler has to notice that it is gone and show no chooser.
    frame.reset();
    g_FuzloApp.HandleShlRequests();
    EXPECT_TRUE(Calls().empty());

    EXPECT_TRUE(Headless().DialogLog().empty());

    // A frame still there gets the picture chooser.
    Sprite_Pict kept;
    kept.RunClicksClicked();
    g_FuzloApp.HandleShlRequests();
    ASSERT_EQ(Headless().DialogLog().size(), 1u);
    EXPECT_EQ(Headless().DialogLog()[0].id, plat::kOpenFileDialogId);
}

TEST_F(Requests, PopupKindsGoToTheirTracking)
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.m_stageOrigin = XPoint(7, 9);
    // Kind 13 queued with the owner-drawn flag: the scrolling menu.
    plat::MenuHandle menu = plat::CreateMenuPopup();
    plat::AppendMenuEntry(menu, plat::mf::String, 21010, "Kitchen");
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_PopupMenu, XPoint(30, 40), menu, true));
    // The flag is already set here, before the request is handled: queuing a popup stores its
    // details in the globals at once.
    EXPECT_TRUE(shl.m_popupOwnerDrawn);
    g_FuzloApp.HandleShlRequests();
    // An owner-drawn popup bypasses the system's menu, so the menu log stays empty and WinMenu has
    // a window instead.
    EXPECT_TRUE(Headless().MenuLog().empty());
    ASSERT_NE(WinMenu::self()->GetWindow(), nullptr);
    // The point and the flag are given back as soon as the menu is up, whereas m_popupMenuShowing
    // lasts until EndMenu.
    EXPECT_EQ(shl.m_popupPoint.x, 0);
    EXPECT_EQ(shl.m_popupPoint.y, 0);
    EXPECT_FALSE(shl.m_popupOwnerDrawn);
    // The popup shows until its menu ends.
    EXPECT_TRUE(shl.m_popupMenuShowing);
    WinMenu::self()->EndMenu(WinMenu::self()->GetWindow());
    EXPECT_FALSE(shl.m_popupMenuShowing);
    plat::DestroyMenuObject(menu);

    // Kind 12: the first submenu, the system's way.
    plat::MenuHandle bar = plat::CreateMenuPopup();
    plat::MenuHandle sub = plat::CreateMenuPopup();
    plat::AppendMenuEntry(sub, plat::mf::String, 20024, "About");
    plat::AppendMenuEntry(bar, plat::mf::Popup, reinterpret_cast<uintptr_t>(sub), "Help");
    StandInCallLog().clear();
    Headless().ClearLogs();
    // The request carries the outer menu, but what shows is the submenu inside it: the log lists
    // "About" and not "Help".
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_PopupSubMenu, XPoint(1, 2), bar, false));
    g_FuzloApp.HandleShlRequests();
    EXPECT_TRUE(Calls().empty());
    ASSERT_EQ(Headless().MenuLog().size(), 1u);
    EXPECT_EQ(Headless().MenuLog()[0].items, (std::vector<std::string>{"About"}));
    EXPECT_EQ(Headless().MenuLog()[0].owner, shl.mHwndCurrent);
    // Unlike the scrolling menu, this one is over by the time HandleShlRequests returns, so no
    // EndMenu is needed to lower the flag.
    EXPECT_FALSE(shl.m_popupMenuShowing);
    plat::DestroyMenuObject(menu);
    plat::DestroyMenuObject(bar);
}

TEST_F(Requests, APaintCanShowsItsColoursAndTheChoiceReachesIt)
{
    CShlGlobals& shl = *g_ShlGlobals;
    Sprite_PCan can;
    // The menu's anchor: the can's right edge less 3, its middle.
    can.SetDrawRect(XRect(40, 60, 103, 100));
    can.RunClicksClicked();
    // From the rectangle above: 103 - 3 = 100 across, and (60 + 100) / 2 = 80 down.
    EXPECT_EQ(shl.m_popupPoint, XPoint(100, 80));
    // The colour comes back later as a plain command number that names no can, so the can that
    // asked is remembered here.
    EXPECT_EQ(shl.m_pendingPaintCan.Get(), &can);
    EXPECT_FALSE(shl.m_popupOwnerDrawn);
    // Queued before the request is handled, because the menu takes its answer while it is being
    // shown. The offset from the first colour command is the colour's index, here 5.
    Headless().QueueMenuChoice(Sprite_PCan::cFirstColorCommand + 5);
    g_FuzloApp.HandleShlRequests();
    ASSERT_EQ(Headless().MenuLog().size(), 1u);
    EXPECT_EQ(Headless().MenuLog()[0].items.size(), size_t(Sprite_PCan::cNumColors));
    // The choice takes effect only once the waiting messages are dispatched, so the colour cannot
    // be checked straight after HandleShlRequests.
    DispatchWaiting();
    EXPECT_EQ(can.GetColor(), 5);
    EXPECT_EQ(shl.m_pendingPaintCan.Get(), nullptr);
    EXPECT_FALSE(shl.m_popupMenuShowing);
    // A second colour without a new menu does nothing.
    StandInCallLog().clear();
    // The first choice used up the waiting can, so this command finds none: it still counts as
    // handled, but the colour stays 5 and does not become 7.
    EXPECT_TRUE(g_FuzloApp.DoWM_COMMAND(shl.m_hMainWindow, Sprite_PCan::cFirstColorCommand + 7, 0));
    EXPECT_EQ(can.GetColor(), 5);
    EXPECT_TRUE(Calls().empty());

    // A can deleted while its menu was asked for: the colour reaches nobody.
    auto gone = std::make_unique<Sprite_PCan>();
    gone->RunClicksClicked();
    gone.reset();
    // The globals' pointer to the can empties itself when the can is destroyed, before any request
    // is handled.
    EXPECT_EQ(shl.m_pendingPaintCan.Get(), nullptr);
    EXPECT_TRUE(g_FuzloApp.DoWM_COMMAND(shl.m_hMainWindow, Sprite_PCan::cFirstColorCommand + 1, 0));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Requests, APopupWhoseMenuWasDestroyedShowsNothingAndResetsThePopupState)
{
    CShlGlobals& shl = *g_ShlGlobals;
    for (EShlRequest kind : {eShlRequest_PopupMenu, eShlRequest_PopupSubMenu}) {
        plat::MenuHandle menu = plat::CreateMenuPopup();
        plat::AppendMenuEntry(menu, plat::mf::String, 21010, "Kitchen");
        // The point is not zero, so that finding x at 0 afterwards shows a real reset, even though
        // no menu could be shown.
        g_FuzloApp.DoNextFrame(ShellRequest(kind, XPoint(5, 6), menu, false));
        plat::DestroyMenuObject(menu);
        g_FuzloApp.HandleShlRequests();
        EXPECT_TRUE(Headless().MenuLog().empty()) << kind;
        EXPECT_EQ(shl.m_popupPoint.x, 0) << kind;
        EXPECT_FALSE(shl.m_popupMenuShowing) << kind;
    }
}

TEST_F(Requests, ClicksAreIgnoredOnlyWhileAPopupShows)
{
    // A frame module that sees the left button entry of each frame.
    std::vector<bool> seen;
    // Adds one entry for each frame run, so the length of the list also tells how many frames
    // there were.
    GameFrameStandInForTesting seeing([&seen] { seen.push_back(g_ShlGlobals->m_leftButtonHistory[0]); });
    g_FuzloApp.m_PetModule = new PetModule;
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    // The paint can's menu has been shown and dismissed: clicks count again.
    Sprite_PCan can;
    can.RunClicksClicked();
    g_FuzloApp.HandleShlRequests();
    FuzloWndProc(shell, plat::msg::LeftButtonDown, 0, 0);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_TRUE(g_FuzloApp.m_LButtonDown);
    FuzloWndProc(shell, plat::msg::LeftButtonUp, 0, 0);
    // While a popup shows: the click is not latched and no frame sees one.
    g_ShlGlobals->m_popupMenuShowing = true;
    // Latched by hand to get past the window procedure: the frame itself must also hide a held
    // button while a popup shows. This gives the second entry, false.
    g_FuzloApp.m_LButtonDown = true;
    g_FuzloApp.DoWM_TIMER();
    // Lowered again so that the next press is a test of the window procedure alone, which must
    // leave the latch down.
    g_FuzloApp.m_LButtonDown = false;
    FuzloWndProc(shell, plat::msg::LeftButtonDown, 0, 0);
    EXPECT_FALSE(g_FuzloApp.m_LButtonDown);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(Requests, WebLinkFailuresAreReportedByTheirCode)
{
    g_DlgGlobals->m_confirmWebLaunch = false;
    const std::string path = std::string(g_ShlGlobals->m_programFolder) + "\\Resource\\Online\\qzxnews.url";
    const struct {
        intptr_t result;
        const char* text;   // part of the message; null: no message
    } cases[] = {
        {plat::se::Success, nullptr},
        {plat::se::FileNotFound, "The requested URL file ("},
        {plat::se::PathNotFound, "The requested URL file ("},
        {plat::se::OutOfMemory, "not enough memory or system resources"},
        {plat::se::AssociationIncomplete, "xdg-open, could not be run or found no program to open the page with"},
        {plat::se::NoAssociation, "xdg-open, could not be run or found no program to open the page with"},
        {plat::se::Failed, "could not launch your Web Browser"},
        {plat::se::DllNotFound, "could not launch your Web Browser"},
        {0, "could not launch your Web Browser"},
    };
    // Results with no wording of their own, 0 among them, fall back to the message about the
    // browser, while a missing file and a missing path share one text.
    for (const auto& c : cases) {
        Headless().ClearLogs();
        Headless().SetShellOpenResult(c.result);
        g_FuzloApp.GoToWeb(7852);
        if (c.text == nullptr) {
            EXPECT_TRUE(Headless().MessageBoxLog().empty()) << c.result;
            continue;
        }
        ASSERT_EQ(Headless().MessageBoxLog().size(), 1u) << c.result;
        const plat::MessageBoxRecord& box = Headless().MessageBoxLog()[0];
        EXPECT_EQ(box.caption, "Error Accessing Web Site");
        // A find from the back limited to position 0 can match only at the very start, so this
        // checks that the message begins with these words.
        EXPECT_EQ(box.text.rfind("Could not access the Cubbit Web site", 0), 0u) << box.text;
        EXPECT_NE(box.text.find(c.text), std::string::npos) << box.text;
        // The message must name the whole path of the link file, in brackets.
        if (c.result == plat::se::FileNotFound) {
            EXPECT_NE(box.text.find("(" + path + ")"), std::string::npos) << box.text;
        }
        XApex::ClearError();
    }
}

TEST_F(Requests, WebLaunchConfirmation)
{
    // On and refused: nothing opened, nothing reported.
    g_DlgGlobals->m_confirmWebLaunch = true;
    Headless().ClearLogs();
    Headless().QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdCancel});
    // The open service is set to fail, so that a launch made in spite of the refusal would show up
    // as a message box as well as in the open log.
    Headless().SetShellOpenResult(plat::se::Failed);
    g_FuzloApp.GoToWeb(7853);
    EXPECT_TRUE(Headless().ShellOpenLog().empty());
    EXPECT_TRUE(Headless().MessageBoxLog().empty());
    ASSERT_EQ(Headless().DialogLog().size(), 1u);
    EXPECT_EQ(Headless().DialogLog()[0].id, 175);
    // Refusing one launch leaves the setting on, so the next link asks again.
    EXPECT_TRUE(g_DlgGlobals->m_confirmWebLaunch);
    // Off: no question.
    Headless().ClearLogs();
    Headless().SetShellOpenResult(plat::se::Success);
    g_DlgGlobals->m_confirmWebLaunch = false;
    g_FuzloApp.GoToWeb(7853);
    EXPECT_TRUE(Headless().DialogLog().empty());
    EXPECT_EQ(Headless().ShellOpenLog().size(), 1u);
}

} // namespace
