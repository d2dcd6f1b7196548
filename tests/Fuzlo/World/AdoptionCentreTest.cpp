// The adoption centre: its buttons, the breed popup and the candidates made
// from it, the warnings, the breed pictures and the adoption certificate.
// The centre runs on the starter art; the breeds are the fixture modules.

#include "support/SavedBabies.h"
#include "RoomArtFixture.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Characters/PetSprite.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Objects/SessionID.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"
#include "Speech/VoiceRec.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Door.h"
#include "fixtures/BreedLog.h"

namespace fs = std::filesystem;

// The fixture breed's log, one entry per pet (a pet brought to life again
// starts its entry afresh).
BreedLog* FixtureBreedLog(const PetSprite* pet)
{
    // The lookup creates an empty log the first time a pet is asked for, so the result is not
    // null. Map nodes do not move, so a pointer handed out stays good while logs for other pets
    // are added. The key is only the address: a later pet at the same address gets the same entry.
    static std::map<const PetSprite*, BreedLog> s_Logs;
    return &s_Logs[pet];
}

namespace {

// The tests only read from these two folders. Whatever a test needs is copied into the sandbox's
// program folder first, so a run leaves the sources as they were.
const fs::path cBreeds = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "adoption";
const fs::path cStarterArt = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Art" / "Sprites";

// A real centre whose sound call is replaced by a note of the index asked for. Tests read m_Played
// to tell a button that fired from one that was only pressed or released, and no sound has to be
// loaded or played.
class RecordingCentre : public Sprite_Adpt {
public:
    // The handle returned is a default-constructed one, so code that starts a sound through this
    // call gets no playing sound back.
    DxSHandle PlaySoundIndex(int index, bool, int, int, int) const override
    {
        m_Played.push_back(index);
        return DxSHandle();
    }
    // Mutable because the overridden call is const. Indices are kept in the order played and add
    // up until a test clears them.
    mutable std::vector<int> m_Played;
};

// Integer midpoint of a rectangle: edges 400 and 410 give 405, and an odd sum is cut to a whole
// pixel. For a button of more than a pixel or two, the point lies well inside its edges.
XPoint CentreOf(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A pointer position that must lie outside the centre's buttons. If new art put a button here, the
// "outside" steps of the click tests would press it.
const XPoint cNowhere(300, 20);

// Each test builds its centre with MakeCentre, drives it with pointer frames, and then reads three
// kinds of result: the sounds noted by the centre, the requests left in the shell's command list,
// and the dialogs logged by the headless backend. The command list, the scripted certificate
// answers and the list of saved files are globals, so they are emptied around each test.
class AdoptionCentreTest : public RoomArtTest {
protected:
    // A fresh world with its hand, for the next case of a table.
    void NewWorld()
    {
        // The hand belongs to the world just built, so it has to be made after BuildWorld and made
        // again for each new world.
        BuildWorld();
        testsupport::MakeHandAndEmptySprite();
    }

    void SetUp() override
    {
        // The backend is installed before the base set-up, which therefore already runs on it. The
        // pointer is kept so that tests can read and clear its logs.
        m_Backend = &plat::InstallHeadlessBackend();
        RoomArtTest::SetUp();
        // The centre and its door need their own art besides what the base set-up provides.
        // Overwriting lets the copy succeed even if files of the same name are already in the
        // sandbox.
        for (const char* folder : {"Adpt", "Door"})
            fs::copy(cStarterArt / folder, m_Sandbox.Program() / "Art" / "Sprites" / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        testsupport::SavedBabyFiles().clear();
        SetNameAndAdoptAnswersForTesting({});
        g_FuzloApp.m_CommandList.Clear();
    }

    // The adopted records are freed and g_Adpt is cleared before the base tear-down, so neither
    // refers to objects of a world that is already gone.
    void TearDown() override
    {
        // The adopted tables own their records.
        FuzloInfo::DeallocateFuzloInfoArray();
        g_Adpt = nullptr;
        SetNameAndAdoptAnswersForTesting({});
        g_FuzloApp.m_CommandList.Clear();
        RoomArtTest::TearDown();
    }

    // The fixture breeds, copied into the personalities folder (once: a
    // module in use is never overwritten) and catalogued in this order:
    // Kitten, Ghost, Climber, Bare.
    void InstallBreeds()
    {
        const fs::path dir = m_Sandbox.Program() / "Resource" / "Personalities";
        fs::create_directories(dir);
        for (const char* name : cBreedNames) {
            const fs::path file = dir / (std::string(name) + ".pers");
            if (!fs::exists(file))
                fs::copy_file(cBreeds / file.filename(), file);
        }
        // The three module files give four catalogue entries. Their order matters to the tests: a
        // popup command is 3000 plus the index in the catalogue, so Kitten is 3000, Ghost 3001,
        // Climber 3002 and Bare 3003.
        CatalogueBreeds();
    }

    static void CatalogueBreeds()
    {
        for (const char* name : cBreedNames) {
            // The path starts with a backslash and is relative to the program folder. The
            // missing-breed warning prints paths in this same form.
            const std::string path = std::string("\\Resource\\Personalities\\") + name + ".pers";
            XDownload::GetLoadInfoFromDLL(DownloadInfo::GetPersonalityInfo(), eLoadType_Personality, path.c_str());
        }
        // The count is exact, so the catalogue has to be empty on entry; a test that catalogues
        // the breeds twice calls RemoveAll in between. A failure here ends only this helper, and
        // the calling test goes on.
        ASSERT_EQ(DownloadInfo::GetPersonalityInfo().GetSize(), 4);
    }

    static constexpr const char* cBreedNames[] = {"Kitten", "Climber", "Bare"};

    // Gives a centre that is ready for clicks: initialised under a new session ID, placed in the
    // current area, and published through g_Adpt.
    RecordingCentre* MakeCentre()
    {
        auto* centre = new RecordingCentre;
        centre->InitAdpt(GetNewSessionID(1000));
        g_Oberon.MoveZuraToHere(*centre, -1);
        g_Adpt = centre;
        // One frame with the pointer away from the buttons, so that a test's first press is a new
        // press and not the rest of an earlier one.
        Rest(cNowhere);
        return centre;
    }

    // A click on the button: down in one frame, up in the next.
    void ClickButton(Sprite_Adpt& centre, int button)
    {
        // The pointer is brought over the button before it goes down, because a press that begins
        // outside does not arm the button. The closing Rest is the release that makes it fire.
        const XPoint p = CentreOf(centre.GetButtonRect(button));
        Rest(p);
        Frame(p, true);
        Rest(p);
    }

    // The world manager's share of a popup choice.
    static int Choose(uint32_t command)
    {
        // The returned number tells whether the world took the command (1 when it did). The
        // message result is required by the call but is not looked at.
        intptr_t result = 0;
        return g_Oberon.HandleWindozMessage(nullptr, plat::msg::Command, command, 0, result);
    }

    // The captions of the warnings shown (message boxes and dialogs).
    std::vector<std::string> DialogTitles() const
    {
        // Message boxes are listed before dialogs, whichever was shown first. Both logs grow until
        // ClearLogs, so a test that loops over cases has to clear them for each case.
        std::vector<std::string> out;
        for (const plat::MessageBoxRecord& b : m_Backend->MessageBoxLog())
            out.push_back(b.caption);
        for (const plat::DialogRecord& d : m_Backend->DialogLog())
            out.push_back(d.title);
        return out;
    }

    // Looks for a part of the text in message boxes and in every control of the logged dialogs.
    // Captions are not searched; DialogTitles gives those.
    bool AnyDialogSays(const std::string& text) const
    {
        for (const plat::MessageBoxRecord& b : m_Backend->MessageBoxLog())
            if (b.text.find(text) != std::string::npos)
                return true;
        for (const plat::DialogRecord& d : m_Backend->DialogLog())
            for (const auto& [id, t] : d.texts)
                if (t.find(text) != std::string::npos)
                    return true;
        return false;
    }

    // Looks at the oldest request without taking it out, and gives null when none waits. The
    // pointer leads into the list itself, so it must not be kept across a Clear or a handled
    // request.
    static const ShellRequest* Pending()
    {
        return g_FuzloApp.m_CommandList.GetN() > 0 ? &g_FuzloApp.m_CommandList.Get(0) : nullptr;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
};

TEST_F(AdoptionCentreTest, InitShowsFrameTwoWithItsButtonsAndTheDoorInItsSlot)
{
    RecordingCentre* centre = MakeCentre();
    Filmstrip* strip = centre->GetFilmstrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(centre->GetClassID(), 200);
    EXPECT_EQ(strip->GetCurIndex(), 2);
    EXPECT_EQ(centre->GetDrawRect(), strip->GetBounds(2));
    EXPECT_EQ(centre->GetAddY(), -40000);
    EXPECT_FALSE(centre->GetGrabable());
    EXPECT_EQ(centre->GetHostOpen(), eOpen_Clicks);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(centre->GetButtonRect(i), strip->GetBounds(centre->GetButtIndex(i))) << i;
    // Buttons and icons are found by strip comments whose last letter counts from A: button 2 is
    // "ButtC" and icon 1 is "IconB".
    EXPECT_EQ(centre->GetButtIndex(2), strip->GetCommentIndex("ButtC"));
    EXPECT_EQ(centre->GetIconRect(1), strip->GetBounds("IconB"));
    // There are two icons, 0 and 1. An index on either side of that range gives -1 rather than a
    // frame.
    EXPECT_EQ(centre->GetIconIndex(2), -1);
    EXPECT_EQ(centre->GetIconIndex(-1), -1);
    for (Filmstrip* icon : {centre->GetIconCatF(), centre->GetIconCatM(), centre->GetIconDogF(), centre->GetIconDogM()})
        EXPECT_NE(icon, nullptr);
    Sprite_Door* door = centre->GetDoor();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetInHostZura(), centre);
    EXPECT_EQ(centre->GetHostContents().GetSize(), 1);
    EXPECT_EQ(centre->GetHostContents()[0], door);
    EXPECT_NE(door->GetSessionID(), centre->GetSessionID());
    // "DoorA" is the frame of the shut door, so a new centre starts with its door closed.
    EXPECT_EQ(door->GetDrawRect(), door->GetFilmstrip()->GetBounds("DoorA"));
    EXPECT_TRUE(door->HasLockGroup());
    EXPECT_GE(door->GetLastLockFrame() - door->GetFirstLockFrame(), 2) << "the lock sounds as it moves";
}

TEST_F(AdoptionCentreTest, TheCentreAndItsDoorMoveTogether)
{
    RecordingCentre* centre = MakeCentre();
    const XRect button = centre->GetButtonRect(0);
    const XRect door = centre->GetDoor()->GetDrawRect();
    centre->SetDrawPoint(XPoint(centre->GetDrawPoint().x + 30, centre->GetDrawPoint().y + 10));
    // The button and door rectangles are compared only after this call. The expected values are
    // the rectangles noted before the move, shifted by the same (30, 10).
    centre->FixRects(true);
    EXPECT_EQ(centre->GetButtonRect(0), XRect(button).Offset(XPoint(30, 10)));
    EXPECT_EQ(centre->GetDoor()->GetDrawRect(), XRect(door).Offset(XPoint(30, 10)));
}

TEST_F(AdoptionCentreTest, AButtonFiresOnlyForAPressAndReleaseInsideIt)
{
    // Tag 0 fires by making itself current and asking for the popup.
    struct Step {
        int dx; // 0 inside the button, 1 outside every button
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool fires;
        std::vector<int> depths; // the button's depth after each step
    };
    // What counts is where the press began. In "out and back" the button is armed by the first
    // step, rises when the pointer leaves (depth 0), sinks again on return (depth 1) and fires on
    // release. In "out-in" the press began outside, so the button stays at depth 0 even while the
    // pointer is over it.
    const std::vector<Case> cases = {
        {"in-in", {{0, true}, {0, false}}, true, {1, 0}},
        {"out-in", {{1, true}, {0, true}, {0, false}}, false, {0, 0, 0}},
        {"in-out", {{0, true}, {1, true}, {1, false}}, false, {1, 0, 0}},
        {"out and back", {{0, true}, {1, true}, {0, true}, {0, false}}, true, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fired button leaves its tag current and may leave a request queued. A new world and an
        // emptied command list keep one case from deciding the next.
        NewWorld();
        g_FuzloApp.m_CommandList.Clear();
        RecordingCentre* centre = MakeCentre();
        const XPoint in = CentreOf(centre->GetButtonRect(0));
        // The pointer starts where the first step presses, so the press happens there instead of
        // looking like a drag from somewhere else.
        Rest(c.steps[0].dx == 0 ? in : cNowhere);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            Frame(c.steps[i].dx == 0 ? in : cNowhere, c.steps[i].down);
            EXPECT_EQ(centre->GetButtonDepth(0), c.depths[i]) << "step " << i;
        }
        EXPECT_EQ(centre->GetCurrentTag() == 0, c.fires);
        EXPECT_EQ(Pending() != nullptr && Pending()->GetKind() == eShlRequest_PopupMenu, c.fires);
        // Fired or not, the button must end idle, or the next press would start from a stale
        // state. The sound is played once on firing and not at all otherwise.
        EXPECT_EQ(centre->GetButtonState(0), Sprite_Adpt::cIdle);
        EXPECT_EQ(centre->m_Played, c.fires ? std::vector<int>{0} : std::vector<int>{});
    }
}

TEST_F(AdoptionCentreTest, AHeldButtonIsReleasedSilentlyWhileThePlayerHoldsASprite)
{
    RecordingCentre* centre = MakeCentre();
    TestZura* held = Make("held", XRect(400, 400, 410, 410), m_Room);
    const XPoint in = CentreOf(centre->GetButtonRect(0));
    Rest(in);
    Frame(in, true);
    ASSERT_EQ(centre->GetButtonDepth(0), 1);
    ZuraSprite::SetUserGrab(held);
    // The click code is run directly, with no frame in between, so the reset seen below comes from
    // the grab alone.
    centre->RunClicks();
    EXPECT_EQ(centre->GetButtonState(0), Sprite_Adpt::cIdle);
    EXPECT_EQ(centre->GetButtonDepth(0), 0);
    // The grab is shared by all sprites and has to be let go before the next frame. The release
    // that follows is over the button, which shows that the cancelled press cannot fire any more.
    ZuraSprite::SetUserGrab(nullptr);
    Rest(in);
    EXPECT_EQ(centre->GetCurrentTag(), -1);
    EXPECT_TRUE(centre->m_Played.empty());
}

TEST_F(AdoptionCentreTest, TheAdoptNowFlagFiresAdoptNow)
{
    RecordingCentre* centre = MakeCentre();
    // The flag stands in for a click on Adopt Now and is used up by the next frame. With no
    // candidate out, the result is a warning and its sound, and no certificate is requested.
    g_DlgGlobals->m_adoptNow = true;
    Rest(cNowhere);
    EXPECT_FALSE(g_DlgGlobals->m_adoptNow);
    EXPECT_EQ(DialogTitles(), std::vector<std::string>{"No Cubbit to Adopt!"});
    EXPECT_TRUE(AnyDialogSays("A Cubbit needs to be out before you can adopt it."));
    EXPECT_EQ(centre->m_Played, std::vector<int>{0});
    EXPECT_EQ(Pending(), nullptr);
}

TEST_F(AdoptionCentreTest, ThePopupListsTheCatalogueWithPicturesAndAChoiceFillsTheTag)
{
    InstallBreeds();
    RecordingCentre* centre = MakeCentre();
    centre->LoadFuzloBMPs();
    // There is one slot for each catalogue entry, even where no picture could be loaded, so slot k
    // always belongs to popup command 3000 + k.
    ASSERT_EQ(centre->GetNumBreedBMPs(), 4);
    EXPECT_NE(centre->GetBreedBMP(0), nullptr) << "Kitten's picture";
    EXPECT_EQ(centre->GetBreedBMP(2), nullptr) << "Climber's string 1002 climbs out of its folder";
    EXPECT_EQ(centre->GetBreedBMP(3), nullptr) << "Bare has no picture";

    ClickButton(*centre, 1);
    EXPECT_EQ(centre->GetCurrentTag(), 1);
    // The hold lasts from opening the popup until a choice or a dismissal. An item's ID is built
    // from its place in the catalogue, so a rescan while the menu is open could make the same ID
    // mean another breed.
    EXPECT_TRUE(DirSpyTask::IsDownloadPersonalitiesHeld());
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->GetKind(), eShlRequest_PopupMenu);
    EXPECT_TRUE(g_ShlGlobals->m_popupOwnerDrawn);
    plat::MenuHandle menu = g_ShlGlobals->GetPopupMenu();
    ASSERT_EQ(plat::MenuItemCount(menu), 4);
    const char* names[] = {"Kitten Cat", "Ghost", "Climber", "Bare"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(plat::GetMenuItemIdAt(menu, k), 3000 + k);
        EXPECT_EQ(plat::GetMenuEntryText(menu, static_cast<uint32_t>(k), plat::mf::ByPosition), names[k]);
        plat::MenuEntryInfo info;
        // The picture travels in the item's check-mark bitmap. An entry without a picture has null
        // there, which the comparison below also accepts.
        info.mask = plat::mim::CheckMarks;
        ASSERT_TRUE(plat::GetMenuEntryInfo(menu, static_cast<uint32_t>(k), true, info));
        EXPECT_EQ(info.checkedBitmap, centre->GetBreedBMP(k)) << k;
    }

    // The world manager hands the choice to the centre.
    EXPECT_EQ(Choose(3000), 1);
    EXPECT_FALSE(DirSpyTask::IsDownloadPersonalitiesHeld());
    EXPECT_EQ(centre->GetCurrentTag(), -1);
    // Button 1 made tag 1 current, so the candidate goes into slot 1 and slot 0 stays empty. The
    // choice also clears the current tag.
    PetSprite* pet = centre->GetCandidate(1);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(centre->GetCandidate(0), nullptr);
    EXPECT_STREQ(pet->GetSName(), "Kitten");
    EXPECT_EQ(pet->GetInHostArea(), m_Room);
    const BreedLog& log = *FixtureBreedLog(pet);
    EXPECT_FALSE(log.initHidden);
    ASSERT_EQ(log.layered.size(), 1u);
    EXPECT_EQ(log.layered[0].action, 600);
    EXPECT_EQ(log.layered[0].layer, 1);
    EXPECT_EQ(log.layered[0].priority, 2);
    EXPECT_NE(pet->GetLoadFlag() & eLoadFlag_DontSave, 0u);
    EXPECT_FALSE(pet->GetSaveOkay()) << "a candidate is never saved";
    EXPECT_EQ(g_ShlGlobals->m_comeOutStartTick, g_ShlGlobals->m_frameTick);
    // The breed is a cat; a new record is female.
    EXPECT_EQ(&pet->GetAdptIcon(), centre->GetIconCatF());
    pet->GetFuzloInfo()->m_IsFemale = false;
    // The icon is worked out at each call from the record, so a changed sex shows at once and
    // nothing has to be refreshed.
    EXPECT_EQ(&pet->GetAdptIcon(), centre->GetIconCatM());
    pet->GetFuzloInfo()->m_IsFemale = true;
    EXPECT_EQ(&pet->GetAdptIcon(), centre->GetIconCatF());

    // With no tag current the range is only consumed.
    EXPECT_EQ(Choose(3001), 1);
    EXPECT_EQ(centre->GetCandidate(0), nullptr);
}

TEST_F(AdoptionCentreTest, CommandsOutsideTheCatalogueOrWithoutATagDoNothing)
{
    InstallBreeds();
    RecordingCentre* centre = MakeCentre();
    EXPECT_FALSE(centre->LoadFuzlo(3000, true, true)) << "no current tag";
    // With four breeds the valid commands are 3000 to 3003. The list tries the first one past the
    // end, the last of the 3000 block, the one just below it, and a negative number.
    for (int command : {3004, 3999, 2999, -1}) {
        ASSERT_TRUE(centre->PickLoadFuzlo());
        // The hold is taken by hand, as an open popup would have done. Even a rejected command
        // must give it back and clear the current tag, or the watcher would stay stopped.
        DirSpyTask::LockDownloadPersonalities();
        EXPECT_FALSE(centre->LoadFuzlo(command, true, true)) << command;
        EXPECT_EQ(centre->GetCurrentTag(), -1);
        EXPECT_FALSE(DirSpyTask::IsDownloadPersonalitiesHeld());
    }
    EXPECT_EQ(centre->GetCandidate(0), nullptr);
    EXPECT_TRUE(DialogTitles().empty());
}

TEST_F(AdoptionCentreTest, AMissingBreedWarnsBySourceOnlyWhenShownAndWarned)
{
    InstallBreeds();
    // A breed added later whose module is gone.
    LoadInfo gone = DownloadInfo::GetPersonalityInfo()[3];
    std::snprintf(gone.itsDLLName, sizeof gone.itsDLLName, "%s", "\\Resource\\Personalities\\Gone.pers");
    std::snprintf(gone.itsName, sizeof gone.itsName, "%s", "Gone");
    std::snprintf(gone.itsBreedName, sizeof gone.itsBreedName, "%s", "Gone");
    gone.itsFlags = 0;
    // Appended as the fifth entry, index 4, so command 3004 asks for it.
    DownloadInfo::GetPersonalityInfo().Append(gone);
    RecordingCentre* centre = MakeCentre();
    // A module that cannot be opened leaves its popup item without a picture.
    centre->LoadFuzloBMPs();
    EXPECT_NE(centre->GetBreedBMP(0), nullptr);
    EXPECT_EQ(centre->GetBreedBMP(4), nullptr);
    struct Case {
        int command;
        bool show;
        bool warn;
        const char* says; // null: no warning
    };
    // Both switches must be on for a warning. The first two cases differ only in the breed, and so
    // in which explanation is given; the last two turn off one switch each and expect silence.
    const Case cases[] = {
        {3001, true, true, "It came with your original Cubbit product"},
        {3004, true, true, "It was added to Cubbit after your original installation"},
        {3001, false, true, nullptr},
        {3004, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_Backend->ClearLogs();
        // Every failed load clears the current tag, so each case has to pick one again.
        ASSERT_TRUE(centre->PickLoadFuzlo());
        EXPECT_FALSE(centre->LoadFuzlo(c.command, c.show, c.warn));
        EXPECT_EQ(centre->GetCurrentTag(), -1);
        EXPECT_EQ(centre->GetCandidate(0), nullptr);
        if (c.says == nullptr) {
            EXPECT_TRUE(DialogTitles().empty());
            continue;
        }
        EXPECT_EQ(DialogTitles(), std::vector<std::string>{"Error Accessing Breed File"});
        EXPECT_TRUE(AnyDialogSays(c.says));
        EXPECT_TRUE(AnyDialogSays("A Breed file is missing or damaged. This file ("));
        if (c.command == 3004) {
            EXPECT_TRUE(AnyDialogSays("\\Resource\\Personalities\\Gone.pers or GoneX) is needed to bring Gone out"));
        }
    }
}

TEST_F(AdoptionCentreTest, ABusyTagWarnsUnlessSilencedAndAdoptNowAsksForTheCertificate)
{
    InstallBreeds();
    RecordingCentre* centre = MakeCentre();
    // PickLoadFuzlo makes the first free tag current without opening the popup, so this load fills
    // tag 0, the one whose button is clicked below.
    ASSERT_TRUE(centre->PickLoadFuzlo());
    ASSERT_TRUE(centre->LoadFuzlo(3000, true, true));
    for (const bool show : {true, false}) {
        // This setting silences only the warning. The button still plays its sound, and the popup
        // stays closed in both cases.
        g_DlgGlobals->m_warnUsedNametag = show;
        m_Backend->ClearLogs();
        centre->m_Played.clear();
        g_FuzloApp.m_CommandList.Clear();
        ClickButton(*centre, 0);
        EXPECT_EQ(DialogTitles(), show ? std::vector<std::string>{"Name Tag In Use"} : std::vector<std::string>{});
        EXPECT_EQ(centre->m_Played, std::vector<int>{0});
        EXPECT_EQ(Pending(), nullptr) << "no popup for a busy tag";
    }
    m_Backend->ClearLogs();
    ClickButton(*centre, Sprite_Adpt::cAdoptNowButton);
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->GetKind(), eShlRequest_AdoptCertificate);
    EXPECT_TRUE(DialogTitles().empty());
    // A candidate behind the pet door cannot be adopted.
    g_FuzloApp.m_CommandList.Clear();
    // The candidate still fills its slot, but behind the pet door it does not count as out, so
    // Adopt Now gives the same warning as with empty slots.
    centre->GetCandidate(0)->GetInternals().m_IsBehindPetDoor = true;
    ClickButton(*centre, Sprite_Adpt::cAdoptNowButton);
    EXPECT_EQ(Pending(), nullptr);
    EXPECT_EQ(DialogTitles(), std::vector<std::string>{"No Cubbit to Adopt!"});
}

TEST_F(AdoptionCentreTest, AnAcceptedCertificateSavesInsideTheHoldAndTheOtherCandidateGoes)
{
    InstallBreeds();
    // An accepted adoption moves the player to the area named "Playroom", so one has to exist for
    // the move checked at the end.
    auto* playroom = new DownloadArea;
    playroom->SetAreaName("Playroom");
    playroom->RealInitArea();
    RecordingCentre* centre = MakeCentre();
    for (int tag = 0; tag < 2; ++tag) {
        ASSERT_TRUE(centre->PickLoadFuzlo());
        ASSERT_TRUE(centre->LoadFuzlo(3000, true, true));
    }
    // Both pointers are taken now because the centre empties its slots during the adoption, while
    // the tests below still look at the pets.
    PetSprite* first = centre->GetCandidate(0);
    PetSprite* second = centre->GetCandidate(1);
    // The fixture breed draws no head shot: the picture a saved file needs.
    testsupport::GiveThumbnail(*first->GetFuzloInfo());
    // The owner recorded later is this user name, not the "someone" in the scripted answer.
    SafeStringCopy(g_ShlGlobals->m_lastUserName, "Robin", sizeof g_ShlGlobals->m_lastUserName);
    // The count before the adoption is also the index at which the new entry will appear.
    const int32_t adopted = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    if (VoiceRec::s_Self == nullptr)
        VoiceRec::s_Self = new VoiceRec(nullptr); // freed by the shared reset
    // One answer for each candidate, in slot order: the first is accepted as Mimi, the second
    // refused.
    SetNameAndAdoptAnswersForTesting({{true, "Mimi", "someone"}, {false, "", ""}});
    StandInCallLog().clear();
    const int32_t vocabulary = VoiceRec::s_Self->m_VocabularyCalls;
    // Through the shell's request queue, as Adopt Now asks for it.
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_AdoptCertificate));
    g_FuzloApp.HandleShlRequests();

    // Each value is joined to its call's name, so one comparison checks order and arguments
    // together. The first pet is saved, between lock and unlock, before the second certificate is
    // asked for.
    std::vector<std::string> calls;
    for (const StandInCall& c : StandInCallLog())
        calls.push_back(c.name + std::to_string(c.value));
    EXPECT_EQ(calls, (std::vector<std::string>{"DoNameAndAdoptPetDialog1", "DirSpyTask::LockAdoptedBabys0",
                                               "DirSpyTask::UnlockAdoptedBabys1", "DoNameAndAdoptPetDialog0"}));
    // The set of babies changed: the session is told.
    EXPECT_EQ(VoiceRec::s_Self->m_VocabularyCalls, vocabulary + 1);
    EXPECT_EQ(testsupport::SavedBabyFiles(), std::vector<std::string>{"Adopted Cubbit\\Mimi.baby"});
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), adopted + 1);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[adopted].itsName, "Mimi");
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo[adopted].itsFlags & eLoadFlag_DontSave, 0u);
    FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[adopted].Get();
    ASSERT_EQ(record, first->GetFuzloInfo());
    EXPECT_STREQ(record->GetOwnerName(), "Robin");
    EXPECT_EQ(record->GetBiorhythmValue(FuzloInfo::c_AgeBiorhythm), 12);
    EXPECT_FALSE(record->GetIsDependent());
    EXPECT_EQ(FixtureBreedLog(first)->headShots, std::vector<int32_t>{243});
    EXPECT_EQ(first->GetLoadFlag() & eLoadFlag_DontSave, 0u);
    EXPECT_FALSE(first->GetShouldIBeDeleted());
    // The refused candidate is only marked for deletion here, so it can still be read. The adopted
    // one stays, without its do-not-save flag.
    EXPECT_TRUE(second->GetShouldIBeDeleted());
    EXPECT_EQ(centre->GetCandidate(0), nullptr);
    EXPECT_EQ(centre->GetCandidate(1), nullptr);
    EXPECT_EQ(g_Oberon.GetMove(), playroom);
}

TEST_F(AdoptionCentreTest, ARefusedCertificateChangesNothing)
{
    InstallBreeds();
    RecordingCentre* centre = MakeCentre();
    ASSERT_TRUE(centre->PickLoadFuzlo());
    ASSERT_TRUE(centre->LoadFuzlo(3000, false, false));
    PetSprite* pet = centre->GetCandidate(0);
    // With the show switch off, the pet is initialised hidden and gets no entrance action.
    EXPECT_TRUE(FixtureBreedLog(pet)->initHidden);
    EXPECT_TRUE(FixtureBreedLog(pet)->layered.empty());
    const int32_t adopted = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    const Area* move = g_Oberon.GetMove();
    // SetUp left the list of scripted answers empty, so this certificate is not accepted.
    centre->RunAdoptCertificate();
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), adopted);
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    EXPECT_EQ(centre->GetCandidate(0), pet);
    EXPECT_FALSE(pet->GetShouldIBeDeleted());
    EXPECT_EQ(g_Oberon.GetMove(), move);
    // Unlike the refusal, this call empties the slot and marks the pet for deletion.
    centre->KillFuzlo();
    EXPECT_EQ(centre->GetCandidate(0), nullptr);
    EXPECT_TRUE(pet->GetShouldIBeDeleted());
}

TEST_F(AdoptionCentreTest, AnEmptyCatalogueGivesAnEmptyPopupAndNoPictures)
{
    RecordingCentre* centre = MakeCentre();
    centre->LoadFuzloBMPs();
    EXPECT_EQ(centre->GetNumBreedBMPs(), 0);
    // Index 0 is already out of range here, and the answer is null.
    EXPECT_EQ(centre->GetBreedBMP(0), nullptr);
    centre->PickFuzlo(0);
    EXPECT_EQ(plat::MenuItemCount(g_ShlGlobals->GetPopupMenu()), 0);
    // Dismissed without a choice: the watcher is let go without a signal.
    ASSERT_TRUE(DirSpyTask::IsDownloadPersonalitiesHeld());
    // The shell carries out the popup request, and nothing is chosen from the empty menu. The hold
    // taken by PickFuzlo has to end on this path too.
    g_FuzloApp.HandleShlRequests();
    EXPECT_FALSE(DirSpyTask::IsDownloadPersonalitiesHeld());
}

TEST_F(AdoptionCentreTest, PicturesMadeBeforeARescanAreFreedByTheirOwnCount)
{
    InstallBreeds();
    RecordingCentre* centre = MakeCentre();
    centre->LoadFuzloBMPs();
    ASSERT_EQ(centre->GetNumBreedBMPs(), 4);
    // The catalogue shrinks and grows; the pictures keep their count.
    DownloadInfo::GetPersonalityInfo().RemoveAll();
    EXPECT_EQ(centre->GetNumBreedBMPs(), 4);
    // The catalogue is empty by now, so the four pictures can only be freed by the count kept when
    // they were made.
    centre->KillFuzloBMPs();
    EXPECT_EQ(centre->GetNumBreedBMPs(), 0);
    CatalogueBreeds();
    centre->LoadFuzloBMPs();
    DownloadInfo::GetPersonalityInfo().RemoveAll();
    // Loading again replaces the earlier set: four pictures are held from the previous load, and
    // the empty catalogue leaves none.
    centre->LoadFuzloBMPs();
    EXPECT_EQ(centre->GetNumBreedBMPs(), 0);
}

TEST_F(AdoptionCentreTest, GetIconListGivesTheFirstTwoPetsOfTheArea)
{
    InstallBreeds();
    RecordingCentre* centre = MakeCentre();
    zqvector<XTSmartPtr<ZuraSprite*>> list;
    centre->GetIconList(list);
    // The list has two places however many pets are out, and a place without a pet holds null.
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0].Get(), nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(centre->PickLoadFuzlo());
        ASSERT_TRUE(centre->LoadFuzlo(3000, true, true));
    }
    // With one pet marked for deletion the list keeps its two places, and the first is still
    // filled by the other candidate.
    centre->GetCandidate(1)->SetShouldIBeDeleted(true);
    centre->GetIconList(list);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_NE(list[0].Get(), nullptr);
}

TEST_F(AdoptionCentreTest, AreaGoToCodeShutsTheDoorAtOnce)
{
    RecordingCentre* centre = MakeCentre();
    // The door is opened first so that shutting it is a real change. No frame runs before the
    // checks, so both the state and the picture must change within AreaGoToCode itself.
    centre->GetDoor()->SetOpen(eDoorOpen_Back, true);
    centre->AreaGoToCode();
    EXPECT_EQ(centre->GetDoor()->GetOpen(), eDoorOpen_Shut);
    EXPECT_EQ(centre->GetDoor()->GetDrawRect(), centre->GetDoor()->GetFilmstrip()->GetBounds("DoorA"));
}

} // namespace
