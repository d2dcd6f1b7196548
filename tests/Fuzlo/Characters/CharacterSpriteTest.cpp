/*
 * Checks what a character answers when nothing specialised stands behind it, and what the mouse
 * and baby classes put in its place. A minimal subclass of the character base serves for the
 * seconds, hook and kind checks, while real mice and babies serve for the microphone flag, the
 * automatic switches and the brain counts. Most checks run from tables whose row is printed on
 * failure. Two globals feed the answers, the frame tick and the speech session, and each test that
 * needs one sets it first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Baby/BabySprite.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Speech/VoiceRec.h"

namespace {

// Overrides only the two operations the base leaves without a body.
class BareCharacter : public CharacterSprite {
public:
    int16_t GetClassID() const override { return 7; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    zqvector<XBrain> m_Brains;
};

TEST(CharacterSpriteTest, SecondsSinceAFrameTruncateTowardZeroBothWays)
{
    NewGlobals(nullptr);
    // The seconds are counted back from this tick, so the globals must exist before it is set.
    g_ShlGlobals->m_frameTick = 1000;
    BareCharacter character;
    struct Case {
        int32_t frame;
        int seconds;
    };
    // Fourteen ticks make a second: 13 ticks back is still 0, 14 is 1, 28 is 2 and 1000 is 71. For
    // later frames 1013 gives 0, where rounding down would give -1.
    const Case cases[] = {{1000, 0}, {987, 0}, {986, 1}, {972, 2}, {1013, 0}, {1014, -1}, {1029, -2}, {0, 71}};
    for (const Case& c : cases)
        EXPECT_EQ(character.GetSecondsSinceFrame(c.frame), c.seconds) << "frame " << c.frame;
}

TEST(CharacterSpriteTest, ABareCharacterAnswersTheBaseOfEveryHook)
{
    BareCharacter c;
    struct Hook {
        const char* name;
        std::function<bool()> answersBase;
    };
    // Both tokens are left as constructed, with index and step -1, so the last row can tell
    // whether a dispatch wrote to them.
    GoalToken goal;
    PlanToken plan;
    XTSmartPtr<CharacterSprite*> other;
    zqvector<XTSmartPtr<CharacterSprite*>> others;
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    XTSmartPtr<ZuraSprite*> subject;
    int a = 5, b = 6;
    const Hook hooks[] = {
        {"PossibleNewObjectWord", [&] { return !c.PossibleNewObjectWord(&c); }},
        {"IsUnsureOfWordForConcept", [&] { return !c.IsUnsureOfWordForConcept(eWordConcept_None); }},
        {"MaybeAddPauseGoal", [&] { return !c.MaybeAddPauseGoal(3, &c); }},
        {"GetOverallEmotionValue", [&] { return c.GetOverallEmotionValue(2) == 0; }},
        {"GetPersonality", [&] { return c.GetPersonality() == nullptr; }},
        {"GetGoalStringName", [&] { return c.GetGoalStringName(1) == nullptr; }},
        {"GetPlanStringName", [&] { return c.GetPlanStringName(1) == nullptr; }},
        {"GetEmotionStringName", [&] { return c.GetEmotionStringName(1) == nullptr; }},
        {"GetMaxPetEmotionName", [&] { return c.GetMaxPetEmotionName() == 0; }},
        {"AreWeAsleep", [&] { return !c.AreWeAsleep(); }},
        {"IsChrz", [&] { return c.GetIsChrz(); }},
        {"CanIPounce", [&] { return c.CanIPounce(); }},
        {"CanISnagHang", [&] { return c.CanISnagHang(); }},
        {"GetScriptDialogState", [&] { return c.GetScriptDialogState() == eScriptDialog_None; }},
        {"GetOtherSuitableChrz", [&] { return !c.GetOtherSuitableChrz(other, -1) && other.Get() == nullptr; }},
        {"GetOtherChrzSprites", [&] { return !c.GetOtherChrzSprites(others, -1) && others.GetSize() == 0; }},
        {"GetAllToys", [&] { return c.GetAllToys(false, nullptr, toys, false, false) == 0; }},
        {"MyGet1ZuraByAdj", [&] { return c.MyGet1ZuraByAdj(false, nullptr, -1) == nullptr; }},
        {"GetFreeToAutoLook", [&] { return c.GetFreeToAutoLook() == static_cast<LookMode>(0); }},
        {"GetFreeToAutoMood", [&] { return !c.GetFreeToAutoMood(); }},
        {"GetFreeToAutoTalk", [&] { return !c.GetFreeToAutoTalk(); }},
        {"GetCanBeLeftInCurrentArea", [&] { return !c.GetCanBeLeftInCurrentArea(); }},
        {"actions change nothing", [&] {
             // The calls that return nothing share one row, judged by what they leave behind:
             // FilterGoal gets the address of a, which must still be 5.
             c.ResetCharacter();
             c.SwitchToNewEnvironment();
             c.GenerateNewGoal();
             c.CleanUpAfterPreviousGoal();
             c.FilterGoal(1, &a, &c, &c);
             c.HandleSpriteDestroyed(&c, 4);
             c.DispatchGoals(1, goal);
             c.DispatchPlans(plan, true);
             c.PushEvent(eEvent_PickedUp, &c, &c);
             c.DetachSprites(-1, CharacterSprite::cRandomAngle);
             c.DoPhysics();
             return a == 5 && b == 6 && goal.m_Index == -1 && plan.m_Step == -1 && subject.Get() == nullptr;
         }},
    };
    // EXPECT lets the remaining rows run after a failure, and the name tells which hook differed.
    for (const Hook& hook : hooks)
        EXPECT_TRUE(hook.answersBase()) << hook.name;
}

TEST(CharacterSpriteTest, KindsAnswerCatlikeAndDoglikeFromAdjectiveOne)
{
    struct Case {
        int kind;
        bool cat;
        bool dog;
    };
    // The -1 row stands for a character without a kind, which must match neither test.
    const Case cases[] = {{eChrz_Cat, true, false}, {eChrz_Dog, false, true}, {eChrz_Mouse, false, false},
        {eChrz_Baby, false, false}, {-1, false, false}};
    for (const Case& k : cases) {
        BareCharacter c;
        c.SetAdjValue(eAdjChrz, k.kind);
        EXPECT_EQ(c.AmICatlike(), k.cat) << k.kind;
        EXPECT_EQ(c.AmIDoglike(), k.dog) << k.kind;
    }
}

TEST(CharacterSpriteTest, TheMicrophoneFlagReachesEveryKindOfCharacter)
{
    BabySprite baby;
    MouseSprite mouse;
    EXPECT_FALSE(baby.IsMicOn());
    VoiceRec session(nullptr);
    // The flag is read through this static pointer, so one session serves the baby and the mouse
    // alike.
    VoiceRec::s_Self = &session;
    for (bool on : {true, false}) {
        session.m_IsMicOn = on;
        EXPECT_EQ(baby.IsMicOn(), on);
        EXPECT_EQ(mouse.IsMicOn(), on);
    }
    // The session is a local, so the pointer must be cleared before the test returns or later
    // IsMicOn calls would read a dead object.
    VoiceRec::s_Self = nullptr;
}

TEST(CharacterSpriteTest, TheFreeToAutoSwitchesKeepWhatIsSet)
{
    MouseSprite c;
    c.SetFreeToAutoLook(eLook_Held);
    c.SetFreeToAutoMood(true);
    c.SetFreeToAutoTalk(true);
    c.SetCanBeLeftInCurrentArea(true);
    EXPECT_EQ(c.GetFreeToAutoLook(), eLook_Held);
    EXPECT_TRUE(c.GetFreeToAutoMood());
    EXPECT_TRUE(c.GetFreeToAutoTalk());
    EXPECT_TRUE(c.GetCanBeLeftInCurrentArea());
    // Switching the mood off must leave talk on, which shows that the two are stored separately.
    c.SetFreeToAutoMood(false);
    EXPECT_FALSE(c.GetFreeToAutoMood());
    EXPECT_TRUE(c.GetFreeToAutoTalk());
}

TEST(CharacterSpriteTest, TheMouseStandInIsAMouseCharacterWithFourBrains)
{
    MouseSprite mouse;
    EXPECT_EQ(mouse.GetClassID(), 300);
    EXPECT_TRUE(mouse.GetIsMice());
    EXPECT_TRUE(mouse.GetIsChrz());
    EXPECT_EQ(mouse.GetBiorhythms().GetSize(), 4);
    BabySprite baby;
    EXPECT_EQ(baby.GetBiorhythms().GetSize(), 9);
    // The mapping calls hand back the number they get, -1 included.
    EXPECT_EQ(baby.MapState(12), 12);
    EXPECT_EQ(baby.MapGoal(-1), -1);
    EXPECT_EQ(baby.MapPlan(44), 44);
}

} // namespace
