// The baby's initialisation in a program folder with the starter content:
// the variant's files, what a baby has once it is filled with life, its
// entrance, a new baby's record and genome, and damaged installs and
// records.
#include "BabyFixture.h"

#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>

#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/BehaviorDescriptor.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/Sprite_Tears.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Heredity/Allele.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"
#include "Objects/CursorSprite.h"
#include "Platform/System/Random.h"
#include "Shell/StandInCalls.h"
#include "Speech/CustomDictionary.h"
#include "World/Sprite_Hand.h"
#include "filmstrip/FilmstripWriter.h"

namespace babytest {
namespace {

namespace fs = std::filesystem;

class BabyInitTest : public BabyTest {
protected:
    void SetUp() override
    {
        BabyTest::SetUp();
        StandInCallLog().clear();
        m_Cursor = new CursorSprite;
        g_CursorSprite = m_Cursor;
        m_Cursor->InitCursorSprite(1000);
        // The tears' picture, which the starter content does not carry.
        const fs::path tears = m_Sandbox.Program() / "Art" / "Sprites" / "Tears";
        fs::create_directories(tears);
        filmstrip_tool::WriteStrip(
            filmstrip_tool::ParseDescription("canvas 8 12\ngroup Left\nframe\n  disc 4 4 2 150\nend\n", tears),
            tears / "Tears_X1.flm");
    }
    void TearDown() override
    {
        delete g_HandL;
        delete g_HandR;
        BabyTest::TearDown();
        g_CursorSprite = nullptr;
    }

    fs::path BabyFolder() const { return m_Sandbox.Program() / "FzlFiles" / "Baby"; }

    // A baby whose goals never run: the list stays as the initialisation
    // filled it (the entrance goals are not built yet and would end at
    // once).
    class GoalsAsAddedBaby : public BabySprite {
    public:
        void DispatchGoals(int, GoalToken&) override {}
    };
    bool m_HoldGoals = false;

    // A new baby with the load record's creation data and variant; null
    // (the baby deleted, as its callers do) when its initialisation raised.
    BabySprite* Make(int16_t id, int32_t body, int32_t variant, bool forceDiaper = false, bool noEntrance = false)
    {
        LoadInfo info(id, "Ava");
        info.itsClassID = id;
        info.itsExtra = body;
        info.itsValue = variant;
        auto* baby = m_HoldGoals ? new GoalsAsAddedBaby : new BabySprite;
        try {
            baby->InitBabySprite(info, nullptr, nullptr, nullptr, forceDiaper, noEntrance);
        } catch (ErrorType error) {
            m_LastError = error;
            m_LastErrorText = std::string(XApex::theirErrorParamString1) + " " + XApex::theirErrorParamString2;
            XApex::ClearError();
            delete baby;
            return nullptr;
        }
        return baby;
    }

    FuzloInfo* Adopt(int16_t id, int32_t body = 0)
    {
        LoadInfo info;
        info.itsClassID = id;
        info.itsExtra = body;
        SafeStringCopy(info.itsName, "Ava", sizeof info.itsName);
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        auto* record = new FuzloInfo;
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        return record;
    }

    // The goals in the goal slots, as (goal, priority, first number).
    static std::vector<std::array<int, 3>> Goals(BabySprite& baby)
    {
        std::vector<std::array<int, 3>> goals;
        for (int slot = 0; slot < GoalManager::cNumGoalSlots; ++slot) {
            const GoalToken& goal = baby.GetGoalManager()->GetGoal(slot);
            if (goal.m_Index >= 0)
                goals.push_back({goal.m_Index, goal.m_Priority, goal.m_Param1});
        }
        return goals;
    }

    CursorSprite* m_Cursor = nullptr;
    // The error of the last initialisation that raised, with its texts.
    ErrorType m_LastError = eErrNone;
    std::string m_LastErrorText;
};

// Moves a file away for a while; back when the guard goes.
class FileAway {
public:
    explicit FileAway(fs::path path) : m_Path(std::move(path)), m_Away(m_Path.string() + ".away")
    {
        fs::rename(m_Path, m_Away);
    }
    ~FileAway() { fs::rename(m_Away, m_Path); }
    FileAway(const FileAway&) = delete;
    FileAway& operator=(const FileAway&) = delete;

private:
    fs::path m_Path;
    fs::path m_Away;
};

TEST_F(BabyInitTest, EachVariantLoadsItsOwnFilesAndEveryCallerGetsAWholeBaby)
{
    // The variant's files, seen in the sound list's folder and in the
    // sitting idle its second script gives (three variants in "cu", two in
    // "sh" and "cr").
    const struct {
        int32_t variant;
        const char* folder;
    } variants[] = {{0, "cu"}, {1, "cu"}, {2, "sh"}, {3, "cr"}, {4, "cu"}, {-7, "cu"}};
    for (const auto& v : variants) {
        BabySprite* baby = Make(300, 0, v.variant);
        ASSERT_NE(baby, nullptr) << v.variant << ": error " << m_LastError << " " << m_LastErrorText;
        const std::string root = baby->GetRoot();
        EXPECT_NE(root.find(std::string("Baby\\") + v.folder), std::string::npos) << v.variant << ": " << root;
        EXPECT_EQ(baby->GetScripts().GetActionRecord(0)->variantCount, std::string(v.folder) == "cu" ? 3 : 2)
            << v.variant;
        delete baby;
    }

    const struct {
        bool forceDiaper, noEntrance;
    } callers[] = {{true, false}, {false, false}, {false, true}};
    for (const auto& caller : callers) {
        // The dictionary seeds the new baby's words as it is initialised.
        g_Dictionary.DeleteAllConcepts();
        g_Dictionary.AddEntry(eWordConceptIndex_poop, {{eBabyTalkPhoneme_poo}}, {});
        BabySprite* baby = Make(300, 0, 1, caller.forceDiaper, caller.noEntrance);
        ASSERT_NE(baby, nullptr) << m_LastError << " " << m_LastErrorText;
        EXPECT_TRUE(baby->GetIsFullyInitialized());
        EXPECT_TRUE(baby->HasFigure());
        EXPECT_EQ(baby->GetInHost(), m_Room);
        EXPECT_NE(baby->GetEmotionManager(), nullptr);
        EXPECT_NE(baby->GetDebugManager(), nullptr);
        EXPECT_NE(baby->m_Stochastics, nullptr);
        EXPECT_NE(baby->GetPersonality(), nullptr);
        EXPECT_TRUE(baby->GetPersonality()->DoIKnowOfSprite(XTSmartPtr<ZuraSprite*>(baby)));
        EXPECT_TRUE(baby->GetPersonality()->DoIKnowOfSprite(XTSmartPtr<ZuraSprite*>(m_Cursor)));
        ASSERT_NE(baby->m_tearSprite1.Get(), nullptr);
        ASSERT_NE(baby->m_tearSprite2.Get(), nullptr);
        EXPECT_EQ(baby->m_tearSprite1->GetInHost(), m_Limbo);
        EXPECT_EQ(baby->m_tearSprite2->GetInHost(), m_Limbo);
        for (auto* utility : {&baby->m_utilSprite1, &baby->m_utilSprite2, &baby->m_utilSprite3, &baby->m_utilSprite4})
            EXPECT_NE(utility->Get(), nullptr);
        EXPECT_EQ(baby->GetGlobalStateMachine()->GetState(), eBabyGlobalState_Active);
        EXPECT_TRUE(baby->GetGoalManager()->GetGoalProcessing());
        EXPECT_EQ(baby->m_layerTokens.GetSize(), 3);
        EXPECT_EQ(baby->GetDramaManager().GetN(), 9);
        EXPECT_EQ(baby->m_internals.m_realSessionID, 300);
        EXPECT_EQ(baby->GetAdjValue(eAdjChrz), eChrz_Baby);
        // Aimed at the middle of the 640 x 480 play rectangle.
        EXPECT_EQ(baby->GetTargetPoint(), XPoint(320, 240));
        EXPECT_TRUE(baby->m_ChrzSetupFlags[0] && baby->m_ChrzSetupFlags[1] && baby->m_ChrzSetupFlags[2]);
        EXPECT_TRUE(baby->m_VocalizationPause >= 10 && baby->m_VocalizationPause <= 30);
        // A general sound prepared (a generic sound, or a try at a word at
        // the first talking stage), nothing being said.
        const VocalizationToken& prepared = baby->m_NextVocalization;
        EXPECT_FALSE(prepared.HasWord());
        EXPECT_TRUE(prepared.m_Sound == 22 || prepared.m_Sound == 24 || prepared.m_Sound == 25 ||
                    (prepared.m_Sound >= 27 && prepared.m_Sound <= 33))
            << prepared.m_Sound;
        EXPECT_FALSE(baby->m_CurrentVocalization.IsSet());
        const FuzloInfo& record = *baby->GetFuzloInfo();
        EXPECT_NE(record.m_Genome, nullptr);
        EXPECT_NE(record.m_TextInfo, nullptr);
        EXPECT_NE(record.m_CommentInfo, nullptr);
        EXPECT_EQ(record.m_SessionTimes[0], static_cast<int32_t>(cBabyClock));
        EXPECT_EQ(baby->m_internals.m_lastAge, record.GetAge());
        ASSERT_EQ(record.m_learnedWords.GetCount(), 1);
        EXPECT_EQ(record.m_learnedWords[0].m_Strength, 50);
        EXPECT_EQ(baby->GetSaveable(), !caller.noEntrance);
        // On the floor before its first update.
        EXPECT_TRUE(baby->m_obeyHorizon);
        EXPECT_TRUE(baby->GetShouldIDoHorizon());
        delete baby;
    }
}

TEST_F(BabyInitTest, AnAdoptedRecordWithAGenomeKeepsItsGenomeAndAttitudes)
{
    FuzloInfo* adopted = Adopt(3000);
    adopted->m_Genome = std::make_unique<Genome>();
    adopted->m_Genome->GetChromosome(0, Genome::eSprite).AlleleAt(eAdjTasty) = Allele(7, 3, 100, 1, 0);
    const Genome before(*adopted->m_Genome);
    const Genome* genome = adopted->m_Genome.get();
    const SpriteDescriptor* sprites = adopted->GetSpriteAttitudes();
    const GoalDescriptor* goals = adopted->GetGoalAttitudes();
    BabySprite* baby = Make(3000, 0, 1);
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(baby->GetFuzloInfo(), adopted);
    EXPECT_EQ(adopted->m_Genome.get(), genome);
    EXPECT_TRUE(*adopted->m_Genome == before);
    EXPECT_EQ(adopted->GetSpriteAttitudes(), sprites);
    EXPECT_EQ(adopted->GetGoalAttitudes(), goals);
    delete baby;
}

TEST_F(BabyInitTest, ABabyThatStaysOutAddsNothingIsNeverSavedAndKeepsItsRandomPlace)
{
    BabySprite* baby = Make(300, 0, 1, false, true);
    ASSERT_NE(baby, nullptr);
    EXPECT_TRUE(Goals(*baby).empty());
    EXPECT_EQ(baby->GetEmotionManager()->GetEmotionCount(), 0);
    EXPECT_FALSE(baby->GetSaveable());
    const XPoint at = baby->GetDrawPoint();
    EXPECT_TRUE(at.x >= 320 - 201 && at.x <= 320 + 201) << at.x;
    EXPECT_NEAR(at.y, 240, 1);
    // Never saved on exit, even after start-up.
    g_ShlGlobals->m_started = true;
    m_StandInCalls.clear();
    delete baby;
    EXPECT_TRUE(m_StandInCalls.empty());
    g_ShlGlobals->m_started = false;
}

TEST_F(BabyInitTest, TheScreenSaverAreaAddsOnlyTheScreenSaverGoal)
{
    g_ShlGlobals->m_inScreenSaver = true;
    m_HoldGoals = true;
    BabySprite* baby = Make(300, 0, 1);
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(Goals(*baby), (std::vector<std::array<int, 3>>{{eBabyGoal_ScreenSaver, 100, -1}}));
    EXPECT_EQ(baby->GetEmotionManager()->GetEmotionCount(), 0);
    g_ShlGlobals->m_inScreenSaver = false;
    delete baby;
}

TEST_F(BabyInitTest, FirstFramesGiveTheEntranceTableByAdoptedIndexAndCount)
{
    // (adopted babies, index of this one or -1, x offset, goal value, the
    // entrance action); the table's row for index 1 among one adopted baby
    // cannot occur.
    const struct {
        int count, index, offset, goal, action;
    } cases[] = {{2, 1, 150, 696, 1}, {3, 1, -150, 696, 1}, {3, 2, 150, 697, 3}, {2, 0, -150, 73, 2},
        {1, 0, 0, 73, 2}, {0, -1, 0, 73, 2}, {2, -1, -150, 73, 2}};
    m_HoldGoals = true;
    for (const auto& c : cases) {
        for (int i = 0; i < c.count; ++i)
            Adopt(static_cast<int16_t>(3000 + i));
        const int16_t id = c.index >= 0 ? static_cast<int16_t>(3000 + c.index) : 300;
        for (uint32_t seed : {1u, 2u}) {
            plat::SeedRandom(seed);
            BabySprite* baby = Make(id, 0, 1);
            ASSERT_NE(baby, nullptr);
            const std::vector<std::array<int, 3>> goals = Goals(*baby);
            ASSERT_EQ(goals.size(), 1u) << c.count << " " << c.index;
            EXPECT_EQ(goals[0][0], eBabyGoal_Emotional);
            EXPECT_EQ(goals[0][1], 99);
            EXPECT_EQ(goals[0][2], c.goal) << c.count << " " << c.index;
            ASSERT_EQ(baby->GetEmotionManager()->GetEmotionCount(), 1);
            const EmotionToken& happy = baby->GetEmotionManager()->GetEmotion(0);
            EXPECT_EQ(happy.m_Index, 0);
            EXPECT_EQ(happy.m_Subject.Get(), m_Cursor);
            EXPECT_TRUE(happy.m_Strength >= 25 && happy.m_Strength <= 75);
            EXPECT_EQ(happy.m_Duration % 14, 0);
            const int x = baby->GetDrawPoint().x;
            EXPECT_TRUE(x >= 320 + c.offset - 26 && x <= 320 + c.offset + 26)
                << c.count << " " << c.index << ": " << x;
            // Below the room's horizon by 40 to 80.
            const int horizon = m_Room->GetHorizonAt(XPoint(x, 240));
            EXPECT_TRUE(baby->GetDrawPoint().y >= horizon + 39 && baby->GetDrawPoint().y <= horizon + 81);
            // The entrance plays first, with no transition before it.
            baby->PopScript();
            EXPECT_EQ(baby->GetCurAction(), c.action) << c.count << " " << c.index;
            delete baby;
        }
        FuzloInfo::DeallocateFuzloInfoArray();
    }
}

// The entrance goal has no built plan yet: it ends on its first run, and a
// goal an event adds behind it runs within the first seconds.
TEST_F(BabyInitTest, TheEntranceGoalGivesWaySoTheGoalsBehindItRunWithinSeconds)
{
    BabySprite* baby = Make(300, 0, 1);
    ASSERT_NE(baby, nullptr);
    GoalManager& goals = *baby->GetGoalManager();
    // At the priority the voice handling gives it, above the baby's own
    // idle goals.
    goals.AddGoal(GoalToken(eBabyGoal_ReactToSound, 98, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    const int32_t tick = g_ShlGlobals->m_frameTick;
    for (int frame = 0; frame < 3 * 14; ++frame) {
        ++g_ShlGlobals->m_frameTick;
        baby->RunUpdate();
    }
    g_ShlGlobals->m_frameTick = tick;
    XTimestamp started;
    EXPECT_TRUE(goals.GetGoalFromHistory(eBabyGoal_Emotional, started));
    EXPECT_TRUE(goals.GetGoalFromHistory(eBabyGoal_ReactToSound, started));
    for (const auto& goal : Goals(*baby))
        EXPECT_NE(goal[0], eBabyGoal_Emotional);
    delete baby;
}

TEST_F(BabyInitTest, ALaterArrivalComesByTheHandsOnlyWhenBothAreFree)
{
    Record(eBabyState_GrandmaReturn, "GrandmaReturn");
    g_ShlGlobals->m_frameTick = 10;
    g_HandL = new Sprite_Hand;
    g_HandR = new Sprite_Hand;
    BabySprite* baby = Make(300, 0, 1);
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(baby->GetCurState(), eBabyState_GrandmaReturn);
    EXPECT_FALSE(baby->GetFuzloInfo()->m_DiaperWet);
    EXPECT_TRUE(Goals(*baby).empty());

    g_HandR->m_Baby = baby;
    BabySprite* second = Make(301, 0, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetCurState(), eBabyState_GrandmaReturn);
    g_HandR->m_Baby = nullptr;
    delete second;
    delete baby;
    g_ShlGlobals->m_frameTick = 0;
}

// The project generator's percent chance, as the baby draws it.
bool ChanceLikeTheBaby(int percent)
{
    return (plat::NextRandom() >> 2) % 100 < percent;
}

TEST_F(BabyInitTest, ANewRecordDrawsItsOpeningValuesInRecordOrder)
{
    BabySprite* baby = Make(300, 0, 1);
    ASSERT_NE(baby, nullptr);
    // The figure stays bound to the record's description: the same record
    // is filled again each time.
    FuzloInfo& r = *baby->GetFuzloInfo();
    for (uint32_t seed : {3u, 11u, 12345u}) {
        r.m_hatedFoodList.RemoveAll();
        plat::SeedRandom(seed);
        baby->LoadFuzloInfo(50);
        plat::SeedRandom(seed);
        EXPECT_EQ(r.m_ValueA, rand2(1, 3));
        EXPECT_EQ(r.m_NeglectAlarm, rand2(30, 50));
        EXPECT_EQ(r.m_RunawayThreshold, rand2(80, 100));
        ChanceLikeTheBaby(50); // the sex, which the body file's mark decides
        EXPECT_EQ(r.m_IdNumber, rand2(100000, 999999));
        const bool hates = ChanceLikeTheBaby(75);
        const int food = hates ? rand2(108, 116) : 108;
        EXPECT_EQ(r.m_hatedFoodList.GetSize(), food != 108 ? 1 : 0) << seed;
        EXPECT_EQ(r.m_PlayNeglectLimit, 101);
        EXPECT_EQ(r.m_PlayNeglectStep, 10);
        EXPECT_EQ(r.m_FeedNeglectStep, 10);
        EXPECT_EQ(r.m_ValueB, 1);
        EXPECT_EQ(r.m_PlayRelief, 10);
        EXPECT_EQ(r.m_FeedNeglectLimit, 101);
        EXPECT_EQ(r.m_LastPlayedTime, static_cast<int32_t>(cBabyClock));
        EXPECT_EQ(r.m_FeedNeglectMark, static_cast<int32_t>(cBabyClock));
        EXPECT_EQ(r.m_LastFedTime, 0);
        EXPECT_NE(r.m_VeterinaryHistory, nullptr);
        EXPECT_FALSE(r.m_DiaperWet);
        EXPECT_EQ(r.m_DiaperTime, 0);
        EXPECT_STREQ(r.m_DiaperWorn, "Plainfold");
        EXPECT_STREQ(r.m_SocksWorn, "");
        EXPECT_FALSE(r.m_SavedColors.m_Valid);
    }
    // The hated food: never the first food concept, at most one, 109..116.
    std::set<int32_t> hated;
    int none = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        r.m_hatedFoodList.RemoveAll();
        plat::SeedRandom(seed);
        baby->LoadFuzloInfo(50);
        const zqvector<int32_t>& foods = baby->GetFuzloInfo()->m_hatedFoodList;
        ASSERT_LE(foods.GetSize(), 1);
        if (foods.GetSize() == 0)
            ++none;
        else
            hated.insert(foods[0]);
    }
    EXPECT_EQ(*hated.begin(), 109);
    EXPECT_EQ(*hated.rbegin(), 116);
    EXPECT_GT(none, 0);
    delete baby;
}

TEST_F(BabyInitTest, TheSexIsTheChanceUnlessTheBodyFileMarksItTheBoyMarkLast)
{
    // A body file without marks (the starter baby's description), and one
    // with both.
    fs::copy_file(BabyFolder() / "baby.lnz", BabyFolder() / "plain.lnz");
    fs::copy_file(BabyFolder() / "ab.lnz", BabyFolder() / "both.lnz");
    std::ofstream(BabyFolder() / "both.lnz", std::ios::app) << "\n[Force To Female]\n1\n";
    const struct {
        const char* file;
        int chance;
        bool dependent, female;
    } cases[] = {{"plain.lnz", 100, false, true}, {"plain.lnz", 0, false, false}, {"ag.lnz", 0, false, true},
        {"ab.lnz", 100, false, false}, {"both.lnz", 100, false, false}, {"ag.lnz", 0, true, false},
        {"ab.lnz", 100, true, true}};
    BabySprite* baby = Make(300, 0, 1);
    ASSERT_NE(baby, nullptr);
    for (const auto& c : cases) {
        baby->LoadLinezFileStuff((std::string("\\FzlFiles\\Baby\\") + c.file).c_str());
        baby->GetFuzloInfo()->m_IsDependent = c.dependent;
        baby->LoadFuzloInfo(c.chance);
        EXPECT_EQ(baby->IsFemale(), c.female) << c.file << " " << c.chance << " " << c.dependent;
        EXPECT_FALSE(baby->IsSpayed());
    }
    delete baby;
}

// The first set's allele of a kind at an index.
const Allele& GeneOf(const Genome& genome, int32_t set, Genome::EKind kind, int32_t index)
{
    return genome.GetChromosome(set, kind).GetAllele(index);
}

TEST_F(BabyInitTest, TheGenomeRecipeFixesItsGenesAndDrawsTheRestInRange)
{
    BabySprite* baby = Make(300, 0, 1);
    ASSERT_NE(baby, nullptr);
    const Genome plain;
    std::vector<Genome> genomes(40);
    for (size_t i = 0; i < genomes.size(); ++i) {
        plat::SeedRandom(static_cast<uint32_t>(i + 1));
        baby->ConstructGenome(genomes[i]);
    }
    const int32_t fixedSprite[] = {eAdjSize, eAdjMass, eAdjFriction, eAdjEdible, eAdjLiquid, eAdjDensity,
        eAdjThickness, eAdjFlavor, 41, eAdjType, eAdjChrz, eAdjVoda, eAdjProp, eAdjPart, eAdj3D, eAdjComforting,
        eAdjReflective};
    for (const Genome& g : genomes) {
        for (int32_t set = 0; set < 2; ++set) {
            for (int32_t adj : fixedSprite)
                EXPECT_TRUE(GeneOf(g, set, Genome::eSprite, adj) == GeneOf(genomes[0], set, Genome::eSprite, adj)) << adj;
            for (int32_t trait = 0; trait < 4; ++trait)
                EXPECT_TRUE(GeneOf(g, set, Genome::eBehavior, trait) == Allele(50, 0, 100, 0, 0));
            EXPECT_TRUE(g.GetChromosome(set, Genome::eLooks) == plain.GetChromosome(set, Genome::eLooks));
            EXPECT_EQ(GeneOf(g, set, Genome::eSprite, eAdjTasty).Center(), 100);
            EXPECT_EQ(GeneOf(g, set, Genome::eSprite, eAdjMedicine).Center(), 0);
            EXPECT_EQ(GeneOf(g, set, Genome::eSprite, eAdjSize).GetWeight(), 0);
            const Allele& chew = GeneOf(g, set, Genome::eSprite, eAdjChew);
            EXPECT_TRUE(chew.Center() <= 25 || chew.Center() >= 75);
            EXPECT_TRUE(chew.Range() >= 0 && chew.Range() <= 25);
            const int32_t colour = GeneOf(g, set, Genome::eSprite, eAdjColor).PickState();
            EXPECT_TRUE(colour >= 0 && colour <= 11 && colour != 6 && colour != 10) << colour;
            const int32_t gene40 = GeneOf(g, set, Genome::eSprite, 40).PickState();
            EXPECT_TRUE(gene40 >= 0 && gene40 <= 5) << gene40;
            const Allele& gene42 = GeneOf(g, set, Genome::eSprite, 42);
            EXPECT_EQ(gene42.Center(), 100);
            EXPECT_TRUE(gene42.Range() >= 25 && gene42.Range() <= 75);
            const Allele& nurturing = GeneOf(g, set, Genome::eBehavior, eNurturing);
            EXPECT_TRUE(nurturing.Center() >= 80 && nurturing.Center() <= 100);
            EXPECT_TRUE(nurturing.Range() >= 0 && nurturing.Range() <= 50);
        }
        // One value for both sets where the recipe sets both.
        for (int32_t adj : {int32_t(eAdjAphrodisiac), int32_t(eAdjPretty), int32_t(eAdjColor), int32_t(39)})
            EXPECT_TRUE(GeneOf(g, 0, Genome::eSprite, adj).Center() == GeneOf(g, 1, Genome::eSprite, adj).Center());
    }
    // Drawn genes differ between babies.
    std::set<int32_t> pretty;
    for (const Genome& g : genomes)
        pretty.insert(GeneOf(g, 0, Genome::eSprite, eAdjPretty).Center());
    EXPECT_GT(pretty.size(), 5u);

    // A level outside the table stores 0 with a drawn spread.
    Genome odd;
    baby->EZSetGeneGoalTrait(odd, eMessiness, TraitLevel(9));
    baby->EZSetGeneSpriteTrait(odd, eAdjSoft, TraitLevel(-1));
    for (int32_t set = 0; set < 2; ++set) {
        EXPECT_EQ(GeneOf(odd, set, Genome::eBehavior, eMessiness).Center(), 0);
        EXPECT_EQ(GeneOf(odd, set, Genome::eSprite, eAdjSoft).Center(), 0);
        EXPECT_LE(GeneOf(odd, set, Genome::eSprite, eAdjSoft).Range(), 50);
    }

    // The older-format transfer data goes once the genome is built.
    baby->GetFuzloInfo()->m_V2TransferData = std::make_unique<FuzloInfoV2TransferData>();
    Genome built;
    baby->CreateGenome(built);
    EXPECT_EQ(baby->GetFuzloInfo()->m_V2TransferData, nullptr);
    delete baby;
}

TEST_F(BabyInitTest, DamagedInstallsFailCleanlyOrTakeTheFallbackAndWriteNothing)
{
    enum Outcome { Fails, Silent };
    const struct {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> damage;
        Outcome outcome;
    } cases[] = {
        {"no body file", "ab.lnz", [](const fs::path& f) { fs::remove(f); }, Fails},
        {"no young figure", "ab_young.lnz", [](const fs::path& f) { fs::remove(f); }, Fails},
        {"no common scripts", "baby.scp", [](const fs::path& f) { fs::remove(f); }, Fails},
        // The script loader takes a missing second file as none: the main
        // file's actions stand.
        {"no variant scripts", "cu/cu.scp", [](const fs::path& f) { fs::remove(f); }, Silent},
        {"truncated scripts", "cu/cu.scp", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, Fails},
        {"corrupt scripts", "baby.scp", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "garbage!"; },
            Fails},
        // A description cut in the middle of a line: its sections would
        // load half read.
        {"truncated body file", "ab.lnz", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 + 1); },
            Fails},
        {"no sound list", "cu/cusnd.txt", [](const fs::path& f) { fs::remove(f); }, Silent},
        {"empty sound list", "cu/cusnd.txt", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }, Silent},
    };
    for (const auto& c : cases) {
        const fs::path file = BabyFolder() / c.file;
        const fs::path kept = m_Sandbox.Root() / "kept";
        fs::copy_file(file, kept, fs::copy_options::overwrite_existing);
        c.damage(file);
        const int32_t sprites = g_Oberon.GetFastList().GetSize();
        BabySprite* baby = Make(300, 0, 1);
        EXPECT_EQ(baby == nullptr, c.outcome == Fails) << c.what;
        if (baby != nullptr) {
            EXPECT_TRUE(baby->GetIsFullyInitialized()) << c.what;
        }
        delete baby;
        EXPECT_EQ(g_Oberon.GetFastList().GetSize(), sprites) << c.what;
        EXPECT_FALSE(fs::exists(m_Sandbox.Program() / "Adopted Cubbit")) << c.what;
        fs::copy_file(kept, file, fs::copy_options::overwrite_existing);
    }
}

TEST_F(BabyInitTest, DamagedAdoptedRecordsTakeTheFallbacks)
{
    // Creation data outside the sixteen bodies: the first body file.
    for (int32_t body : {-1, 16, 99999}) {
        BabySprite* baby = Make(300, body, 1);
        ASSERT_NE(baby, nullptr) << body;
        EXPECT_NE(std::string(baby->GetFuzloInfo()->GetLnzInfo().GetAdultLinez().GetFileName()).find("ab.lnz"),
            std::string::npos)
            << body;
        delete baby;
    }
    // A body index picks its file.
    BabySprite* girl = Make(300, 2, 1);
    ASSERT_NE(girl, nullptr);
    EXPECT_NE(std::string(girl->GetFuzloInfo()->GetLnzInfo().GetAdultLinez().GetFileName()).find("ag.lnz"),
        std::string::npos);
    EXPECT_TRUE(girl->IsFemale());
    delete girl;

    // An adopted record of the older format without a genome gets one; any
    // variant loads.
    FuzloInfo* adopted = Adopt(3000, 77);
    FuzloInfo::s_AdoptedPetLoadInfo[0].itsValue = -12345;
    FuzloInfo::s_AdoptedPetLoadInfo[0].itsVersion = cLoadInfoOldVersion;
    auto* baby = new BabySprite;
    baby->InitBabySprite(FuzloInfo::s_AdoptedPetLoadInfo[0], nullptr, nullptr, nullptr, true, false);
    EXPECT_EQ(baby->GetFuzloInfo(), adopted);
    EXPECT_NE(adopted->m_Genome, nullptr);
    EXPECT_TRUE(baby->GetIsFullyInitialized());
    delete baby;
}

} // namespace
} // namespace babytest
