// The baby object: construction and destruction, its internal record and
// its accessors.
#include "BabyFixture.h"

#include <memory>

#include "Figure/LnzInfo.h"
#include "Figure/Linez.h"
#include "Foundation/FuzloMath.h"
#include "Platform/System/Random.h"
#include "Foundation/XApex.h"
#include "Heredity/Genome.h"
#include "Items/Zeduzozad_Frog.h"
#include "Objects/CursorSprite.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Case.h"

namespace babytest {
namespace {

// Counts the whole-sprite dirty marks it gets.
template <class Base>
class DirtySpy : public Base {
public:
    bool SetDirty(bool full) override
    {
        // Partial marks pass through uncounted, and the base still does its own work, so a spied
        // sprite behaves like a plain one.
        m_Marks += full ? 1 : 0;
        return Base::SetDirty(full);
    }
    int m_Marks = 0;
};

using BabyObjectTest = BabyTest;

TEST_F(BabyObjectTest, UninitialisedBabiesSaveNothingAndFreeTheirOwnRecords)
{
    // With the program marked as started, the missing initialisation has to be what keeps these
    // babies from being saved.
    g_ShlGlobals->m_started = true;
    for (int i = 0; i < 20; ++i) {
        auto baby = std::make_unique<BabySprite>();
        ASSERT_NE(baby->GetFuzloInfo(), nullptr);
        EXPECT_FALSE(baby->GetIsFullyInitialized());
        EXPECT_EQ(baby->GetGoalManager(), nullptr);
        EXPECT_EQ(baby->GetGlobalStateMachine(), nullptr);
        EXPECT_EQ(baby->GetPersonality(), nullptr);
    }
    { BabySprite onTheStack; }
    EXPECT_TRUE(m_StandInCalls.empty());
}

TEST_F(BabyObjectTest, ARecordWithASecondHolderOutlivesTheBabyWithItsFigureReset)
{
    const LnzInfo fresh;
    const int32_t defaultScale = fresh.GetLinez().m_DefaultScales[0];
    for (int i = 0; i < 5; ++i) {
        XTSmartPtr<FuzloInfo*> holder;
        {
            BabySprite baby;
            holder = baby.GetFuzloInfo();
            // Two parts of the record are changed to tell them apart. After the baby's death the
            // female flag is still set while the scale is back at the value read from a fresh
            // LnzInfo, so the figure is reset and the flag is not.
            holder->GetLnzInfo().GetLinez().m_DefaultScales[0] = defaultScale + 7;
            holder->m_IsFemale = true;
        }
        ASSERT_NE(holder.Get(), nullptr);
        EXPECT_TRUE(holder->m_IsFemale);
        EXPECT_EQ(holder->GetLnzInfo().GetLinez().m_DefaultScales[0], defaultScale);
        // The smart pointer does not own the record. Once the baby has left it to its second
        // holder nothing else frees it, so the test has to.
        delete holder.Get();
    }
}

TEST_F(BabyObjectTest, LinkingAnotherRecordDeletesOnlyTheBabysOwnUnheldRecord)
{
    FuzloInfo callers;
    {
        // The record the baby made goes (the leak check sees it); the
        // caller's own is left alone when the baby lets go of it.
        BabySprite baby;
        // The caller's record lives on the stack, so a baby that deleted it, on being handed null
        // or in its destructor, would corrupt memory.
        baby.SetFuzloInfo(&callers);
        EXPECT_EQ(baby.GetFuzloInfo(), &callers);
        baby.SetFuzloInfo(nullptr);
        EXPECT_EQ(baby.GetFuzloInfo(), nullptr);
    }
    callers.m_IsFemale = true;
    XTSmartPtr<FuzloInfo*> holder;
    {
        BabySprite baby;
        // This second holder is what sets the block apart from the one above: the record the baby
        // made now survives the switch to the caller's, and the test deletes it afterwards.
        holder = baby.GetFuzloInfo();
        baby.SetFuzloInfo(&callers);
        baby.SetFuzloInfo(nullptr);
    }
    ASSERT_NE(holder.Get(), nullptr);
    delete holder.Get();
}

TEST_F(BabyObjectTest, ABabyWhoseRecordWasDeletedElsewhereIsDestroyedCleanly)
{
    g_ShlGlobals->m_started = true;
    BabySprite* baby = InitialisedBaby();
    FuzloInfo* record = new FuzloInfo;
    baby->SetFuzloInfo(record);
    // Deleting the record directly empties the baby's link to it, so the accessors below run with
    // no record and have to answer false instead of following a null pointer.
    delete record;
    EXPECT_EQ(baby->GetFuzloInfo(), nullptr);
    EXPECT_FALSE(baby->IsFemale());
    EXPECT_FALSE(baby->PositiveTrait(BabyBiorhythm::Energy));
    EXPECT_FALSE(baby->GetIsJuvenile());
    delete baby;
    // The baby was initialised and the program started, yet neither the head shot nor the save
    // runs without a record.
    EXPECT_TRUE(m_StandInCalls.empty());
}

TEST_F(BabyObjectTest, OnlyAllFiveConditionsSaveTheBabyOnExit)
{
    struct Case {
        bool started, screenSaverStart, saveable, dontSave, initialised;
    };
    // The first row meets all five conditions and each later row breaks exactly one, so a dropped
    // check fails in its own row.
    const Case cases[] = {
        {true, false, true, false, true},  {false, false, true, false, true}, {true, true, true, false, true},
        {true, false, false, false, true}, {true, false, true, true, true},   {true, false, true, false, false},
    };
    for (const Case& c : cases) {
        m_StandInCalls.clear();
        g_ShlGlobals->m_started = c.started;
        g_SSvGlobals->m_screenSaverMode = c.screenSaverStart;
        BabySprite* baby = c.initialised ? InitialisedBaby() : new BabySprite;
        baby->SetSaveable(c.saveable);
        if (c.dontSave)
            baby->AddLoadFlag(eLoadFlag_DontSave);
        else
            baby->RemLoadFlag(eLoadFlag_DontSave);
        delete baby;
        const bool all = c.started && !c.screenSaverStart && c.saveable && !c.dontSave && c.initialised;
        const std::vector<std::string> expected = all ? std::vector<std::string>{"head shot", "save"}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(m_StandInCalls, expected)
            << c.started << c.screenSaverStart << c.saveable << c.dontSave << c.initialised;
    }
}

TEST_F(BabyObjectTest, AnErrorWhileSavingOnExitIsClearedAndTheBabyStillDies)
{
    g_ShlGlobals->m_started = true;
    for (const char* failing : {"head shot", "save"}) {
        m_StandInCalls.clear();
        m_StandInError = eErrFileNotFound;
        m_FailingStandIn = failing;
        // Both smart pointers go null when the object they point at is deleted, which lets the
        // test check on the baby after the delete without touching freed memory.
        XTSmartPtr<BabySprite*> watch = InitialisedBaby();
        XTSmartPtr<FuzloInfo*> record = watch->GetFuzloInfo();
        delete watch.Get();
        EXPECT_EQ(watch.Get(), nullptr);
        // Clearing resets the current error but leaves its code in lastClearedError, so the two
        // checks together tell a cleared error from one that was never raised.
        EXPECT_EQ(XApex::theirError, eErrNone) << failing;
        EXPECT_EQ(XApex::lastClearedError, eErrFileNotFound) << failing;
        // The head shot comes before the save, so finding it last in the list when it fails means
        // the save was not tried.
        EXPECT_EQ(m_StandInCalls.back(), failing);
        // The record had a second holder here: it survives.
        ASSERT_NE(record.Get(), nullptr);
        delete record.Get();
    }
}

TEST_F(BabyObjectTest, TheCurrentCharacterIsHandedOnOrCleared)
{
    BabySprite* first = InitialisedBaby(300);
    BabySprite* second = InitialisedBaby(301);
    g_ShlGlobals->m_currentCharacter = first;
    delete first;
    // Another baby is still alive here, so it becomes the current one; once that one goes too,
    // nobody is left and the pointer is null.
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), second);
    delete second;
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), nullptr);

    // While the program shuts down the pointer is only cleared.
    BabySprite* third = InitialisedBaby(302);
    BabySprite* fourth = InitialisedBaby(303);
    g_ShlGlobals->m_currentCharacter = third;
    // The fourth baby is still alive when the third goes, so the null pointer below comes from
    // this flag and not from a lack of successors.
    g_ShlGlobals->m_shuttingDown = true;
    delete third;
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), nullptr);
    delete fourth;
}

TEST_F(BabyObjectTest, TheCribEntryGoesAndTheCentreAndChestRedrawOnlyInTheCurrentArea)
{
    auto* cursor = new CursorSprite;
    g_CursorSprite = cursor;
    cursor->InitCursorSprite(1000);
    auto* centre = new DirtySpy<Sprite_Adpt>;
    auto* chest = new DirtySpy<Zeduzozad_Frog>;
    g_Adpt = centre;
    g_Case = chest;
    g_Oberon.AddZura(*centre);
    g_Oberon.AddZura(*chest);
    // The same deletion runs once with both sprites in the room, where each must be marked once,
    // and once with them in limbo, where neither may be.
    for (Area* where : {m_Room, m_Limbo}) {
        g_Oberon.MoveZuraToHost(*centre, *where, -1);
        g_Oberon.MoveZuraToHost(*chest, *where, -1);
        BabySprite* baby = InitialisedBaby();
        BabySprite* other = InitialisedBaby(301);
        cursor->SetBabyInCribList(baby, eBabyInOtherRoom_Asleep);
        cursor->SetBabyInCribList(other, eBabyInOtherRoom_Awake);
        // The counts start over right before the deletion, so marks from the moves and from
        // filling the crib list do not add to them.
        centre->m_Marks = 0;
        chest->m_Marks = 0;
        delete baby;
        EXPECT_EQ(cursor->GetNumCubbitInCrib(), 1);
        EXPECT_EQ(cursor->GetMyInCribStatus(other), eBabyInOtherRoom_Awake);
        const int expected = where == m_Room ? 1 : 0;
        EXPECT_EQ(centre->m_Marks, expected);
        EXPECT_EQ(chest->m_Marks, expected);
        // Leaves the list empty for the second pass, where a leftover entry would spoil the
        // expected count of 1.
        cursor->RemoveBabyFromCribList(other);
        delete other;
    }
}

// ---- BabyInternals ----

TEST(BabyInternalsTest, InitGivesTheStartValuesAndKeepsTheLedgeEvent)
{
    // A fixed clock lets the time taken at construction be compared exactly. It is global state,
    // so the test gives it back at the end.
    plat::SetWallClockForTesting(cBabyClock);
    BabyInternals in;
    EXPECT_EQ(in.m_ledgeEventTime, cBabyClock);
    EXPECT_EQ(in.m_ledgeEvent.m_Index, -1);
    // From here to the Init call, fields are moved off their start values. Init has to restore
    // some of them, while the ledge event, its time and the haul point must keep what is written
    // here.
    in.m_ledgeEvent.m_Index = 7;
    in.m_ledgeEventTime = 5;
    in.m_bodyWidth = 1;
    in.m_realSessionID = 9;
    in.m_dependentID = 4;
    in.m_stateCounters[9] = 3;
    in.m_haulToPoint = XTPoint<int>(11, 12);
    in.m_socialAwareness.m_characterMargin = 5;
    in.m_socialAwareness.StoreFrameNoticed(3, 99);
    in.Init();
    const struct {
        const char* name;
        int64_t value, expected;
    } values[] = {
        {"bodyWidth", in.m_bodyWidth, 130}, {"bodyHeight", in.m_bodyHeight, 70},
        {"behindPetDoor", in.m_behindPetDoor, 0}, {"figureSeed", in.m_figureSeed, 0},
        {"realSessionID", in.m_realSessionID, -1}, {"lastScriptPopTick", in.m_lastScriptPopTick, -1},
        {"framesAlive", in.m_framesAlive, 0}, {"locomotionState", in.m_locomotionState, 0},
        {"spareValue", in.m_spareValue, 0}, {"spareIndex1", in.m_spareIndex1, -1},
        {"spareIndex2", in.m_spareIndex2, -1}, {"hiccuping", in.m_hiccuping, 0},
        {"ageFrameCount", in.m_ageFrameCount, 0}, {"biorhythmPassCountdown", in.m_biorhythmPassCountdown, 70},
        {"lastAge", in.m_lastAge, -1}, {"lastFatness", in.m_lastFatness, -1},
        {"dirtyDiaperFrames", in.m_dirtyDiaperFrames, 0}, {"hungryFrames", in.m_hungryFrames, 0},
        {"unheldFrames", in.m_unheldFrames, 0}, {"stateCounters[9]", in.m_stateCounters[9], 0},
        {"maltoscriptValue", in.m_maltoscriptValue, 0}, {"maltoscriptScript", in.m_maltoscriptScript, -1},
        {"maltoscriptLayer", in.m_maltoscriptLayer, -1}, {"stateValue42", in.m_stateValue42, 42},
        {"eventMark", in.m_eventMark, 0}, {"distantEventThrottle", in.m_distantEventThrottle, 0},
        {"goalLibraryTag", in.m_goalLibraryTag, 0x44454620}, {"planLibraryTag", in.m_planLibraryTag, 0x44454620},
        {"dependentID", in.m_dependentID, -1}, {"guardianID", in.m_guardianID, -1},
        {"stateScratch", in.m_stateScratch, 0},
        {"socialAwareness.characterMargin", in.m_socialAwareness.m_characterMargin, 300},
        {"socialAwareness.noticed", in.m_socialAwareness.LookUpFrameNoticed(3), SocialAwareness::cNeverNoticed},
        // Left by Init.
        {"ledgeEvent", in.m_ledgeEvent.m_Index, 7}, {"ledgeEventTime", in.m_ledgeEventTime, 5},
        {"haulToPoint.x", in.m_haulToPoint.x, 11},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.value, v.expected) << v.name;
    plat::ResetWallClockForTesting();
}

TEST(BabyInternalsTest, CopiesJoinTheSameSpritesRingsAndCopyTheLists)
{
    ZuraSprite toy;
    ZuraSprite other;
    BabySprite baby;
    BabyInternals in;
    in.m_babyLink1 = &baby;
    in.m_spriteLink2 = &toy;
    in.m_spriteList.Append(XTSmartPtr<ZuraSprite*>(&toy));
    in.m_spriteList.Append(XTSmartPtr<ZuraSprite*>(&other));
    in.m_pointList.Append(XTSmartPtr<ZuraSprite*>(&other));
    in.m_ledgeEvent.m_Index = 3;
    // The copy constructor and the assignment are separate operations, and each has to join the
    // new links to the sprites' rings, so both results go through the loop below.
    auto copy = std::make_unique<BabyInternals>(in);
    BabyInternals assigned;
    assigned = in;
    for (const BabyInternals* c : {copy.get(), &assigned}) {
        EXPECT_EQ(c->m_babyLink1.Get(), &baby);
        EXPECT_EQ(c->m_spriteLink2.Get(), &toy);
        ASSERT_EQ(c->m_spriteList.GetSize(), 2);
        EXPECT_EQ(c->m_spriteList[1].Get(), &other);
        ASSERT_EQ(c->m_pointList.GetSize(), 1);
        EXPECT_EQ(c->m_ledgeEvent.m_Index, 3);
    }
    // Each copy's links sit in the sprites' rings: they empty when the
    // sprite dies.
    in.Init();
    { BabySprite dying; copy->m_babyLink2 = &dying; }
    EXPECT_EQ(copy->m_babyLink2.Get(), nullptr);
    // Init has run on the original in the meantime, and the copy's link does not depend on it.
    EXPECT_EQ(copy->m_babyLink1.Get(), &baby);
}

TEST(BabyInternalsTest, TheRareFlagComesOutAtAboutFivePercent)
{
    plat::SeedRandom(7);
    int set = 0;
    constexpr int cInits = 4000;
    BabyInternals in;
    for (int i = 0; i < cInits; ++i)
        set += in.Init().m_rareFlag ? 1 : 0;
    // Five in 100 of 4000 is 200; the bounds of 120 and 280 leave room for chance, and the fixed
    // seed keeps the count repeatable.
    EXPECT_GT(set, cInits * 3 / 100);
    EXPECT_LT(set, cInits * 7 / 100);
}

// ---- accessors ----

TEST_F(BabyObjectTest, AccessorsAnswerFromTheRecordAndTheInternals)
{
    BabySprite baby;
    FuzloInfo& record = *baby.GetFuzloInfo();
    record.GetBiorhythms()[static_cast<int>(BabyBiorhythm::Energy)].SetVal(49);
    EXPECT_FALSE(baby.PositiveTrait(BabyBiorhythm::Energy));
    record.GetBiorhythms()[static_cast<int>(BabyBiorhythm::Energy)].SetVal(50);
    EXPECT_TRUE(baby.PositiveTrait(BabyBiorhythm::Energy));
    EXPECT_EQ(&baby.GetBiorhythms(), &record.GetBiorhythms());

    EXPECT_FALSE(baby.HasGuardian());
    EXPECT_FALSE(baby.HasDependent());
    // Only -1, the value Init gives, means nobody, so 0 and even -2 count as a guardian or a
    // dependent.
    for (int16_t id : {int16_t(0), int16_t(1), int16_t(-2), int16_t(32767)}) {
        baby.m_internals.m_guardianID = id;
        baby.m_internals.m_dependentID = id;
        EXPECT_TRUE(baby.HasGuardian()) << id;
        EXPECT_TRUE(baby.HasDependent()) << id;
        EXPECT_EQ(baby.GetGuardian(), id);
        EXPECT_EQ(baby.GetDependentID(), id);
    }

    EXPECT_FALSE(baby.IsPregnant());
    // Pregnancy has no flag of its own here: the answer follows whether the record holds a pending
    // genome.
    record.m_PendingGenome = std::make_unique<Genome>();
    EXPECT_TRUE(baby.IsPregnant());
    record.m_PendingGenome.reset();
    record.m_IsSpayed = true;
    record.m_IsFemale = true;
    record.m_IsDependent = true;
    baby.m_internals.m_behindPetDoor = true;
    EXPECT_TRUE(baby.IsSpayed());
    EXPECT_TRUE(baby.IsFemale());
    EXPECT_TRUE(baby.GetIsDependent());
    EXPECT_TRUE(baby.GetIsBehindPetDoor());
    EXPECT_TRUE(baby.GetIsBaby());
    EXPECT_FALSE(baby.GetIsFuzlo() || baby.GetIsPurrix() || baby.GetIsWoofel());
    EXPECT_EQ(baby.GetSwatCone(true), 30);
    EXPECT_EQ(baby.GetPostureLayerToDo(), -1);
    EXPECT_EQ(&baby.GetLinez(), &record.GetLnzInfo().GetLinez());
}

TEST_F(BabyObjectTest, TheRealSessionIdIsTheRecordsOnlyInTheScreenSaverArea)
{
    BabySprite baby;
    baby.GetLoadInfo().itsClassID = 301;
    // The two ids differ so that the answer shows its source: 301 from the load info outside the
    // screen saver area, 77 from the internals inside it.
    baby.m_internals.m_realSessionID = 77;
    EXPECT_EQ(baby.GetRealSessionID(), 301);
    g_ShlGlobals->m_inScreenSaver = true;
    EXPECT_EQ(baby.GetRealSessionID(), 77);
    // The "/s" start alone does not count.
    g_ShlGlobals->m_inScreenSaver = false;
    g_SSvGlobals->m_screenSaverMode = true;
    EXPECT_EQ(baby.GetRealSessionID(), 301);
}

TEST_F(BabyObjectTest, TheAgeQueriesFollowBiorhythmEight)
{
    struct Case {
        int age;
        bool newborn, infant, breedable;
        int juvenilePercent; // -1: never asked for a die
    };
    // The rows sit at the borders: newborn up to 5, infant from 6 to 11, breedable from 30. The
    // percentages fit (age - 12) * 100 / 18 cut to a whole number: 21 gives 900 / 18 = 50 and 29
    // gives 1700 / 18 = 94. At age 12 the chance is 0, and no draw lies below that.
    const Case cases[] = {
        {0, true, false, false, -1},   {5, true, false, false, -1},  {6, false, true, false, -1},
        {11, false, true, false, -1},  {12, false, false, false, 0}, {21, false, false, false, 50},
        {29, false, false, false, 94}, {30, false, false, true, -1}, {100, false, false, true, -1},
    };
    BabySprite baby;
    FuzloInfo& record = *baby.GetFuzloInfo();
    for (const Case& c : cases) {
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, c.age);
        EXPECT_EQ(baby.GetIsNewborn(), c.newborn) << c.age;
        EXPECT_EQ(baby.GetIsInfant(), c.infant) << c.age;
        EXPECT_EQ(baby.GetIsAtBreedableAge(), c.breedable) << c.age;
        // The juvenile die: (rand() >> 2) % 100 below the percentage.
        plat::SeedRandom(3);
        // The seed is set again before the query, so its die falls as this one did and the answer
        // can be predicted: at 94 percent, a draw from 0 to 93 means juvenile.
        const int draw = rand2(0, 99);
        plat::SeedRandom(3);
        const bool juvenile = baby.GetIsJuvenile();
        EXPECT_EQ(juvenile, c.juvenilePercent >= 0 && draw < c.juvenilePercent) << c.age;
        plat::SeedRandom(3);
        // GetIsAdult depends on the juvenile die as well, so without the seed set back it could
        // disagree with the answer just kept.
        EXPECT_EQ(baby.GetIsAdult(), c.age >= 12 && !juvenile) << c.age;
    }
}

} // namespace
} // namespace babytest
