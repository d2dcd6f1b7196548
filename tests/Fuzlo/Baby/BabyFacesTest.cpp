// The baby's face: expressions from emotions and moods, the layers each
// expression chooses (dice in the order face, eyelids, mouth, tired
// chance), and when the face changes.
#include "BabyFixture.h"
#include "BabyProbe.h"

#include <climits>
#include <functional>

#include "Foundation/FuzloMath.h"

namespace babytest {
namespace {

using BabyFacesTest = BabyTest;

// Every argument but id and strength is fixed, so a test case differs from another in just these
// two values. Both sprite arguments get the same empty pointer.
EmotionToken FaceEmotion(int id, int strength)
{
    const XTSmartPtr<ZuraSprite*> none(g_EmptySprite);
    return EmotionToken(id, none, none, 50, strength, 100, 2, false);
}

TEST_F(BabyFacesTest, MoodsGiveHappySadAngryOrTheNeutralFace)
{
    struct Case {
        int level, kind, expression;
    };
    // The rows probe both ends of the two bands that give a mood face: 20 to 100 is happy (0)
    // whatever the kind, -100 to -20 is angry (2) for kind 2 and sad (1) for other kinds. Level 19
    // or 101 falls outside and gives the neutral 13. The level is passed on unchanged as the
    // intensity, even INT_MIN.
    const Case cases[] = {
        {10, 0, 13}, {19, 0, 13}, {20, 0, 0},   {100, 2, 0},  {101, 0, 13},    {-19, 1, 13},     {-20, 0, 1},
        {-20, 2, 2}, {-50, 2, 2}, {-100, 1, 1}, {-101, 2, 13}, {INT_MIN, 2, 13}, {INT_MAX, 0, 13}, {-60, INT_MIN, 1},
    };
    ProbeBaby baby;
    for (const Case& c : cases)
        EXPECT_EQ(baby.GetFacialExpressionForMood(MoodToken(c.level, c.kind)), FacialExpressionToken(c.expression, c.level))
            << c.level << " " << c.kind;
}

TEST_F(BabyFacesTest, AnUnwellBabyShowsNoJoyCuriosityOrSurprise)
{
    struct Case {
        const char* name;
        int id, strength;
        bool crying;
        int fullness, energy;
        FacialExpressionToken expected;
    };
    // Crying, fullness below 10 or energy below 10 turns happy (0), curious (4) and surprised (6)
    // into sad at intensity 1. A value of exactly 10 still counts as well, so curious keeps its
    // {4, 30}. Sad, angry, naughty and unknown ids pass through with their strength untouched,
    // extremes included.
    const Case cases[] = {
        {"happy and well", 0, 80, false, 50, 50, {0, 80}},
        {"happy while crying", 0, 80, true, 50, 50, {1, 1}},
        {"curious and hungry", 4, 30, false, 9, 50, {1, 1}},
        {"surprised and worn out", 6, 30, false, 50, 9, {1, 1}},
        {"fullness at the limit", 4, 30, false, 10, 10, {4, 30}},
        {"sad while crying", 1, 40, true, 0, 0, {1, 40}},
        {"angry while crying", 2, 70, true, 0, 0, {2, 70}},
        {"naughty while crying", 5, 70, true, 50, 50, {5, 70}},
        {"unknown ids kept", -5, INT_MIN, true, 0, 0, {-5, INT_MIN}},
        {"unknown ids kept, high", 99, INT_MAX, true, 0, 0, {99, INT_MAX}},
    };
    for (const Case& c : cases) {
        // A new baby for each row keeps the crying stage and biorhythms of one row out of the
        // next.
        ProbeBaby baby;
        // Stage 0 already counts as crying; -1 means not crying.
        baby.m_cryingStage = c.crying ? 0 : -1;
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), c.fullness);
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), c.energy);
        EXPECT_EQ(baby.GetFacialExpressionForEmotion(FaceEmotion(c.id, c.strength)), c.expected) << c.name;
    }
}

// The layers an expression should get from the dice, in the decided order.
struct FaceRow {
    const char* name;
    int expression, intensity;
    // Plays the dice as the baby should and writes the layers it expects. The calls must stand in
    // the decided order, because each draw shifts the results of those after it. The last argument
    // is the tired chance in percent.
    std::function<void(BabyDice&, int&, int&, int&, int)> expected; // face, mouth, eyelids, tired chance
};

TEST_F(BabyFacesTest, EachExpressionChoosesItsLayersWithItsDiceInOrder)
{
    // Rolled after the mouth is picked, so a tired mouth replaces one whose draw has already been
    // spent. Skipping the earlier pick for a tired baby would shift the dice.
    const auto tired = [](BabyDice& d, int& mouth, int chance, int tiredMouth) {
        if (d.Chance(chance))
            mouth = tiredMouth;
    };
    const FaceRow rows[] = {
        {"happy, mild", 0, 49,
            [&](BabyDice& d, int& f, int& m, int& e, int t) {
                f = d.Pick2(2, 3);
                e = 19;
                m = d.Pick2(13, 14);
                tired(d, m, t, 11);
            }},
        {"happy, strong", 0, 50,
            [&](BabyDice& d, int& f, int& m, int& e, int t) {
                f = d.Pick2(2, 3);
                e = 19;
                // From intensity 50 the mouth is fixed and takes no draw, so the tired roll comes
                // one draw earlier than in the mild row.
                m = 15;
                tired(d, m, t, 11);
            }},
        {"sad, mild", 1, 29, [](BabyDice& d, int& f, int& m, int& e, int) { f = d.Pick3(3, 6, 2), m = 9, e = 19; }},
        {"sad, middling", 1, 30,
            [](BabyDice& d, int& f, int& m, int& e, int) {
                // One roll settles face and mouth together. On success a second draw picks face 3
                // or 4 and the mouth is 7; otherwise face 4 and mouth 9 follow without another
                // draw.
                const bool c = d.Chance(50);
                f = c ? d.Pick2(3, 4) : 4;
                m = c ? 7 : 9;
                e = 22;
            }},
        {"sad, strong", 1, 60, [](BabyDice&, int& f, int& m, int& e, int) { f = 4, m = 8, e = 22; }},
        {"angry, mild", 2, 29, [](BabyDice& d, int& f, int& m, int& e, int) { f = d.Pick2(1, 5), m = 9, e = 19; }},
        {"angry, middling", 2, 89, [](BabyDice& d, int& f, int& m, int& e, int) { f = 0, e = 23, m = d.Pick3(7, 10, 12); }},
        {"angry, strong", 2, 90, [](BabyDice&, int& f, int& m, int& e, int) { f = 0, m = 8, e = 23; }},
        {"disgust", 3, 50,
            [](BabyDice& d, int& f, int& m, int& e, int) {
                f = d.Pick2(1, 5);
                e = 19;
                m = d.Pick3(9, 10, 12);
            }},
        {"curious", 4, 50,
            [&](BabyDice& d, int& f, int& m, int& e, int t) {
                f = 3;
                e = d.Pick2(19, 22);
                m = d.Pick3(11, 13, 16);
                // The tired mouth is 9 here, as 11 is already one of the ordinary picks.
                tired(d, m, t, 9);
            }},
        {"naughty", 5, 50,
            [&](BabyDice& d, int& f, int& m, int& e, int t) {
                f = 1;
                e = 19;
                m = d.Pick2(11, 14);
                // Mouth 11 is both an ordinary pick and the tired one, so a successful roll shows
                // just when 14 was picked. The draw count still has to include it.
                tired(d, m, t, 11);
            }},
        {"surprised", 6, 50,
            [&](BabyDice& d, int& f, int& m, int& e, int t) {
                f = 6;
                e = d.Pick2(21, 22);
                m = d.Pick2(11, 16);
                tired(d, m, t, 9);
            }},
        {"discipline", 7, 50,
            [](BabyDice& d, int& f, int& m, int& e, int) {
                f = 6;
                e = d.Pick2(21, 22);
                // Face and eyelids are chosen as for surprise, but mouth 9 takes the place of 11
                // and there is no tired roll.
                m = d.Pick2(9, 16);
            }},
        {"trying to stand", 8, 50,
            [](BabyDice& d, int& f, int& m, int& e, int) {
                const bool c = d.Chance(30);
                // Face 5 can come from either branch; the mouth, 11 or 9, tells which one was
                // taken. The second draw is made just when the 30 percent roll fails.
                f = c ? 5 : d.Pick2(5, 3);
                e = 19;
                m = c ? 11 : 9;
            }},
        {"pooping", 9, 50, [](BabyDice&, int& f, int& m, int& e, int) { f = 6, m = 9, e = 19; }},
        {"drowsy", 10, 49, [](BabyDice&, int& f, int& m, int& e, int) { f = 6, m = 9, e = 24; }},
        {"drowsier", 10, 50, [](BabyDice&, int& f, int& m, int& e, int) { f = 6, m = 11, e = 24; }},
        {"asleep in arms", 10, 100, [](BabyDice&, int& f, int& m, int& e, int) { f = 6, m = 11, e = 20; }},
        {"sleeping", 11, 100,
            [](BabyDice& d, int& f, int& m, int& e, int) {
                f = 3;
                e = 20;
                m = d.Pick3(9, 13, 11);
            }},
        {"neutral", 13, 10,
            [&](BabyDice& d, int& f, int& m, int& e, int t) {
                f = d.Pick2(2, 3);
                e = 19;
                m = 11;
                tired(d, m, t, 9);
            }},
        {"12 falls back", 12, 50, [](BabyDice&, int& f, int& m, int& e, int) { f = 2, m = 11, e = 19; }},
        {"-1 falls back", -1, 0, [](BabyDice&, int& f, int& m, int& e, int) { f = 2, m = 11, e = 19; }},
        {"99 falls back", 99, INT_MAX, [](BabyDice&, int& f, int& m, int& e, int) { f = 2, m = 11, e = 19; }},
        {"extremes fall back", INT_MIN, INT_MIN, [](BabyDice&, int& f, int& m, int& e, int) { f = 2, m = 11, e = 19; }},
    };
    for (const FaceRow& row : rows) {
        // Level 0 gives a tired chance of 0 and level 30 one of 60 percent, so rows with a tired
        // roll are checked both without and with the tired mouth.
        for (const int tiredLevel : {0, 30}) {
            for (uint32_t seed = 1; seed <= 12; ++seed) {
                // Built before the generator is seeded, so any draws made during construction
                // can't disturb the comparison.
                ProbeBaby baby;
                baby.m_tired = tiredLevel;
                BabyDice dice(seed);
                // These start values differ from the -1 given to the baby's outputs below, so a
                // layer left unset on either side shows up as a mismatch.
                int face = -7, mouth = -7, eyelids = -7;
                row.expected(dice, face, mouth, eyelids, 2 * tiredLevel);
                // The state the generator reaches after exactly those draws.
                plat::SeedRandom(seed);
                // Advances the generator by as many raw draws as the expected dice used. Comparing
                // the state afterwards catches an extra or missing draw even when all three layers
                // agree. Rows without dice expect the state to stay as seeded.
                for (size_t i = 0; i < dice.Used(); ++i)
                    plat::NextRandom();
                const uint32_t after = plat::RandomState();
                // The replay has moved the generator on, so it is seeded again to let the baby
                // start from the same point as the expected dice.
                plat::SeedRandom(seed);
                int32_t gotFace = -1, gotMouth = -1, gotEyelids = -1;
                baby.GetLayersForFacialExpression(FacialExpressionToken(row.expression, row.intensity), gotFace, gotMouth, gotEyelids);
                EXPECT_EQ(gotFace, face) << row.name << " seed " << seed;
                EXPECT_EQ(gotMouth, mouth) << row.name << " seed " << seed;
                EXPECT_EQ(gotEyelids, eyelids) << row.name << " seed " << seed;
                EXPECT_EQ(plat::RandomState(), after) << row.name << " draws, seed " << seed;
            }
        }
    }
}

TEST_F(BabyFacesTest, ATiredBabyDriftsToTiredMouthsAndARestedOneNever)
{
    struct Case {
        int tired;
        int lowPercent, highPercent; // of the tired mouth
    };
    // The chance is twice the tiredness, held between 0 and 100 percent: 25 gives 50, 50 gives
    // 100. INT_MIN and INT_MAX check that doubling an extreme value doesn't wrap round to the
    // wrong end.
    for (const Case c : {Case{0, 0, 0}, Case{INT_MIN, 0, 0}, Case{25, 40, 60}, Case{50, 100, 100}, Case{INT_MAX, 100, 100}}) {
        ProbeBaby baby;
        baby.m_tired = c.tired;
        plat::SeedRandom(77);
        int tiredMouths = 0;
        constexpr int cDraws = 600;
        for (int i = 0; i < cDraws; ++i) {
            int32_t face = 0, mouth = 0, eyelids = 0;
            baby.GetLayersForFacialExpression(FacialExpressionToken(13, 10), face, mouth, eyelids);
            // The neutral expression has mouth 11 unless the tired roll succeeds, so counting 9
            // counts exactly the successful rolls.
            tiredMouths += mouth == 9 ? 1 : 0;
        }
        // Both sides are scaled by 100 to stay in whole numbers. For tiredness 25 the bounds are
        // 240 and 360 of 600 mouths, around an expected 300.
        EXPECT_GE(tiredMouths * 100, c.lowPercent * cDraws) << c.tired;
        EXPECT_LE(tiredMouths * 100, c.highPercent * cDraws) << c.tired;
    }
}

TEST_F(BabyFacesTest, TheFaceChangesWithTheExpressionItsIntensityAloneIncluded)
{
    ProbeBaby baby;
    const int id = baby.GetEmotionManager()->AddEmotion(FaceEmotion(1, 40));
    baby.HandleFacialExpressions();
    EXPECT_EQ(baby.m_facialExpression, FacialExpressionToken(1, 40));
    // Strength 40 is in the middling sad range, where the eyelids are 22 however the dice fall.
    // Face and mouth depend on the roll, so they are checked through their scripts at the end.
    EXPECT_EQ(baby.m_eyelidLayer, 22);
    EXPECT_EQ(baby.Logged("eyes"), std::vector<std::string>{"eyes sad 0"});
    // The same expression again: no dice, no layers.
    baby.m_log.clear();
    uint32_t before = plat::RandomState();
    baby.HandleFacialExpressions();
    EXPECT_EQ(plat::RandomState(), before);
    EXPECT_TRUE(baby.m_log.empty());
    // One point more is a new expression with new dice.
    baby.GetEmotionManager()->SetEmotionStrengthByID(41, id);
    before = plat::RandomState();
    baby.HandleFacialExpressions();
    EXPECT_EQ(baby.m_facialExpression, FacialExpressionToken(1, 41));
    // Strength 41 is still middling sad, so the new layers may equal the old ones. The moved
    // generator state proves that they were chosen again.
    EXPECT_NE(plat::RandomState(), before);
    EXPECT_EQ(baby.Logged("eyes"), std::vector<std::string>{"eyes sad 0"});
    // The mouth and face targets follow the chosen layers.
    EXPECT_EQ(baby.m_layerTokens[1].m_targetScript, baby.GetBabyLayerScript(baby.m_mouthLayer, 1));
    // Layer token 1 carries the mouth and token 2 the face.
    EXPECT_EQ(baby.m_layerTokens[2].m_targetScript, baby.GetBabyLayerScript(baby.m_faceLayer, 1));
}

TEST_F(BabyFacesTest, ASpecialMouthHoldsTheFaceUntilTheFirstFreeFrame)
{
    // Both special mouths, 17 and 18, must hold the face in the same way.
    for (const int special : {17, 18}) {
        ProbeBaby baby;
        // Gives the baby an ordinary face first, so there is a known expression to be held.
        baby.HandleFacialExpressions();
        const FacialExpressionToken first = baby.m_facialExpression;
        baby.SetAnimLayer(special);
        EXPECT_TRUE(baby.InSpecialFacialExpression());
        // Angry at 95 uses no dice: face 0, mouth 8, eyelids 23. That lets the checks after the
        // release name exact layers.
        baby.GetEmotionManager()->AddEmotion(FaceEmotion(2, 95));
        for (int frame = 0; frame < 3; ++frame)
            baby.HandleFacialExpressions();
        EXPECT_EQ(baby.m_facialExpression, first) << special;
        EXPECT_EQ(baby.m_layerTokens[1].m_targetScript, baby.GetBabyLayerScript(special, 1)) << special;
        // Any hold ends with this ordinary mouth. The anger added meanwhile is still with the
        // emotion manager, so a single frame is enough to show it.
        baby.SetAnimLayer(11);
        EXPECT_FALSE(baby.InSpecialFacialExpression());
        baby.HandleFacialExpressions();
        EXPECT_EQ(baby.m_facialExpression, FacialExpressionToken(2, 95)) << special;
        EXPECT_EQ(baby.m_layerTokens[1].m_targetScript, baby.GetBabyLayerScript(8, 1)) << special;
        EXPECT_EQ(baby.m_layerTokens[2].m_targetScript, baby.GetBabyLayerScript(0, 1)) << special;
        EXPECT_EQ(baby.Logged("eyes").back(), "eyes mean 0") << special;
    }
}

TEST_F(BabyFacesTest, TheEmotionNameIsOneSharedBufferAndTheHooksDoNothing)
{
    ProbeBaby first;
    ProbeBaby second;
    const char* name = first.GetEmotionStringName(7);
    EXPECT_STREQ(name, "7");
    // Compares addresses, not text: another baby's call returns the same buffer and overwrites
    // what the first pointer shows. A caller must use or copy the name before the next call.
    EXPECT_EQ(second.GetEmotionStringName(INT_MIN), name);
    EXPECT_STREQ(name, "-2147483648");
    EmotionToken token = FaceEmotion(0, 50);
    // Kept to show that the hooks leave the token they are given unchanged.
    const EmotionToken copy = token;
    first.DispatchEmotions(token);
    first.EmotionHappy(token);
    first.EmotionSurprised(token);
    EXPECT_EQ(token, copy);
    EXPECT_TRUE(first.m_log.empty());
}

} // namespace
} // namespace babytest
