// The adopted folder's dialogs: sending a baby's file to Rizeziz'a Razur
// (the move, numbered names on a clash, hostile names, failures that keep
// the file and the baby, the watcher's lock around every write, the refused
// sends) and fetching it back; renaming, copying and spaying a baby.
#include "BehaviourFixture.h"

#include <cerrno>
#include <filesystem>
#include <set>

#include "Dialogs/GrandmasHouse.h"
#include "Foundation/CDlgGlobals.h"
#include "Dialogs/PetDialogs.h"
#include "Objects/CursorSprite.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Files/Paths.h"
#include "Platform/Widgets/FileDialog.h"
#include "Dialogs/PopupMenus.h"
#include "Platform/Widgets/Menu.h"
#include "Shell/StandInCalls.h"
#include "support/SavedBabies.h"

namespace behaviourtest {
namespace {

namespace fs = std::filesystem;

class GrandmasHouseTest : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        StandInCallLog().clear();
    }
    void TearDown() override
    {
        plat::SetRenameFaultForTesting(0);
        plat::SetAtomicWriteFaultForTesting({});
        BehaviourTest::TearDown();
    }

    // An adopted record named `name` for session `id`; its file holds
    // `bytes` unless they are empty.
    void Adopt(int16_t id, const std::string& name, const std::string& bytes = "")
    {
        LoadInfo info;
        info.itsClassID = id;
        SafeStringCopy(info.itsName, name.c_str(), sizeof info.itsName);
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        auto* record = new FuzloInfo;
        testsupport::GiveThumbnail(*record); // a saved file needs its picture
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        if (!bytes.empty()) {
            fs::create_directories(Adopted());
            std::ofstream(Adopted() / (name + ".baby"), std::ios::binary) << bytes;
        }
    }
    fs::path Adopted() const { return m_Sandbox.Program() / "Adopted Cubbit"; }
    fs::path House() const { return m_Sandbox.Program() / "Rizeziz'a Razur"; }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int32_t Count() const { return FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); }
    size_t Warnings() const { return m_Backend->MessageBoxLog().size(); }
    // Every entry of the sandbox, as relative paths.
    std::set<std::string> Entries() const
    {
        std::set<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(m_Sandbox.Program().parent_path()))
            out.insert(fs::relative(entry.path(), m_Sandbox.Program().parent_path()).string());
        return out;
    }
};

TEST_F(GrandmasHouseTest, TheFileMovesIntoAFolderMadeFirstAndNeverOverwrites)
{
    ASSERT_FALSE(fs::exists(House()));
    Adopt(10, "Ann", "first");
    Adopt(11, "Ann");
    Adopt(12, "Ann");
    // "Ann" went first; a baby of the same name later finds Ann taken.
    ASSERT_TRUE(DoSendBabyToGrandmasHouse(0, true));
    EXPECT_EQ(Read(House() / "Ann.baby"), "first");
    EXPECT_FALSE(fs::exists(Adopted() / "Ann.baby"));
    EXPECT_EQ(Count(), 2);
    std::ofstream(Adopted() / "Ann.baby", std::ios::binary) << "second";
    ASSERT_TRUE(DoSendBabyToGrandmasHouse(0, true));
    EXPECT_EQ(Read(House() / "Ann.baby"), "first");
    EXPECT_EQ(Read(House() / "Ann2.baby"), "second");
    // Across file systems (the rename refused) the copy takes the next free
    // number too, and the source goes only after it.
    std::ofstream(Adopted() / "Ann.baby", std::ios::binary) << "third";
    plat::SetRenameFaultForTesting(EXDEV);
    ASSERT_TRUE(DoSendBabyToGrandmasHouse(0, true));
    EXPECT_EQ(Read(House() / "Ann3.baby"), "third");
    EXPECT_EQ(Read(House() / "Ann2.baby"), "second");
    EXPECT_FALSE(fs::exists(Adopted() / "Ann.baby"));
    EXPECT_EQ(Count(), 0);
    // The watcher held back around each move, skipping its own change.
    std::vector<std::string> locks;
    for (const StandInCall& call : StandInCallLog())
        locks.push_back(call.name + " " + std::to_string(call.value));
    EXPECT_EQ(locks, (std::vector<std::string>{"DirSpyTask::LockAdoptedBabys 0", "DirSpyTask::UnlockAdoptedBabys 1",
                         "DirSpyTask::LockAdoptedBabys 0", "DirSpyTask::UnlockAdoptedBabys 1",
                         "DirSpyTask::LockAdoptedBabys 0", "DirSpyTask::UnlockAdoptedBabys 1"}));
}

TEST_F(GrandmasHouseTest, AFailedMoveKeepsTheFileAndTheBabyAndSaysWhy)
{
    struct Case {
        const char* name;
        int renameError;
        plat::AtomicWriteStep copyFailure;
    };
    const Case cases[] = {
        {"read-only folder", EROFS, plat::AtomicWriteStep::None},
        {"no permission", EACCES, plat::AtomicWriteStep::None},
        {"copy across file systems fails", EXDEV, plat::AtomicWriteStep::Write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzloInfo::DeallocateFuzloInfoArray();
        FrameBaby* baby = StarterBaby();
        Adopt(baby->GetSessionID(), "Ava", "ava's bytes");
        plat::SetRenameFaultForTesting(c.renameError);
        plat::SetAtomicWriteFaultForTesting({c.copyFailure, ENOSPC, 2});
        StandInCallLog().clear();
        const size_t warnings = Warnings();
        EXPECT_FALSE(DoSendBabyToGrandmasHouse(0, true));
        plat::SetRenameFaultForTesting(0);
        plat::SetAtomicWriteFaultForTesting({});
        EXPECT_EQ(Read(Adopted() / "Ava.baby"), "ava's bytes");
        EXPECT_FALSE(fs::exists(House() / "Ava.baby"));
        EXPECT_EQ(Count(), 1);
        EXPECT_FALSE(baby->GetShouldIBeDeleted());
        ASSERT_EQ(Warnings(), warnings + 1);
        EXPECT_EQ(m_Backend->MessageBoxLog().back().caption, "Error Returning Cubbit");
        ASSERT_FALSE(StandInCallLog().empty());
        EXPECT_EQ(StandInCallLog().back().name, "DirSpyTask::UnlockAdoptedBabys");
        EXPECT_EQ(StandInCallLog().back().value, 0);
    }
}

TEST_F(GrandmasHouseTest, NamesThatCannotNameAFileMoveNothing)
{
    const std::string tooLong(251, 'x');
    fs::create_directories(Adopted());
    for (const std::string& name :
         {std::string("../Escape"), std::string("a/b"), std::string("a\\b"), std::string("Bad\x01"), tooLong}) {
        SCOPED_TRACE(name.substr(0, 20));
        FuzloInfo::DeallocateFuzloInfoArray();
        Adopt(20, name);
        const std::set<std::string> before = Entries();
        const size_t warnings = Warnings();
        EXPECT_FALSE(DoSendBabyToGrandmasHouse(0, true));
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(Warnings(), warnings + 1);
        // Nothing but the (empty) grandma's-house folder is new.
        std::vector<std::string> added;
        for (const std::string& entry : Entries())
            if (before.count(entry) == 0 && entry != "program/Rizeziz'a Razur")
                added.push_back(entry);
        EXPECT_EQ(added, std::vector<std::string>{});
        if (fs::exists(House())) {
            EXPECT_TRUE(fs::is_empty(House()));
        }
    }
}

TEST_F(GrandmasHouseTest, TheOnlyBabyAndADependentOneAreNotSentAndASendSavesInsideTheLock)
{
    Adopt(30, "Solo", "solo");
    const size_t warnings = Warnings();
    DoSendBabyToGrandmasHouseDialog(0, false);
    ASSERT_EQ(Warnings(), warnings + 1);
    EXPECT_EQ(m_Backend->MessageBoxLog().back().caption, "You only have one Adopted Baby");
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());

    Adopt(31, "Kid", "kid");
    FuzloInfo::s_AdoptedPetFuzloInfo[1]->m_IsDependent = true;
    StandInCallLog().clear();
    DoSendBabyToGrandmasHouseDialog(1, false);
    EXPECT_EQ(Warnings(), warnings + 1);
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(StandInCallLog().empty()) << "nothing asked, saved or locked";
    EXPECT_TRUE(m_Backend->DialogLog().empty());
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());

    // Sent at once (a baby in no room shown): saved inside the lock, then
    // moved inside it.
    FuzloInfo::s_AdoptedPetFuzloInfo[1]->m_IsDependent = false;
    g_ShlGlobals->m_started = true; // the babies are saved once the game runs
    StandInCallLog().clear();
    DoSendBabyToGrandmasHouseDialog(0, true);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(fs::exists(House() / "Solo.baby"));
    const std::vector<size_t>& at = testsupport::SavedBabyCallCounts();
    EXPECT_EQ(at.size(), 2U);
    for (size_t calls : at) {
        ASSERT_GE(StandInCallLog().size(), calls);
        ASSERT_GE(calls, 1U);
        EXPECT_EQ(StandInCallLog()[calls - 1].name, "DirSpyTask::LockAdoptedBabys");
    }
    EXPECT_FALSE(fs::exists(Adopted() / "Solo.baby"));
    g_ShlGlobals->m_started = false;
}

TEST_F(GrandmasHouseTest, TheSendAsksFirstAndCancelSendsAndSavesNothing)
{
    Adopt(30, "Ann", "ann");
    Adopt(31, "Bo", "bo");
    g_ShlGlobals->m_started = true;
    struct Case {
        int press;
        size_t saved;
    };
    for (const Case& c : {Case{plat::kIdCancel, 0}, Case{0, 0}, Case{plat::kIdOk, 2}}) {
        m_Backend->ClearLogs();
        testsupport::ResetSavedBabies();
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, c.press});
        DoSendBabyToGrandmasHouseDialog(0, false);
        ASSERT_EQ(m_Backend->DialogLog().size(), 1U);
        const plat::DialogRecord& shown = m_Backend->DialogLog()[0];
        EXPECT_EQ(shown.id, 161);
        EXPECT_EQ(shown.texts.at(1107), "Are you sure you want to send Ann to Rizeziz'a Razur?");
        EXPECT_EQ(testsupport::SavedBabyFiles().size(), c.saved) << c.press;
        EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
        // No sprite of Ann is out: the babies are saved, nothing flies off.
        EXPECT_EQ(Count(), 2);
        EXPECT_FALSE(fs::exists(House() / "Ann.baby"));
    }
    g_ShlGlobals->m_started = false;
}

TEST_F(GrandmasHouseTest, GettingBackTakesTheFirstFreeNameAndIsRefusedAtThreeOut)
{
    fs::create_directories(House());
    fs::create_directories(Adopted());
    std::ofstream(House() / "Ann.baby", std::ios::binary) << "fetched";
    std::ofstream(Adopted() / "Ann.baby", std::ios::binary) << "home";
    std::ofstream(Adopted() / "Ann2.baby", std::ios::binary) << "home2";
    fs::permissions(Adopted() / "Ann2.baby", fs::perms::none); // unreadable, still taken
    // An index past the files does nothing.
    DoGetBabyFromGrandmasHouseDialog(1);
    EXPECT_TRUE(fs::exists(House() / "Ann.baby"));
    DoGetBabyFromGrandmasHouseDialog(0);
    fs::permissions(Adopted() / "Ann2.baby", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Read(Adopted() / "Ann3.baby"), "fetched");
    EXPECT_EQ(Read(Adopted() / "Ann.baby"), "home");
    EXPECT_EQ(Read(Adopted() / "Ann2.baby"), "home2");
    EXPECT_TRUE(fs::is_empty(House()));
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());

    // Two babies in the room and one in the crib: three out, refused.
    std::ofstream(House() / "Bo.baby", std::ios::binary) << "bo";
    FrameBaby* first = PlacedBaby(XRect(100, 100, 230, 200));
    PlacedBaby(XRect(300, 100, 430, 200));
    DoGetBabyFromGrandmasHouseDialog(0);
    EXPECT_TRUE(fs::exists(Adopted() / "Bo.baby")) << "two out: fetched";
    fs::rename(Adopted() / "Bo.baby", House() / "Bo.baby");
    auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(hand, nullptr);
    hand->SetBabyInCribList(first, static_cast<EBabyInOtherRoomState>(0));
    ASSERT_EQ(hand->GetNumCubbitInCrib(), 1);
    DoGetBabyFromGrandmasHouseDialog(0);
    ASSERT_EQ(Warnings(), 1U);
    EXPECT_EQ(m_Backend->MessageBoxLog().back().caption, "You have too many Adopted Cubbit");
    EXPECT_NE(m_Backend->MessageBoxLog().back().text.find("three Adopted Cubbit"), std::string::npos);
    EXPECT_TRUE(fs::exists(House() / "Bo.baby"));
    hand->RemoveBabyFromCribList(first);
}

// A file there whose name holds a backslash is listed like the others, and
// getting it back is refused with warning 17 naming it; nothing moves.
TEST_F(GrandmasHouseTest, ANameWithABackslashIsListedAndRefusedAloud)
{
    fs::create_directories(House());
    fs::create_directories(Adopted());
    const std::string evil = "..\\..\\evil";
    std::ofstream(House() / (evil + ".baby"), std::ios::binary) << "evil";
    plat::MenuHandle menu = plat::CreateMenuPopup();
    PrepareGrandmasHousePopupMenu(menu, 100);
    ASSERT_EQ(plat::MenuItemCount(menu), 1);
    plat::MenuEntryInfo item;
    item.mask = plat::mim::Text;
    ASSERT_TRUE(plat::GetMenuEntryInfo(menu, 0, true, item));
    EXPECT_EQ(item.text, evil);
    plat::DestroyMenuObject(menu);

    DoGetBabyFromGrandmasHouseDialog(0);
    ASSERT_EQ(Warnings(), 1U);
    EXPECT_NE(m_Backend->MessageBoxLog().back().text.find(evil), std::string::npos)
        << m_Backend->MessageBoxLog().back().text;
    EXPECT_EQ(Read(House() / (evil + ".baby")), "evil");
    EXPECT_TRUE(fs::is_empty(Adopted()));
}

TEST_F(GrandmasHouseTest, ARenameWritesTheNewFileFirstAndAFailedSaveKeepsTheOldOne)
{
    Adopt(30, "Ann", "ann's bytes");
    Adopt(31, "Bo", "bo");
    g_ShlGlobals->m_started = true;
    // Its own name is accepted (the baby is the excluded index) and its file
    // rewritten under it.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {{1102, "Ann"}, {1103, "Kim"}}});
    DoRenamePetDialog(0);
    ASSERT_FALSE(m_Backend->DialogLog().empty());
    EXPECT_EQ(m_Backend->DialogLog().back().id, 160);
    EXPECT_EQ(m_Backend->DialogLog().back().texts.at(1102), "Ann");
    EXPECT_TRUE(fs::exists(Adopted() / "Ann.baby"));
    EXPECT_NE(Read(Adopted() / "Ann.baby"), "ann's bytes");
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetFuzloInfo[0]->GetOwnerName(), "Kim");
    EXPECT_STREQ(g_ShlGlobals->m_lastUserName, "Kim");

    // A new name: the new file, the old one gone.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {{1102, "Cleo"}, {1103, "Kim"}}});
    DoRenamePetDialog(0);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Cleo");
    EXPECT_TRUE(fs::exists(Adopted() / "Cleo.baby"));
    EXPECT_FALSE(fs::exists(Adopted() / "Ann.baby"));

    // Every write fails: the old file and name stay.
    const std::string before = Read(Adopted() / "Cleo.baby");
    plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Write, ENOSPC, 2});
    m_Backend->QueueMessageBoxAnswer(plat::kIdCancel); // the save's own warning
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {{1102, "Dot"}, {1103, "Lee"}}});
    DoRenamePetDialog(0);
    plat::SetAtomicWriteFaultForTesting({});
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Cleo");
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetFuzloInfo[0]->GetOwnerName(), "Kim");
    EXPECT_EQ(Read(Adopted() / "Cleo.baby"), before);
    EXPECT_FALSE(fs::exists(Adopted() / "Dot.baby"));
    EXPECT_GE(Warnings(), 1U);

    // Cancel and a bad index change nothing.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdCancel, 0, {{1102, "Eve"}}});
    DoRenamePetDialog(0);
    DoRenamePetDialog(7);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Cleo");
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    g_ShlGlobals->m_started = false;
}

TEST_F(GrandmasHouseTest, TheCopysSaveDialogOpensWhereThePlayersBabiesAre)
{
    // An installed game keeps the babies in the player's data folder: the
    // Save dialog opens there, so a name typed into "Adopted Cubbit" lands
    // beside the babies and makes a second one.
    const fs::path data = m_Sandbox.Root() / "player";
    plat::SetPlayerDataFolder(data.string());
    fs::create_directories(data / "Adopted Cubbit");
    Adopt(30, "Ann", "");
    std::ofstream(data / "Adopted Cubbit" / "Ann.baby", std::ios::binary) << "ann's bytes";
    g_DlgGlobals->m_warnAboutMakingPet = false;
    plat::DialogAnswer answer;
    answer.texts[plat::kFileNameBox] = "Adopted Cubbit/Twin";
    answer.press = plat::kIdOk;
    m_Backend->QueueDialogAnswer(answer);
    DoCopyPetDialog(0);
    plat::SetPlayerDataFolder("");
    EXPECT_EQ(Read(data / "Adopted Cubbit" / "Twin.baby"), "ann's bytes");
    EXPECT_FALSE(fs::exists(Adopted() / "Twin.baby"));
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty()) << "a second baby, no notice";
}

TEST_F(GrandmasHouseTest, ACopyGoesWhereThePlayerChoosesWholeOrNotAtAll)
{
    Adopt(30, "Ann", "ann's bytes");
    Adopt(31, "Bo", "bo");
    fs::create_directories(m_Sandbox.Program() / "Copies");
    g_DlgGlobals->m_warnAboutMakingPet = true;
    // The scripted Save dialog takes the typed name (relative to the program
    // folder it opens in); `replace` answers its overwrite question.
    auto copy = [&](int32_t n, const std::string& typed, int replace = 0) {
        m_Backend->ClearLogs();
        plat::DialogAnswer answer;
        answer.texts[plat::kFileNameBox] = typed;
        answer.press = plat::kIdOk;
        m_Backend->QueueDialogAnswer(answer);
        if (replace != 0)
            m_Backend->QueueMessageBoxAnswer(replace);
        StandInCallLog().clear();
        DoCopyPetDialog(n);
        EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0) << typed;
    };
    auto said = [&](const char* words) {
        for (const auto& box : m_Backend->MessageBoxLog())
            if (box.text.find(words) != std::string::npos)
                return true;
        return false;
    };
    // Outside the adopted folder: a name without extension ends in ".baby",
    // the copy is whole, and the notice says so; inside the watcher's lock.
    copy(0, "Copies/Twin");
    EXPECT_EQ(Read(m_Sandbox.Program() / "Copies" / "Twin.baby"), "ann's bytes");
    EXPECT_TRUE(said("successfully copied"));
    ASSERT_EQ(StandInCallLog().size(), 2U);
    EXPECT_EQ(StandInCallLog()[0].name, "DirSpyTask::LockAdoptedBabys");
    EXPECT_EQ(StandInCallLog()[1].value, 0); // the watcher rescans

    // Onto itself written in another case: error 13, nothing written.
    copy(0, "ADOPTED CUBBIT/ann.BABY", plat::kIdYes);
    EXPECT_TRUE(said("directly onto itself"));
    EXPECT_TRUE(StandInCallLog().empty());
    EXPECT_EQ(Read(Adopted() / "Ann.baby"), "ann's bytes");

    // Into the adopted folder: asked first (the warning dialog with its
    // switch); No copies nothing.
    auto intoAdopted = [&](const char* typed, int answer) {
        m_Backend->ClearLogs();
        plat::DialogAnswer save;
        save.texts[plat::kFileNameBox] = typed;
        save.press = plat::kIdOk;
        m_Backend->QueueDialogAnswer(save);
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, answer});
        DoCopyPetDialog(0);
    };
    intoAdopted("Adopted Cubbit/Cleo", plat::kIdNo);
    ASSERT_EQ(m_Backend->DialogLog().size(), 2U);
    EXPECT_NE(m_Backend->DialogLog()[1].texts.at(1106).find("create a new Cubbit named Cleo by copying your Cubbit named Ann"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Adopted() / "Cleo.baby"));
    intoAdopted("Adopted Cubbit/Cleo", plat::kIdYes);
    EXPECT_EQ(Read(Adopted() / "Cleo.baby"), "ann's bytes");
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty()); // no notice inside the folder
    // With the question switched off the copy is silent: a second baby's
    // file for the watcher.
    g_DlgGlobals->m_warnAboutMakingPet = false;
    copy(1, "Adopted Cubbit/Bo2");
    EXPECT_EQ(Read(Adopted() / "Bo2.baby"), "bo");
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());

    // A failed write leaves nothing behind and says why (error 18); an
    // unreadable source likewise; the lock is released on both.
    for (const bool unreadable : {false, true}) {
        if (unreadable)
            fs::remove(Adopted() / "Bo.baby");
        else
            plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Rename, ENOSPC});
        copy(1, "Copies/Lost");
        plat::SetAtomicWriteFaultForTesting({});
        EXPECT_FALSE(fs::exists(m_Sandbox.Program() / "Copies" / "Lost.baby")) << unreadable;
        EXPECT_TRUE(said("The Cubbit named Bo was not copied")) << unreadable;
        EXPECT_FALSE(said("successfully copied")) << unreadable;
        ASSERT_EQ(StandInCallLog().size(), 2U) << unreadable;
        EXPECT_EQ(StandInCallLog()[1].name, "DirSpyTask::UnlockAdoptedBabys");
    }
    // Nothing half written beside the first copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Sandbox.Program() / "Copies"), {}), 1);
    // Cancel and a bad index do nothing.
    m_Backend->ClearLogs();
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdCancel});
    DoCopyPetDialog(0);
    DoCopyPetDialog(5);
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
    EXPECT_EQ(m_Backend->DialogLog().size(), 1U);
}

TEST_F(GrandmasHouseTest, SpayingAsksTwiceAndOnlyTwoYesesSetTheFlag)
{
    Adopt(30, "Ann");
    Adopt(31, "Bo");
    FuzloInfo::s_AdoptedPetFuzloInfo[0]->m_IsFemale = true;
    FuzloInfo::s_AdoptedPetFuzloInfo[1]->m_IsFemale = false;
    struct Case {
        int first, second; // 0: not shown
        bool spayed;
    };
    for (const Case& c : {Case{2, 0, false}, Case{1, 2, false}, Case{1, 1, true}}) {
        m_Backend->ClearLogs();
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, c.first});
        if (c.second != 0)
            m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, c.second});
        DoSpayPetDialog(0);
        const auto& log = m_Backend->DialogLog();
        ASSERT_EQ(log.size(), c.second != 0 ? 2U : 1U);
        EXPECT_EQ(log[0].id, 184);
        EXPECT_EQ(log[0].texts.at(1190), "If you spay Ann, she will no longer be able to breed.");
        EXPECT_EQ(log[0].texts.at(1191), "Are you sure you want to spay Ann?");
        if (c.second != 0) {
            EXPECT_EQ(log[1].id, 185);
            EXPECT_EQ(log[1].texts.at(1192), "Are you ABSOLUTELY SURE you want to spay Ann?");
            EXPECT_EQ(log[1].texts.at(1), "Spay");
            EXPECT_EQ(log[1].texts.at(2), "Don't Spay");
        }
        EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[0]->m_IsSpayed, c.spayed);
        EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    }
    // The male's words; an already spayed baby gets warning 60 instead.
    m_Backend->ClearLogs();
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, 2});
    DoSpayPetDialog(1);
    ASSERT_EQ(m_Backend->DialogLog().size(), 1U);
    EXPECT_EQ(m_Backend->DialogLog()[0].texts.at(1190), "If you neuter Bo, he will no longer be able to breed.");
    m_Backend->ClearLogs();
    DoSpayPetDialog(0);
    EXPECT_TRUE(m_Backend->DialogLog().empty());
    ASSERT_EQ(Warnings(), 1U);
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("error with spaying (spay spay)"), std::string::npos);
}

} // namespace
} // namespace behaviourtest
