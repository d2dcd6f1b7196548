// The baby's record link, icons and kinship; its figure and growth, the
// horizon, the daily play test and the trip away; development stages and
// drama variables.
#include "support/SavedBabies.h"
#include <cerrno>
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/headless/HeadlessBackend.h"
#include "BabyFixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "Baby/GlobalBabyStateMachine.h"
#include "World/Ledge.h"
#include "Characters/GoalManager.h"
#include "Characters/PetSprite.h"
#include "Dialogs/PetDialogs.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Items/Zeduzozad_Frog.h"
#include "Objects/ObjectTypes.h"
#include "Platform/System/Random.h"
#include "Shell/StandInCalls.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Case.h"

namespace babytest {
namespace {

class BabyRecordTest : public BabyTest {
protected:
    // The call log and the saved-file list outlive a single test, so they are emptied here;
    // otherwise the exact counts checked below would include entries left by an earlier test.
    void SetUp() override
    {
        BabyTest::SetUp();
        StandInCallLog().clear();
        testsupport::SavedBabyFiles().clear();
    }
    // The write fault and the two holder pointers are globals. They are reset before the base
    // class tears down, so nothing after this point meets a forced write failure or reaches the
    // chest and centre that the icon test has already deleted.
    void TearDown() override
    {
        plat::SetAtomicWriteFaultForTesting({});
        g_Case = nullptr;
        g_Adpt = nullptr;
        BabyTest::TearDown();
    }

    // An adopted record for session id `id`, named `name`: the tables own it.
    FuzloInfo* Adopt(int16_t id, const char* name = "Ava", uint32_t version = cLoadInfoVersion)
    {
        LoadInfo info;
        info.itsClassID = id;
        SafeStringCopy(info.itsName, name, sizeof info.itsName);
        info.itsVersion = version;
        // One entry goes into each table per call, so load info and record share an index. Tests
        // that adopt a single baby rely on this when they use index 0.
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        auto* record = new FuzloInfo;
        testsupport::GiveThumbnail(*record); // a saved file needs its picture
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        return record;
    }
};

TEST_F(BabyRecordTest, AWetDiaperStartsTheCounterOnlyFromZeroAndDrawsANewTimerEachTime)
{
    BabySprite* baby = InitialisedBaby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    // A fixed seed makes the timer draws repeatable, so the range check and the count of distinct
    // timers give the same result on each run.
    plat::SeedRandom(7);
    baby->SetDiaperStatus(EDiaperStatus(1));
    EXPECT_TRUE(record.m_DiaperWet);
    EXPECT_EQ(record.m_DiaperTime, static_cast<int32_t>(cBabyClock));
    EXPECT_EQ(baby->m_internals.m_dirtyDiaperFrames, 1);
    // The timer is a whole multiple of 840, from 30 to 90 of them, so it lies between 25200 and
    // 75600 inclusive.
    EXPECT_EQ(record.m_DiaperTimer % 840, 0);
    EXPECT_TRUE(record.m_DiaperTimer >= 30 * 840 && record.m_DiaperTimer <= 90 * 840) << record.m_DiaperTimer;
    EXPECT_EQ(static_cast<int>(baby->GetDiaperStatus()), 1);

    // 17 is a marker. Wetting a diaper that is already wet must leave the counter alone; a restart
    // would show as 1. The wet time and the timer, by contrast, are renewed on each call.
    baby->m_internals.m_dirtyDiaperFrames = 17;
    plat::SetWallClockForTesting(cBabyClock + 60);
    std::set<int32_t> timers{record.m_DiaperTimer};
    for (int i = 0; i < 8; ++i) {
        baby->SetDiaperStatus(EDiaperStatus(1));
        timers.insert(record.m_DiaperTimer);
    }
    EXPECT_EQ(baby->m_internals.m_dirtyDiaperFrames, 17);
    EXPECT_EQ(record.m_DiaperTime, static_cast<int32_t>(cBabyClock + 60));
    // The set holds the first timer and eight more drawn from 61 possible values. Repeats are
    // allowed, so the check asks for no more than two different ones.
    EXPECT_GT(timers.size(), 1u);

    // Status 2 clears the wet flag and returns the counter to 0, which is the state from which the
    // next wetting would start it at 1 again.
    baby->SetDiaperStatus(EDiaperStatus(2));
    EXPECT_FALSE(record.m_DiaperWet);
    EXPECT_EQ(baby->m_internals.m_dirtyDiaperFrames, 0);
    EXPECT_EQ(static_cast<int>(baby->GetDiaperStatus()), 2);
    delete baby;
}

TEST_F(BabyRecordTest, ANewBabyFillsItsOwnRecordAndAnAdoptedOneLinksItsSavedRecordWithItsLook)
{
    BabySprite* fresh = InitialisedBaby(300);
    FuzloInfo* own = fresh->GetFuzloInfo();
    ASSERT_NE(own, nullptr);
    // 101 is one of the opening values a new baby writes into its own record. The adopted record
    // further down must still show 0 here, which is how the test tells the two paths apart.
    EXPECT_EQ(own->m_PlayNeglectLimit, 101);
    // The record keeps the seed its figure was built with, so the same look can be built again
    // from it later.
    EXPECT_EQ(own->m_SavedSeed, own->GetLnzInfo().GetLinez().GetRandSeed());
    EXPECT_NE(own->m_Genome, nullptr);
    delete fresh;

    FuzloInfo* adopted = Adopt(3001);
    // The seed is set before the baby exists because the figure is built from it during
    // initialisation.
    adopted->m_SavedSeed = 4242;
    std::vector<std::string> looks;
    // Both rounds load from the same record, which survives the deletion of the first baby because
    // the table owns it. Equal streamed figures show that the look is settled by the record and
    // does not change from one load to the next.
    for (int load = 0; load < 2; ++load) {
        // The fresh record each baby made is freed when the link moves (the
        // sanitizer's leak check sees it otherwise).
        BabySprite* baby = InitialisedBaby(3001);
        EXPECT_EQ(baby->GetFuzloInfo(), adopted);
        EXPECT_EQ(adopted->GetLnzInfo().GetRandSeed(), 4242u);
        // Not a new baby's record: the opening values were never written.
        EXPECT_EQ(adopted->m_PlayNeglectLimit, 0);
        std::ostringstream figure;
        adopted->GetLnzInfo().StreamOut(figure);
        looks.push_back(figure.str());
        delete baby;
    }
    EXPECT_EQ(looks[0], looks[1]);
}

TEST_F(BabyRecordTest, SaveFuzloInfoBringsOnlyAnAdoptedBabysRecordUpToDateWhenAllowed)
{
    struct Case {
        int16_t id;
        bool dontSave, always, started, saved;
    } cases[] = {
        {3000, false, false, true, true},   {3999, false, false, true, true},  {2999, false, false, true, false},
        {4000, false, false, true, false},  {3000, true, true, true, false},   {3000, false, false, false, false},
        {3000, false, true, false, true},
    };
    for (const Case& c : cases) {
        FuzloInfo* adopted = Adopt(c.id);
        BabySprite* baby = InitialisedBaby(c.id);
        auto* other = new FuzloInfo;
        // Replacing the entry makes a save visible in two ways: the table must point back at the
        // baby's own record, and that record must carry the new save time. When no save happens,
        // both stay as they were set here.
        FuzloInfo::s_AdoptedPetFuzloInfo[0] = other; // the entry points elsewhere
        if (c.dontSave)
            baby->AddLoadFlag(eLoadFlag_DontSave);
        g_ShlGlobals->m_started = c.started;
        adopted->m_SaveTime = 0;
        plat::SetWallClockForTesting(cBabyClock + 5);
        baby->SaveFuzloInfo(c.always);
        EXPECT_EQ(adopted->m_SaveTime, c.saved ? cBabyClock + 5 : 0) << c.id << c.dontSave << c.always << c.started;
        EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[0].Get(), c.saved ? adopted : other) << c.id;
        // Even the cases that save write no file. This call brings the table up to date, and
        // SavePetToDisk does the writing.
        EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
        g_ShlGlobals->m_started = false;
        plat::SetWallClockForTesting(cBabyClock);
        // The baby held the record alone when its entry points elsewhere:
        // its destructor deleted it. Otherwise the other record is ours.
        const bool entryIsAdopted = FuzloInfo::s_AdoptedPetFuzloInfo[0].Get() == adopted;
        delete baby;
        if (entryIsAdopted)
            delete other;
        // Frees the records the table still owns and empties both tables, so the next round's
        // Adopt lands at index 0 again.
        FuzloInfo::DeallocateFuzloInfoArray();
    }
}

TEST_F(BabyRecordTest, SavePetToDiskHoldsTheWatcherStillAroundTheWriteOnEveryPath)
{
    Adopt(3000, "Ava");
    BabySprite* baby = InitialisedBaby(3000);
    // Before start-up, and for a baby without an adopted record: nothing.
    EXPECT_FALSE(baby->SavePetToDisk());
    g_ShlGlobals->m_started = true;
    // Id 3100 lies inside the range that may be saved but was never adopted, so the refusal comes
    // from the missing record and not from the id.
    BabySprite* stranger = InitialisedBaby(3100);
    EXPECT_FALSE(stranger->SavePetToDisk());
    delete stranger;
    baby->AddLoadFlag(eLoadFlag_DontSave);
    EXPECT_FALSE(baby->SavePetToDisk());
    baby->RemLoadFlag(eLoadFlag_DontSave);
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());

    // No watcher runs here: the file is still written, inside lock and
    // unlock-with-skip.
    StandInCallLog().clear();
    EXPECT_TRUE(baby->SavePetToDisk());
    ASSERT_EQ(testsupport::SavedBabyFiles().size(), 1u);
    EXPECT_EQ(testsupport::SavedBabyFiles()[0], "Adopted Cubbit\\Ava.baby");
    EXPECT_EQ(testsupport::SavedBabyCallCounts()[0], 1u);
    ASSERT_EQ(StandInCallLog().size(), 2u);
    EXPECT_EQ(StandInCallLog()[0].name, "DirSpyTask::LockAdoptedBabys");
    EXPECT_EQ(StandInCallLog()[1].name, "DirSpyTask::UnlockAdoptedBabys");
    EXPECT_EQ(StandInCallLog()[1].value, 1);

    // A save that fails (the player cancels) still releases the watcher.
    StandInCallLog().clear();
    // The rename step reports a full disk, and the queued Cancel answers the message box that
    // follows, so the save gives up and returns false instead of trying again.
    plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Rename, ENOSPC});
    dynamic_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).QueueMessageBoxAnswer(plat::kIdCancel);
    EXPECT_FALSE(baby->SavePetToDisk());
    plat::SetAtomicWriteFaultForTesting({});
    // Two calls again, lock and then unlock, so a failed save does not leave the watcher locked.
    ASSERT_EQ(StandInCallLog().size(), 2u);
    EXPECT_EQ(StandInCallLog()[1].name, "DirSpyTask::UnlockAdoptedBabys");
    g_ShlGlobals->m_started = false;
    delete baby;
}

// A pet that says whether it is an adult to whoever asks.
class ClaimingPet : public DogSprite {
public:
    explicit ClaimingPet(bool adult) : m_Adult(adult) {}
    bool AmIAnAdultToYou(ZuraSprite*) const override { return m_Adult; }
    // The breed hooks do nothing, since the icon and kinship test needs just the adult answer from
    // this pet.
    void InitBreedSprite(const LoadInfo&, bool) override {}
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}
    bool m_Adult;
};

TEST_F(BabyRecordTest, IconsAreTheSecondPairByTheGirlFlagAndKinshipIsOnlyAPetsClaim)
{
    BabySprite* baby = InitialisedBaby();
    // Neither holder exists: the empty strip, for both sexes.
    Filmstrip& none = baby->GetCaseIcon();
    // The two getters are compared by address: both return the same shared empty strip, which is
    // kept as the reference for the check on the centre below.
    EXPECT_EQ(&baby->GetAdptIcon(), &none);

    auto* chest = new Zeduzozad_Frog;
    auto* centre = new Sprite_Adpt;
    g_Case = chest;
    g_Adpt = centre;
    // The sex is read from the record at each call, so flipping the flag changes the icon at once
    // without initialising the baby again.
    baby->GetFuzloInfo()->m_IsFemale = true;
    EXPECT_EQ(&baby->GetCaseIcon(), &chest->GetIconDogF());
    baby->GetFuzloInfo()->m_IsFemale = false;
    EXPECT_EQ(&baby->GetCaseIcon(), &chest->GetIconDogM());
    // The centre holds no strips: the empty one.
    EXPECT_EQ(&baby->GetAdptIcon(), &none);

    BabySprite* other = InitialisedBaby(301);
    ClaimingPet adult(true);
    ClaimingPet child(false);
    // Another baby, a pet that denies being an adult and a null pointer all get the answer no to
    // the four questions, so a null argument has to be tolerated by each of them.
    for (ZuraSprite* who : {static_cast<ZuraSprite*>(other), static_cast<ZuraSprite*>(&child),
             static_cast<ZuraSprite*>(nullptr)}) {
        EXPECT_FALSE(baby->AmIAChildToYou(who));
        EXPECT_FALSE(baby->AmIAnAdultToYou(who));
        EXPECT_FALSE(baby->AmIOlderThanYou(who));
        EXPECT_FALSE(baby->AmIYoungerThanYou(who));
    }
    // The baby turns the question round and asks the other pet whether it is an adult to the baby.
    // The claim alone decides; no ages or family links are set up here.
    EXPECT_TRUE(baby->AmIAChildToYou(&adult));
    EXPECT_FALSE(baby->AmIYourChild(*other));
    EXPECT_FALSE(baby->AmIYourParent(*other));
    delete other;
    delete baby;
    delete chest;
    delete centre;
}

TEST_F(BabyRecordTest, TheFigureSeedComesFromTheInternalsOrTheAdoptedRecord)
{
    BabySprite* baby = InitialisedBaby();
    // Without an adopted record the seed comes from the internals, so this value must be in place
    // before the figure files are loaded again.
    baby->m_internals.m_figureSeed = 1234;
    baby->LoadLinezFileStuff(GetBabyBodyLnzPath(0));
    EXPECT_EQ(baby->GetFuzloInfo()->GetLnzInfo().GetRandSeed(), 1234u);
    delete baby;

    FuzloInfo* adopted = Adopt(3000);
    adopted->m_SavedSeed = 99;
    baby = InitialisedBaby(3000);
    // Both sources now hold a seed, 1234 in the internals and 99 in the record. The record's must
    // win, or a saved baby would change its look on loading.
    baby->m_internals.m_figureSeed = 1234;
    baby->LoadLinezFileStuff(GetBabyBodyLnzPath(0));
    EXPECT_EQ(adopted->GetLnzInfo().GetRandSeed(), 99u);
    delete baby;
}

TEST_F(BabyRecordTest, OnlyANewerFileWithAGarmentThatCannotComeBackRetakesTheHeadShot)
{
    // The head shot needs both conditions. An old version with a lost garment makes none, a
    // current version with a lost garment makes one, and a current version with nothing lost makes
    // none.
    struct Case {
        uint32_t version;
        bool missingGarment, headShot;
    } cases[] = {{cLoadInfoOldVersion, true, false}, {cLoadInfoVersion, true, true}, {cLoadInfoVersion, false, false}};
    for (const Case& c : cases) {
        FuzloInfo* adopted = Adopt(3000, "Ava", c.version);
        if (c.missingGarment) {
            // The slot names a clothing module that does not exist in the sandbox, so the garment
            // cannot be opened when the baby loads.
            ClothingSpec& gone = adopted->GetLnzInfo().GetExtra().m_ClothingSpecs[3];
            gone.SetSlot(3);
            gone.SetDLLFileName("\\Resource\\Clothes\\Gone.clo");
            gone.SetLNZFileName("gone.clo");
        }
        // Cleared just before the baby loads, because loading is the step that may take the head
        // shot and the count must cover this case alone.
        m_StandInCalls.clear();
        BabySprite* baby = InitialisedBaby(3000);
        EXPECT_EQ(std::count(m_StandInCalls.begin(), m_StandInCalls.end(), "head shot"), c.headShot ? 1 : 0)
            << c.version << c.missingGarment;
        delete baby;
        FuzloInfo::DeallocateFuzloInfoArray();
    }
}

TEST_F(BabyRecordTest, ADressedBabysFigureRecordStreamedIntoAnAdoptedRecordComesBackDressed)
{
    // The starter cap's module in the program folder, in the catalogue.
    const std::filesystem::path clothes = m_Sandbox.Program() / "Resource" / "Clothes";
    std::filesystem::create_directories(clothes);
    std::filesystem::copy_file(
        std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Clothes" / "Bobblecap.clo",
        clothes / "Bobblecap.clo");
    // The catalogue is loaded after the copy, so that it finds the cap's module on disk.
    DownloadInfo::LoadAll();

    // A baby in the cap (garments go on its record's own set), its record
    // written as its file keeps it.
    const std::string module = "\\Resource\\Clothes\\Bobblecap.clo";
    BabySprite* dressed = InitialisedBaby(300);
    FuzloInfo& record = *dressed->GetFuzloInfo();
    {
        // The opened module list is passed to InitFromFile and must stay open through that call;
        // both it and the local garment are released at the end of the block.
        std::unique_ptr<XLibraryListSmall> list(ClothingInfo::OpenToyDLL(module.c_str()));
        ASSERT_NE(list, nullptr);
        const char* text = "\\Art\\Sprites\\Voda\\Bobblecap\\Bobblecap.clz";
        std::unique_ptr<ClothingInfo> cap(ClothingInfo::InitFromFile(
            text, module.c_str(), eClothType_Hat, record.GetLnzInfo().GetLinez().GetSpecies(), list.get()));
        ASSERT_NE(cap, nullptr);
        record.GetClothing().AddTo(*cap, dressed->GetOrbel());
        ASSERT_TRUE(record.GetClothing().IsBeingWorn(eClothType_Hat, false));
    }
    std::ostringstream saved;
    // Streaming out also brings the record's clothing specs up to date from what is being worn,
    // which is why the cap's module name is checked after this line.
    record.StreamOut(saved);
    EXPECT_EQ(record.GetLnzInfo().GetExtra().m_ClothingSpecs[eClothType_Hat].GetDLLFileName(), module);
    delete dressed;

    // The record of a newer file: the cap comes back on the baby's figure,
    // in the record's set, and with every garment back no head shot is made.
    FuzloInfo* adopted = Adopt(3000);
    std::istringstream in(saved.str());
    // The saved bytes must be in the record before the baby initialises, because that is when the
    // garments named in it are put back on.
    adopted->StreamIn(in);
    ASSERT_TRUE(in);
    m_StandInCalls.clear();
    BabySprite* baby = InitialisedBaby(3000);
    ASSERT_EQ(baby->GetFuzloInfo(), adopted);
    const Clothing& worn = adopted->GetClothing();
    EXPECT_TRUE(worn.IsBeingWorn(eClothType_Hat, false));
    EXPECT_EQ(worn.GetOrbelWornOn(), baby->GetOrbel());
    EXPECT_EQ(std::count(m_StandInCalls.begin(), m_StandInCalls.end(), "head shot"), 0);
    // The cap's balls stay on the figure when its description is remade
    // for the baby's age.
    const Linez* shown = baby->GetOrbel()->GetFigureDescription();
    ASSERT_NE(shown, nullptr);
    // The cap brings extra balls of its own, so the figure on show must have more added balls than
    // the plain adult description. The count is kept for comparison after the remake.
    const int32_t capped = shown->GetNumAddedOrbel();
    EXPECT_GT(capped, adopted->GetLnzInfo().GetAdultLinez().GetNumAddedOrbel());
    baby->UpdateLinezFileStuff();
    EXPECT_EQ(baby->GetOrbel()->GetFigureDescription()->GetNumAddedOrbel(), capped);
    EXPECT_EQ(worn.GetOrbelWornOn(), baby->GetOrbel());
    // Saved again, it still names the cap; taken off, it is gone.
    std::ostringstream again;
    adopted->StreamOut(again);
    EXPECT_EQ(adopted->GetLnzInfo().GetExtra().m_ClothingSpecs[eClothType_Hat].GetDLLFileName(), module);
    // Emptying the slot changes what is worn. The record is then streamed once more, since that is
    // the step that refreshes the spec checked next.
    adopted->GetClothing().RemoveSlot(eClothType_Hat, baby->GetOrbel());
    adopted->StreamOut(again);
    EXPECT_EQ(adopted->GetLnzInfo().GetExtra().m_ClothingSpecs[eClothType_Hat].GetDLLFileName(), "");
    delete baby;
    // The garment modules are freed last, after the slot has been emptied and the baby deleted, so
    // the baby no longer wears anything loaded from them.
    XLibraryList::s_FreeDLLs();
}

TEST_F(BabyRecordTest, GrowthBlendsYoungToAdultByAgeZeroesTheScaleFudgersAndTakesTheScales)
{
    BabySprite* baby = InitialisedBaby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    LnzInfo& figure = record.GetLnzInfo();
    const Linez& young = figure.GetKittenLinez();
    const Linez& adult = figure.GetAdultLinez();
    for (int32_t age : {0, 50, 100}) {
        // Age acts as a percentage of growth and must be set before the update, which reads it to
        // blend the two descriptions.
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, age);
        // Both fudgers start at 40, so the zeros checked at the end of the round can come from
        // nothing but the update.
        baby->GetFudger(ballScale).SetFudgerNow(40);
        baby->GetFudger(masterScale).SetFudgerNow(40);
        baby->UpdateLinezFileStuff();
        const Linez& working = figure.GetLinez();
        // Young at age 0, adult at 100, truncated between.
        for (int i = 0; i < 2; ++i) {
            const int32_t a = adult.m_DefaultScales[i];
            const int32_t y = young.m_DefaultScales[i];
            // The young share shrinks as age grows. With adult 100, young 59 and age 50, the sum
            // is 100 + (-41 * 50) / 100 = 100 - 20 = 80, because integer division drops the half
            // towards zero. Age 0 gives exactly the young value and age 100 the adult one.
            EXPECT_EQ(working.m_DefaultScales[i], a + (y - a) * (100 - age) / 100) << age;
        }
        EXPECT_EQ(working.m_SizeDiff[7], Linez::AverageValue(adult.m_SizeDiff[7], young.m_SizeDiff[7], 100 - age));
        if (age == 0) {
            EXPECT_EQ(working.m_DefaultScales[0], young.m_DefaultScales[0]);
        }
        // If both descriptions had the same scale, the blend checks above would pass whatever the
        // age was, so the test insists that they differ.
        EXPECT_NE(young.m_DefaultScales[0], adult.m_DefaultScales[0]);
        // The base scales are the working description's.
        EXPECT_EQ(baby->GetCurBallState().m_Scale, working.m_DefaultScales[0]);
        EXPECT_EQ(baby->GetCurBallState().m_BallScale, working.m_DefaultScales[1]);
        // The set-now of 0 is what the fudgers give next.
        EXPECT_EQ(baby->GetFudger(ballScale).InternalUpdate(7), 0);
        EXPECT_EQ(baby->GetFudger(masterScale).InternalUpdate(7), 0);
    }
    delete baby;
}

TEST_F(BabyRecordTest, TheHorizonHoldsOnlyAFreeBabyOnTheFloorOutsideTheScreenSaver)
{
    BabySprite* baby = InitialisedBaby();
    auto* ledge = new Ledge;
    BabySprite* seat = InitialisedBaby(301);
    // The first case is the one that allows the horizon. Each of the others changes a single
    // condition from it, so a wrong answer points straight at the condition that was missed.
    struct Case {
        bool screenSaver, obey, onLedge, seated, expected;
    } cases[] = {{false, true, false, false, true}, {true, true, false, false, false}, {false, false, false, false, false},
        {false, true, true, false, false}, {false, true, false, true, false}};
    for (const Case& c : cases) {
        g_ShlGlobals->m_inScreenSaver = c.screenSaver;
        baby->m_obeyHorizon = c.obey;
        baby->m_ledge = c.onLedge ? ledge : nullptr;
        baby->m_seatSprite = c.seated ? static_cast<ZuraSprite*>(seat) : nullptr;
        EXPECT_EQ(baby->GetShouldIDoHorizon(), c.expected) << c.screenSaver << c.obey << c.onLedge << c.seated;
        EXPECT_FALSE(baby->GetMustIDoHorizon());
    }
    g_ShlGlobals->m_inScreenSaver = false;
    // The last case but one hands the ledge to the baby, so the pointer is cleared before the
    // ledge is deleted.
    baby->m_ledge = nullptr;
    delete ledge;
    delete seat;

    FuzloInfo& record = *baby->GetFuzloInfo();
    for (int32_t periods : {0, 4, 5, 9}) {
        record.m_OutTodayCount = periods;
        // The limit lies between 4 and 5 counted periods: 4 is not enough and 5 is.
        EXPECT_EQ(baby->OutForAtLeast10MinutesToday(), periods > 4) << periods;
    }
    delete baby;
}

TEST_F(BabyRecordTest, FlyingOffResetsStopsTheGoalsAndPlaysTheDepartureAlsoFromTheDialog)
{
    std::vector<std::string> order;
    // The hook runs while the departure state is being played and notes whether goals were still
    // on. This shows the order: goal processing stops before the state begins, not after it.
    Record(eBabyState_GrandmaGo, "GrandmaGo", [&order](BabySprite& baby) {
        order.push_back(baby.GetGoalManager()->GetGoalProcessing() ? "goals on" : "goals off");
    });
    Adopt(3000);
    Adopt(3001, "Bea"); // the only baby is never sent
    BabySprite* baby = InitialisedBaby(3000);
    ASSERT_TRUE(baby->GetGoalManager()->GetGoalProcessing());
    // The player answers OK to the question each time.
    auto* player = dynamic_cast<plat::HeadlessBackend*>(plat::CurrentDialogScript());
    ASSERT_NE(player, nullptr);
    // The dialog is opened twice in this test and each opening uses up one queued answer, so two
    // are supplied in advance.
    player->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    player->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    DoSendBabyToGrandmasHouseDialog(0, false);
    EXPECT_EQ(baby->GetCurState(), eBabyState_GrandmaGo);
    EXPECT_EQ(order, std::vector<std::string>{"goals off"});
    EXPECT_EQ(m_Log.back(), "GrandmaGo enter");

    // A baby in another area ("Limbo") does not fly off: it is sent at
    // once, and leaves the world and the tables.
    baby->NewState(eBabyState_None);
    g_Oberon.MoveZuraToHost(*baby, *m_Limbo, -1);
    // The baby is deleted inside the dialog call, so its raw pointer must not be used afterwards.
    // The smart pointer turns null when that happens and lets the test see it; this is also why
    // there is no delete at the end.
    const XTSmartPtr<BabySprite*> watch(baby);
    std::filesystem::create_directories(m_Sandbox.Program() / "Adopted Cubbit");
    // The saved file is made by hand because this baby was never written to disk. Its presence in
    // the other folder afterwards shows that sending a baby also moves its file.
    std::ofstream(m_Sandbox.Program() / "Adopted Cubbit" / "Ava.baby") << "ava";
    DoSendBabyToGrandmasHouseDialog(0, false);
    EXPECT_EQ(watch.Get(), nullptr);
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Bea");
    EXPECT_TRUE(std::filesystem::exists(m_Sandbox.Program() / "Rizeziz'a Razur" / "Ava.baby"));
}

TEST_F(BabyRecordTest, DevelopmentStagesKeepTheirRangesAndTheDramaVariablesFollowTheTable)
{
    BabySprite* baby = InitialisedBaby();
    for (int skill = 0; skill < 4; ++skill)
        EXPECT_EQ(baby->GetDevelopmentStageForSkill(DevelopmentSkill(skill)), 0);
    // Stage 4 is kept and 10 is refused; for the hands, -1 is refused and 9 is kept. So stages run
    // from 0 to 9, and a value outside them leaves the old stage in place instead of being
    // clamped. Skill 4 is past the last one and is ignored, and reading an unknown skill gives 0.
    baby->SetDevelopmentStageForSkill(eDevelopment_Talking, DevelopmentStage(4));
    baby->SetDevelopmentStageForSkill(eDevelopment_Talking, DevelopmentStage(10));
    baby->SetDevelopmentStageForSkill(eDevelopment_Hands, DevelopmentStage(-1));
    baby->SetDevelopmentStageForSkill(DevelopmentSkill(4), DevelopmentStage(3));
    baby->SetDevelopmentStageForSkill(eDevelopment_Hands, DevelopmentStage(9));
    EXPECT_EQ(baby->GetDevelopmentStageForSkill(eDevelopment_Talking), 4);
    EXPECT_EQ(baby->GetDevelopmentStageForSkill(eDevelopment_Hands), 9);
    EXPECT_EQ(baby->GetDevelopmentStageForSkill(DevelopmentSkill(4)), 0);
    EXPECT_EQ(baby->GetDevelopmentStageForSkill(DevelopmentSkill(-1)), 0);
    baby->InitDevelopment();
    for (int skill = 0; skill < 4; ++skill)
        EXPECT_EQ(baby->GetDevelopmentStageForSkill(DevelopmentSkill(skill)), 0);

    // Each row gives the period, the least target and the greatest target of one drama variable,
    // in the manager's own order. Changing the order there means changing it here as well.
    const int32_t table[9][3] = {{30, 1, 4}, {240, 5, 8}, {60, 0, 1}, {30, 1, 2}, {600, 1, 2}, {120, 1, 2}, {30, 1, 2},
        {120, 1, 1}, {30, 1, 1}};
    DramaManager& drama = baby->GetDramaManager();
    // Asserted rather than expected, because the loop below indexes nine entries.
    ASSERT_EQ(drama.GetN(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(drama[i].m_Period, table[i][0]) << i;
        EXPECT_EQ(drama[i].m_MinTarget, table[i][1]) << i;
        EXPECT_EQ(drama[i].m_MaxTarget, table[i][2]) << i;
        EXPECT_EQ(drama[i].GetUrgencyOfOccuring(), 100) << i;
    }
    delete baby;
}

} // namespace
} // namespace babytest
