#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/SavedBabies.h"
#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/SBehaviorRegistry.h"
#include "Dialogs/AdoptionDialogs.h"
#include "Foundation/XApex.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ObjectTypes.h"
#include "Objects/SessionID.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "Records/PhotoGeneratorData.h"
#include "Shell/StandInCalls.h"
#include "World/AdoptedCubbit.h"
#include "World/NewBabyChoice.h"
#include "WorldFixture.h"

namespace {

// A plain new baby: no clothes, no twin.
NewBabyChoice PlainChoice(const CPhotoGeneratorData&)
{
    return NewBabyChoice{};
}

NewBabyChoice TwinsChoice(const CPhotoGeneratorData&)
{
    NewBabyChoice choice;
    choice.twins = true;
    return choice;
}

// The world fixture in the playroom with the adopted tables empty, the new
// baby's choice fixed and the stand-in calls cleared.
class AdoptedBabiesTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        ClearTables();
        StandInCallLog().clear();
        SetNewBabyChooserForTesting(PlainChoice);
        std::strcpy(g_ShlGlobals->m_lastUserName, "Pat");
    }

    void TearDown() override
    {
        SetNewBabyChooserForTesting(nullptr);
        // Ending the game module frees the records still in the adopted
        // table; the test keeps only those taken out of it.
        for (auto& record : m_Records) {
            for (int i = 0; i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(); ++i) {
                if (FuzloInfo::s_AdoptedPetFuzloInfo[i].Get() == record.get()) {
                    record.release();
                    break;
                }
            }
        }
        WorldFixture::TearDown();
        ClearTables();
    }

    static void ClearTables()
    {
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
        testsupport::SavedBabyFiles().clear();
    }

    // A frame, then the shell's requests with the scripted user's answer to
    // the dialog asked for (if any); the kind of the request carried out.
    EShlRequest FrameAnswered(const plat::DialogAnswer& answer)
    {
        g_FuzloApp.m_CommandList.Clear();
        g_FuzloApp.m_InDrawFrame = true;
        m_Module->DoDrawFrame();
        g_FuzloApp.m_InDrawFrame = false;
        EShlRequest asked = eShlRequest_None;
        for (int32_t i = 0; i < g_FuzloApp.m_CommandList.GetN(); ++i)
            asked = g_FuzloApp.m_CommandList.Get(i).GetKind();
        if (asked != eShlRequest_None)
            m_Backend->QueueDialogAnswer(answer);
        g_FuzloApp.HandleShlRequests();
        return asked;
    }

    // One frame as the shell runs it: warnings are deferred as requests.
    // A found baby's notice, naming and pledge, asked for one a frame, are
    // answered OK by the scripted user (as they come up) until none is
    // asked for.
    void Frame()
    {
        for (int frame = 0; frame < 64; ++frame) {
            g_FuzloApp.m_CommandList.Clear();
            g_FuzloApp.m_InDrawFrame = true;
            m_Module->DoDrawFrame();
            g_FuzloApp.m_InDrawFrame = false;
            bool asked = false;
            for (int32_t i = 0; i < g_FuzloApp.m_CommandList.GetN(); ++i) {
                const EShlRequest kind = g_FuzloApp.m_CommandList.Get(i).GetKind();
                asked |= kind == eShlRequest_UnadoptedBaby || kind == eShlRequest_NameNewBaby ||
                         kind == eShlRequest_Pledge;
            }
            if (!asked)
                return;
            m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
            g_FuzloApp.HandleShlRequests();
        }
    }

    // A baby the watcher found in the folder: its record and catalogue entry.
    int Adopt(const char* name, bool adoptedFlag)
    {
        LoadInfo info;
        info.itsClassID = GetNewSessionID(3000);
        std::strcpy(info.itsName, name);
        std::strcpy(info.itsBreedName, "Baby");
        info.itsByte = adoptedFlag ? 1 : 0;
        m_Records.push_back(std::make_unique<FuzloInfo>());
        testsupport::GiveThumbnail(*m_Records.back());
        m_RecordLinks.emplace_back(m_Records.back().get());
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(m_Records.back().get()));
        return FuzloInfo::s_AdoptedPetLoadInfo.GetSize() - 1;
    }

    // Adopted baby `index` out in the current area.
    static BabySprite* PutOut(int index)
    {
        auto* baby = new BabySprite;
        baby->SetFuzloInfo(FuzloInfo::s_AdoptedPetFuzloInfo[index].Get());
        baby->InitBabySprite(FuzloInfo::s_AdoptedPetLoadInfo[index], c_BabyScript, c_BabyScriptSet, c_BabySoundList,
            true, false);
        return baby;
    }

    static std::vector<BabySprite*> BabiesHere()
    {
        zqvector<ZuraSprite*> list;
        g_Oberon.GetHere().GetHostList(list, BabyMatch(), 0);
        std::vector<BabySprite*> babies;
        for (int32_t i = 0; i < list.GetSize(); ++i)
            babies.push_back(dynamic_cast<BabySprite*>(list[i]));
        return babies;
    }

    // Babies left by an earlier case go to "Limbo".
    static void ClearRoom()
    {
        for (BabySprite* baby : BabiesHere())
            g_Oberon.MoveZuraToHost(*baby, *g_Oberon.GetArea("Limbo"), -1);
    }

    // Seeds the generator so that the next draw modulo `count`, shifted as
    // the screen saver shifts it, gives `pick`.
    static void SeedForPick(int pick, int count)
    {
        for (uint32_t seed = 1;; ++seed) {
            plat::SeedRandom(seed);
            if ((plat::NextRandom() >> 2) % count == pick) {
                plat::SeedRandom(seed);
                return;
            }
        }
    }

    static std::vector<std::string> AdoptedNames()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i)
            names.emplace_back(FuzloInfo::s_AdoptedPetLoadInfo[i].itsName);
        return names;
    }

    static std::vector<std::string> CallNames()
    {
        std::vector<std::string> names;
        for (const StandInCall& call : StandInCallLog())
            names.push_back(call.name + (call.name == "DirSpyTask::UnlockAdoptedBabys" ? std::to_string(call.value) : ""));
        return names;
    }

    static std::string SavedFile(size_t i)
    {
        return i < testsupport::SavedBabyFiles().size() ? testsupport::SavedBabyFiles()[i] : std::string();
    }

    std::vector<std::unique_ptr<FuzloInfo>> m_Records;
    // The test owns the records: its links keep a baby that dies from
    // deleting one as the last holder.
    std::vector<XTSmartPtr<FuzloInfo*>> m_RecordLinks;
};

const std::vector<std::string> c_LockedOnce = {"DirSpyTask::LockAdoptedBabys", "DirSpyTask::UnlockAdoptedBabys1"};

TEST_F(AdoptedBabiesTest, NoBabyMakesOneInsideTheLockThenNothing)
{
    std::strcpy(g_ShlGlobals->m_pendingBabyName, "Lulu");
    std::strcpy(g_ShlGlobals->m_pendingAdopterName, "Sam");
    g_ShlGlobals->m_adoptionConfirmed = true;
    Frame();

    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    ASSERT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(), 1);
    EXPECT_EQ(CallNames(), c_LockedOnce);
    ASSERT_EQ(testsupport::SavedBabyFiles().size(), 1u);
    EXPECT_EQ(SavedFile(0), "Adopted Cubbit\\Lulu.baby");

    const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[0];
    EXPECT_STREQ(info.itsName, "Lulu");
    EXPECT_STREQ(info.itsBreedName, "Baby");
    EXPECT_STREQ(info.itsText, "Sam");
    EXPECT_EQ(info.itsLoadType, eLoadType_Personality);
    EXPECT_EQ(info.itsByte, 1);
    EXPECT_GE(info.itsClassID, 3000);
    EXPECT_GE(info.itsValue, 1);
    EXPECT_LE(info.itsValue, 3);
    EXPECT_NE(info.itsGUID, XGUID::c_InvalidID);

    const std::vector<BabySprite*> babies = BabiesHere();
    ASSERT_EQ(babies.size(), 1u);
    EXPECT_EQ(babies[0]->GetSessionID(), info.itsClassID);
    EXPECT_EQ(babies[0]->GetLoadFlag() & eLoadFlag_DontSave, 0u);
    const FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[0].Get();
    ASSERT_EQ(record, babies[0]->GetFuzloInfo());
    EXPECT_STREQ(record->GetOwnerName(), "Pat");
    EXPECT_EQ(record->GetBiorhythmValue(FuzloInfo::c_AgeBiorhythm), 0);
    EXPECT_EQ(record->GetBiorhythmValue(FuzloInfo::c_FatnessBiorhythm), c_NewBabyStat2Start);
    EXPECT_EQ(record->m_BirthFatness, c_NewBabyStat2Start);
    EXPECT_FALSE(record->m_IsDependent);
    EXPECT_EQ(g_SSvGlobals->m_ssvNumAdopted, 1);
    // The pending entries are used up.
    EXPECT_STREQ(g_ShlGlobals->m_pendingBabyName, "");
    EXPECT_STREQ(g_ShlGlobals->m_pendingAdopterName, "");
    EXPECT_FALSE(g_ShlGlobals->m_adoptionConfirmed);

    StandInCallLog().clear();
    Frame();
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    EXPECT_TRUE(StandInCallLog().empty());
    EXPECT_EQ(testsupport::SavedBabyFiles().size(), 1u);
    EXPECT_EQ(BabiesHere().size(), 1u);
}

TEST_F(AdoptedBabiesTest, NewBabiesWithoutAPendingNameGetDistinctFileNames)
{
    // Twins, both unnamed: neither file is ".baby" and they do not collide.
    SetNewBabyChooserForTesting(TwinsChoice);
    Frame();
    EXPECT_EQ(AdoptedNames(), (std::vector<std::string>{"Baby 1", "Baby 2"}));
    EXPECT_EQ(testsupport::SavedBabyFiles(),
        (std::vector<std::string>{"Adopted Cubbit\\Baby 1.baby", "Adopted Cubbit\\Baby 2.baby"}));
    EXPECT_EQ(CallNames(), c_LockedOnce);
    EXPECT_FALSE(g_ShlGlobals->m_secondBabyPending);
    EXPECT_EQ(BabiesHere().size(), 2u);
}

TEST_F(AdoptedBabiesTest, TheTwinsSwitchBringsTheNewBabyWithATwin)
{
    // The chooser draws no twins; the developer switch asks for them.
    ::setenv("CUBBIT_TWINS", "1", 1);
    Frame();
    ::unsetenv("CUBBIT_TWINS");
    EXPECT_EQ(AdoptedNames(), (std::vector<std::string>{"Baby 1", "Baby 2"}));
    EXPECT_EQ(BabiesHere().size(), 2u);
    EXPECT_FALSE(g_ShlGlobals->m_secondBabyPending);
}

TEST_F(AdoptedBabiesTest, PendingTwinsTakeTheSecondName)
{
    std::strcpy(g_ShlGlobals->m_pendingBabyName, "Ann");
    std::strcpy(g_ShlGlobals->m_pendingSecondBabyName, "../Bea");
    g_ShlGlobals->m_secondBabyPending = true;
    Frame();
    // A second name that cannot name a file becomes a default name.
    EXPECT_EQ(AdoptedNames(), (std::vector<std::string>{"Ann", "Baby 1"}));
    EXPECT_STREQ(g_ShlGlobals->m_pendingSecondBabyName, "");
    EXPECT_FALSE(g_ShlGlobals->m_secondBabyPending);
}

TEST_F(AdoptedBabiesTest, TooManyAdoptedAreSentAwayAdoptedFlagFirst)
{
    struct Case {
        std::vector<bool> flags;
        std::vector<std::string> left;
        ErrorType warning;
        std::string named;
    };
    const Case cases[] = {
        // Four: one goes, the first with the adopted flag, else the last.
        {{false, false, false, false}, {"A", "B", "C"}, static_cast<ErrorType>(80), "D"},
        {{false, true, false, true}, {"A", "C", "D"}, static_cast<ErrorType>(80), "B"},
        // Six: three go, flagged ones in table order, then the last.
        {{false, false, true, false, true, false}, {"A", "B", "D"}, static_cast<ErrorType>(89), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.front() + std::to_string(c.flags.size()));
        ClearTables();
        const char* names[] = {"A", "B", "C", "D", "E", "F"};
        for (size_t i = 0; i < c.flags.size(); ++i)
            Adopt(names[i], c.flags[i]);
        Frame();
        EXPECT_EQ(AdoptedNames(), c.left);
        EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(), static_cast<int32_t>(c.left.size()));
        EXPECT_EQ(XApex::theirError, c.warning);
        if (!c.named.empty()) {
            EXPECT_STREQ(XApex::theirErrorParamString1, c.named.c_str());
        }
        // The frame ends there: nobody is brought out or made. The babies
        // sent away were saved first, inside the watcher's lock.
        EXPECT_TRUE(BabiesHere().empty());
        for (size_t calls : testsupport::SavedBabyCallCounts()) {
            ASSERT_GE(calls, 1u);
            EXPECT_EQ(StandInCallLog()[calls - 1].name, "DirSpyTask::LockAdoptedBabys");
        }
        XApex::ClearError();
    }
}

TEST_F(AdoptedBabiesTest, CribBabiesCountAsOutExceptInTheNursery)
{
    Adopt("Cora", true);
    // The crib's baby lies outside every room's host list.
    auto* inCrib = new BabySprite;
    inCrib->InitBabySprite(FuzloInfo::s_AdoptedPetLoadInfo[0], c_BabyScript, c_BabyScriptSet, c_BabySoundList, false,
        false);
    g_Oberon.MoveZuraToHost(*inCrib, *g_Oberon.GetArea("Limbo"), -1);
    auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(hand, nullptr);
    hand->SetBabyInCribList(inCrib, eBabyInOtherRoom_Asleep);
    ASSERT_EQ(hand->GetNumCubbitInCrib(), 1);

    Frame();
    EXPECT_TRUE(BabiesHere().empty());

    Go("Nursery");
    Frame();
    ASSERT_EQ(BabiesHere().size(), 1u);
    EXPECT_STREQ(BabiesHere()[0]->GetSName(), "Cora");
}

TEST_F(AdoptedBabiesTest, WithTwoOutOnlyTheThirdIsTakenInAndBroughtOut)
{
    // The first two still carry a clear adopted flag: being out, they are
    // not looked at.
    Adopt("A", false);
    Adopt("B", false);
    Adopt("C", false);
    PutOut(0);
    PutOut(1);
    std::strcpy(g_ShlGlobals->m_pendingBabyName, "Cleo");
    Frame();
    EXPECT_EQ(AdoptedNames(), (std::vector<std::string>{"A", "B", "Cleo"}));
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsByte, 0);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo[2].itsByte, 1);
    EXPECT_EQ(testsupport::SavedBabyFiles(), std::vector<std::string>{"Adopted Cubbit\\Cleo.baby"});
    // The room lists its babies in depth order, which their entrances set.
    const std::vector<BabySprite*> babies = BabiesHere();
    ASSERT_EQ(babies.size(), 3u);
    const auto cleo = std::find_if(babies.begin(), babies.end(),
        [](BabySprite* baby) { return std::string(baby->GetSName()) == "Cleo"; });
    ASSERT_NE(cleo, babies.end());
    EXPECT_EQ((*cleo)->GetFuzloInfo(), m_Records[2].get());
}

TEST_F(AdoptedBabiesTest, DroppedBabiesAreTakenInAndBroughtOutInOneFrame)
{
    struct Case {
        const char* pending;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // The pending name goes to the first; the second keeps its own.
        {"Pip", {"Pip", "Rue"}},
        // No pending name: both keep their own.
        {"", {"Dot", "Rue"}},
        // A pending name that would leave the folder loses its separators:
        // its file stays in the folder, and nothing outside is touched.
        {"..\\..\\evil", {"....evil", "Rue"}},
        // A pending name of dots alone is not used.
        {"..", {"Baby 1", "Rue"}},
    };
    const std::filesystem::path folder = m_Sandbox.Program() / "Adopted Cubbit";
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        ClearTables();
        ClearRoom();
        std::ofstream(folder / "Dot.baby") << "old";
        std::ofstream(m_Sandbox.Program() / "evil.baby") << "keep";
        Adopt("Dot", false);
        Adopt("Rue", false);
        std::strcpy(g_ShlGlobals->m_pendingBabyName, c.pending);
        std::strcpy(g_ShlGlobals->m_lastUserName, "Kim");
        StandInCallLog().clear();
        Frame();

        EXPECT_EQ(AdoptedNames(), c.names);
        EXPECT_EQ(testsupport::SavedBabyFiles(), (std::vector<std::string>{"Adopted Cubbit\\" + c.names[0] + ".baby",
                                                 "Adopted Cubbit\\" + c.names[1] + ".baby"}));
        EXPECT_EQ(CallNames(), (std::vector<std::string>{"DirSpyTask::LockAdoptedBabys",
                                   "DirSpyTask::UnlockAdoptedBabys1", "DirSpyTask::LockAdoptedBabys",
                                   "DirSpyTask::UnlockAdoptedBabys1"}));
        // The old file goes; a baby that keeps its name is saved anew there.
        std::string dot;
        std::getline(std::ifstream(folder / "Dot.baby", std::ios::binary), dot);
        EXPECT_EQ(std::filesystem::exists(folder / "Dot.baby"), c.names[0] == "Dot");
        EXPECT_NE(dot, "old");
        EXPECT_TRUE(std::filesystem::exists(m_Sandbox.Program() / "evil.baby"));
        EXPECT_STREQ(m_Records[m_Records.size() - 2]->GetOwnerName(), "Kim");
        EXPECT_FALSE(g_ShlGlobals->m_adoptionInProgress);

        // Carried in by the hands, the babies' depth order is their entry
        // heights': the names are compared in any order.
        const std::vector<BabySprite*> babies = BabiesHere();
        ASSERT_EQ(babies.size(), 2u);
        std::set<std::string> out;
        for (size_t i = 0; i < babies.size(); ++i) {
            EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo[static_cast<int32_t>(i)].itsByte, 1);
            out.insert(babies[i]->GetSName());
            EXPECT_EQ(babies[i]->GetLoadFlag() & eLoadFlag_DontSave, 0u);
        }
        EXPECT_EQ(out, std::set<std::string>(c.names.begin(), c.names.end()));
    }
}

TEST_F(AdoptedBabiesTest, IndicesFollowTheShorterTable)
{
    // The watcher's rescan left the tables of unequal length: only the
    // babies both tables hold are looked at.
    Adopt("A", true);
    LoadInfo extra;
    std::strcpy(extra.itsName, "Ghost");
    FuzloInfo::s_AdoptedPetLoadInfo.Append(extra);
    Frame();
    ASSERT_EQ(BabiesHere().size(), 1u);
    EXPECT_STREQ(BabiesHere()[0]->GetSName(), "A");
}

TEST_F(AdoptedBabiesTest, ScreenSaverVisits)
{
    struct Case {
        const char* what;
        bool noPets;
        int32_t tickBefore; // the frame counts one more
        std::vector<const char*> adopted;
        int out;            // adopted babies already out, from the first
        size_t babiesAfter;
        int pick = 0;       // the adopted baby drawn
    };
    const Case cases[] = {
        {"visit", false, 49, {"Ava"}, 0, 1},
        {"setting off", true, 49, {"Ava"}, 0, 0},
        {"between visits", false, 50, {"Ava"}, 0, 0},
        {"later visit", false, 99, {"Ava", "Bo"}, 1, 2, 1},
        {"drawn baby out", false, 99, {"Ava", "Bo"}, 1, 1, 0},
        {"all out", false, 49, {"Ava", "Bo"}, 2, 2},
        {"cap of three", false, 49, {"Ava", "Bo", "Cy", "Di"}, 3, 3},
        {"same name out", false, 49, {"Ava", "Ava"}, 1, 1, 1},
    };
    ASSERT_EQ(Go("Screen Saver"), Saver());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTables();
        ClearRoom();
        for (const char* name : c.adopted)
            Adopt(name, true);
        for (int i = 0; i < c.out; ++i)
            PutOut(i);
        g_ShlGlobals->m_noPetsInSSV = c.noPets;
        g_ShlGlobals->m_frameTick = c.tickBefore;
        SeedForPick(c.pick, static_cast<int>(c.adopted.size()));
        Frame();
        const std::vector<BabySprite*> babies = BabiesHere();
        ASSERT_EQ(babies.size(), c.babiesAfter);
        if (c.babiesAfter > static_cast<size_t>(c.out)) {
            EXPECT_NE(babies.back()->GetLoadFlag() & eLoadFlag_DontSave, 0u);
        }
        EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    }
}

TEST_F(AdoptedBabiesTest, ScreenSaverVisitMovesTheLiveBabyHere)
{
    Adopt("Ava", true);
    BabySprite* baby = PutOut(0);
    // A baby starts with its goals switched on; here they were switched off
    // (as while it is carried).
    ASSERT_NE(baby->GetGoalManager(), nullptr);
    ASSERT_TRUE(baby->GetGoalManager()->GetGoalProcessing());
    baby->GetGoalManager()->SetGoalProcessing(false);
    ASSERT_EQ(Go("Screen Saver"), Saver());
    g_ShlGlobals->m_frameTick = 49;
    Frame();
    const std::vector<BabySprite*> babies = BabiesHere();
    ASSERT_EQ(babies.size(), 1u);
    EXPECT_EQ(babies[0], baby);
    EXPECT_TRUE(baby->GetGoalManager()->GetGoalProcessing());
    EXPECT_EQ(baby->GetLoadFlag() & eLoadFlag_DontSave, 0u);
}

TEST_F(AdoptedBabiesTest, StartedAsScreenSaverOutsideItsAreaSavesEveryBaby)
{
    Adopt("A", true);
    Adopt("B", true);
    g_SSvGlobals->m_screenSaverMode = true;
    Frame();
    g_SSvGlobals->m_screenSaverMode = false;
    EXPECT_EQ(testsupport::SavedBabyFiles(),
        (std::vector<std::string>{"Adopted Cubbit\\A.baby", "Adopted Cubbit\\B.baby"}));
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"DirSpyTask::LockAdoptedBabys",
                                                     "DirSpyTask::UnlockAdoptedBabys0"}));
    EXPECT_TRUE(BabiesHere().empty());
}

TEST_F(AdoptedBabiesTest, ShuttingDownLeavesTheBabiesAlone)
{
    g_ShlGlobals->m_shuttingDown = true;
    Frame();
    g_ShlGlobals->m_shuttingDown = false;
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 0);
    EXPECT_TRUE(StandInCallLog().empty());
}

// A missing profile raises error 6; one that is there but cannot be read
// raises error 9 (damaged). Either way nothing is saved, and no byte of the
// file reaches the terminal.
TEST_F(AdoptedBabiesTest, AMissingOrDamagedProfileRaisesItsErrorAndSavesNothing)
{
    const std::filesystem::path profile = m_Sandbox.Program() / "baby.dat";
    struct Case {
        const char* what;
        std::string text; // empty: no file
        ErrorType error;
    };
    const Case cases[] = {
        {"missing", "", eErrFileNotFound},
        {"cut short", "[Linez Files]\nab.lnz=10\n", eErrDataCorruption},
        {"garbage with terminal escapes",
            std::string("\x1b]0;CUBBIT-GARBAGE\x07\x1b[2J no profile here\n\x01\x02\xff\xfe\n[Miscel") + "&!",
            eErrDataCorruption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(profile);
        if (!c.text.empty())
            std::ofstream(profile, std::ios::binary) << c.text;
        ClearRoom();
        StandInCallLog().clear();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_THROW(m_Module->DoDrawFrame(), ErrorType);
        const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.find('\x1b'), std::string::npos);
        EXPECT_EQ(printed.find("CUBBIT-GARBAGE"), std::string::npos);
        EXPECT_EQ(printed.find("no profile here"), std::string::npos);
        EXPECT_EQ(XApex::theirError, c.error);
        EXPECT_STREQ(XApex::theirErrorParamString1, "baby.dat");
        EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 0);
        EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
        // The baby stays in the world; the watcher is let go.
        EXPECT_EQ(BabiesHere().size(), 1u);
        EXPECT_EQ(CallNames(),
            (std::vector<std::string>{"DirSpyTask::LockAdoptedBabys", "DirSpyTask::UnlockAdoptedBabys0"}));
        XApex::ClearError();
    }
}

TEST_F(AdoptedBabiesTest, DressingPutsOnlyKnownClothingItemsOn)
{
    CPhotoGeneratorData profile;
    ASSERT_TRUE(profile.LoadProfile((m_Sandbox.Program() / "baby.dat").string().c_str()));
    auto* baby = new BabySprite;
    baby->InitBabySprite(LoadInfo(), c_BabyScript, c_BabyScriptSet, c_BabySoundList, false, false);
    // Empty, unknown (names are matched exactly), and a listed item whose
    // module is not installed.
    for (const char* name : {"", "Cape", "stripetee", "Stripetee"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DressBabyFromProfile(name, baby, &profile));
    }
    EXPECT_FALSE(DressBabyFromProfile("Stripetee", nullptr, &profile));
    EXPECT_FALSE(DressBabyFromProfile("Stripetee", baby, nullptr));
    EXPECT_EQ(baby->GetFuzloInfo()->GetClothing().GetNumItems(), 0);
}

} // namespace

namespace {

// Records the calls it gets in place of a registered state.
class RecordingState : public State {
public:
    struct Call {
        CharacterSprite* character;
        bool entering;
        bool leaving;
    };
    explicit RecordingState(std::vector<Call>* calls) : State(eBabyState_Held, c_BuiltInCallerID), m_Calls(calls) {}
    void Execute(CharacterSprite& character, bool entering, bool leaving) override
    {
        m_Calls->push_back(Call{&character, entering, leaving});
    }
    RecordingState* Clone() const override { return new RecordingState(*this); }
    std::vector<Call>* m_Calls;
};

} // namespace

// A new baby is a character of the world: it loads its state names and runs
// the registered state of its current number.
TEST_F(AdoptedBabiesTest, ANewBabyIsACharacterThatRunsItsRegisteredStates)
{
    CreateBaby(false);
    const std::vector<BabySprite*> babies = BabiesHere();
    ASSERT_EQ(babies.size(), 1u);
    BabySprite& baby = *babies[0];
    zqvector<ZuraSprite*> characters;
    g_Oberon.GetHere().GetHostList(characters, ChrzMatch(), 0);
    ASSERT_EQ(characters.GetSize(), 1);
    EXPECT_EQ(characters[0], &baby);
    EXPECT_EQ(baby.GetAdjValue(eAdjChrz), eChrz_Baby);
    EXPECT_EQ(baby.GetStateName(eBabyState_Held), "BabyStateHeld");

    std::vector<RecordingState::Call> calls;
    delete SBehaviorRegistry::ReplaceState(RecordingState(&calls), eBabyState_Held);
    baby.BaseNewState(eBabyState_Held);
    baby.UpdateState();
    baby.BaseNewState(eBabyState_Sleep);
    ASSERT_EQ(calls.size(), 3u);
    const bool flags[3][2] = {{true, false}, {false, false}, {false, true}};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].character, static_cast<CharacterSprite*>(&baby));
        EXPECT_EQ(calls[i].entering, flags[i][0]) << i;
        EXPECT_EQ(calls[i].leaving, flags[i][1]) << i;
    }
}

TEST_F(AdoptedBabiesTest, AFoundBabyComesThroughItsNoticeNamingAndPledge)
{
    Adopt("Dot", false);
    std::strcpy(FuzloInfo::s_AdoptedPetLoadInfo[0].itsText, "from the shop");
    g_ShlGlobals->m_pendingBabyName[0] = '\0';
    g_ShlGlobals->m_lastUserName[0] = '\0';
    ClearRoom();

    // The notice, with the file's own name offered next.
    EXPECT_EQ(FrameAnswered(plat::DialogAnswer{{}, plat::kIdOk}), eShlRequest_UnadoptedBaby);
    EXPECT_STREQ(g_ShlGlobals->m_pendingAdopterName, "from the shop");
    EXPECT_TRUE(BabiesHere().empty()) << "not taken in before the pledge";

    // The naming: an empty name first, refused; then Pip by Kim.
    bool refused = false;
    auto emptyFirst = [&refused](plat::WindowHandle dialog) {
        plat::SetDialogItemText(dialog, 1262, "");
        plat::ClickControl(plat::kIdOk)(dialog);
        refused = !plat::DialogEnded(dialog);
        plat::SetDialogItemText(dialog, 1262, "Pip");
        plat::SetDialogItemText(dialog, 1263, "Kim");
    };
    EXPECT_EQ(FrameAnswered(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {emptyFirst}}),
              eShlRequest_NameNewBaby);
    EXPECT_TRUE(refused);
    EXPECT_STREQ(g_ShlGlobals->m_pendingBabyName, "Pip");

    // The pledge: the preview baby, head-shot, waits in "Limbo".
    bool previewInLimbo = false, pictured = false;
    std::string pledge;
    auto look = [&](plat::WindowHandle dialog) {
        BabySprite* preview = AdoptionPreviewBaby();
        previewInLimbo = preview != nullptr && preview->GetInHost() == g_Oberon.GetArea("Limbo");
        pictured = preview != nullptr && preview->GetFuzloInfo() != nullptr &&
                   preview->GetFuzloInfo()->GetThumbnailBitmap() != nullptr;
        pledge = plat::GetDialogItemText(dialog, 1264);
    };
    EXPECT_EQ(FrameAnswered(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {look}}),
              eShlRequest_Pledge);
    EXPECT_TRUE(previewInLimbo);
    EXPECT_TRUE(pictured);
    EXPECT_EQ(pledge.rfind("I, Kim, promise to love and care for Pip, my newly adopted Cubbit.", 0), 0u) << pledge;
    EXPECT_EQ(AdoptionPreviewBaby(), nullptr);
    EXPECT_TRUE(g_ShlGlobals->m_adoptionConfirmed);

    // Taken in, named and brought out.
    EXPECT_EQ(FrameAnswered(plat::DialogAnswer{}), eShlRequest_None);
    EXPECT_EQ(AdoptedNames(), std::vector<std::string>{"Pip"});
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsByte, 1);
    EXPECT_STREQ(m_Records[0]->GetOwnerName(), "Kim");
    ASSERT_EQ(BabiesHere().size(), 1u);
    EXPECT_STREQ(BabiesHere()[0]->GetSName(), "Pip");
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
}

TEST_F(AdoptedBabiesTest, ADeclinedPledgeStartsTheFoundBabyOverAtItsNotice)
{
    Adopt("Dot", false);
    ClearRoom();
    const plat::DialogAnswer ok{{}, plat::kIdOk, 0, {{1262, "Pip"}, {1263, "Kim"}}};
    EXPECT_EQ(FrameAnswered(ok), eShlRequest_UnadoptedBaby);
    EXPECT_EQ(FrameAnswered(ok), eShlRequest_NameNewBaby);
    EXPECT_EQ(FrameAnswered(plat::DialogAnswer{{}, plat::kIdCancel}), eShlRequest_Pledge);
    EXPECT_EQ(AdoptionPreviewBaby(), nullptr) << "gone after every answer";
    EXPECT_STREQ(g_ShlGlobals->m_pendingBabyName, "");
    EXPECT_EQ(FrameAnswered(ok), eShlRequest_None);
    EXPECT_EQ(FrameAnswered(ok), eShlRequest_UnadoptedBaby);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsByte, 0);
    EXPECT_TRUE(BabiesHere().empty());
}

// The babies out are counted once and kept between frames; a baby leaving
// the room, or the room closing to the count, is seen on the next frame.
TEST_F(AdoptedBabiesTest, TheBabiesOutAreCountedAgainWhenTheRoomChanges)
{
    Adopt("A", true);
    Adopt("B", true);
    PutOut(0);
    PutOut(1);
    Frame();
    Frame();
    ASSERT_EQ(BabiesHere().size(), 2u);

    // One out of the room: the second record comes out again.
    g_Oberon.MoveZuraToHost(*BabiesHere()[1], *g_Oberon.GetArea("Limbo"), -1);
    Frame();
    EXPECT_EQ(BabiesHere().size(), 2u);
    Frame();
    EXPECT_EQ(BabiesHere().size(), 2u);

    // A room that is not fully open counts no baby out: both come out.
    const EOpen open = g_Oberon.GetHere().GetHostOpen();
    g_Oberon.GetHere().SetHostOpen(eOpen_Clicks);
    Frame();
    EXPECT_EQ(BabiesHere().size(), 4u);
    g_Oberon.GetHere().SetHostOpen(open);
}
