// The script verbs read from a sprite's main stack: fudger selection, the
// look-at, target and dialog verbs, action framing with the unloading of
// downloaded scripts, nested and layered plays, and the refusal of every
// invalid number a script supplies.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"
#include "scpasm/ScriptAssembler.h"
#include "ScriptTestWords.h"

using namespace fixture;

namespace {

using scripttest::W;
using scripttest::R;

using scripttest::Words;

// The debug print's texts while a test runs.
std::vector<std::string>& Printed()
{
    // The list is static because the print hook is installed as a lambda without captures and
    // needs somewhere to write that the tests can also reach. It is constructed on first use,
    // keeps growing for the length of a test, and is emptied by SetUp.
    static std::vector<std::string> lines;
    return lines;
}

// Matches any recorded text that contains the part, whatever surrounds it. The list is not emptied
// by a search, so a test that loops over cases has to clear Printed() itself, or a message from an
// earlier case could answer for a later one.
bool PrintedSome(const std::string& part)
{
    for (const std::string& line : Printed())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// A character's token rules in small: 1 is the hand, 3 the partner, 100 and
// up the sprites the test registers; no other token names a sprite.
class VerbSprite : public ScriptSprite {
public:
    // The pointers to other sprites do not own them. They point at sprites kept in the fixture's
    // vector, so they are valid only until that vector is cleared.
    XSprite* hand = nullptr;
    ScriptSprite* partner = nullptr;
    std::map<int, XSprite*> sessions;
    bool vocal = true;

    // Cursor and partner are answered first and may be null. Any other token needs both a value of
    // at least 100 and an entry in sessions, so 101 without an entry gives null, which is how the
    // look-at tests reach the fall-back to the hand.
    XSprite* GetSpritePtrFromGenericType(EScriptSpriteToken token) const override
    {
        if (token == cursor)
            return hand;
        if (token == otherPet)
            return partner;
        const auto it = sessions.find(token);
        return token >= 100 && it != sessions.end() ? it->second : nullptr;
    }
    bool GetCanIDoVocalScripts() const override { return vocal; }

    // Queuing stands in small: each action's words are actionStart1, the
    // words the test gives it, actionDone0; the variant is the one asked
    // for or, when free, the next of 0, 1, 2, 0, ...
    std::map<int32_t, Words> actionWords;
    // The requests in the order they came, as action and variant exactly as asked for; a variant
    // of -1 is a free choice. Nothing is recorded here while realQueue is set.
    std::vector<std::pair<int32_t, int>> queued;
    int freeVariant = 0;
    bool realQueue = false; // queue the loaded script's words instead
    // Builds the framed words on the current stack and returns the variant that counts as played,
    // which a storing play can then remember. With freeVariant at 2, a free request returns 2 % 3
    // = 2 and the next one 3 % 3 = 0. An action missing from actionWords gets an empty entry, so
    // it plays as a bare start and end with no frame between.
    int PushStoredAction(int32_t action, int variant, bool flag) override
    {
        if (realQueue)
            return ScriptSprite::PushStoredAction(action, variant, flag);
        queued.emplace_back(action, variant);
        Words words = {W(ScriptVerb::actionStart1), action};
        const Words& body = actionWords[action];
        words.insert(words.end(), body.begin(), body.end());
        words.push_back(W(ScriptVerb::actionDone0));
        PushScript(words.data(), 0, GetItsCurStack(), static_cast<int32_t>(words.size()));
        return variant >= 0 ? variant : freeVariant++ % 3;
    }

    // The aims of head and eyes, in order: 'h' or 'e', whether a point was
    // given, the point and the side.
    struct Aim {
        // A target of null is recorded as point false with zero coordinates, which keeps it
        // distinct from a real aim at (0, 0). The side is meaningful for the head; the eyes record
        // 0. The defaulted comparison lets a whole sequence of aims be checked at once, order
        // included.
        char part;
        bool point;
        int x, y, side;
        bool operator==(const Aim&) const = default;
    };
    std::vector<Aim> aims;
    // Records the aim without passing it on to the base class, so a test sees what a verb asked
    // for and not the fudger movement that would follow from it.
    void SetHeadTarget(XPoint* p, int side) override
    {
        aims.push_back({'h', p != nullptr, p ? p->x : 0, p ? p->y : 0, side});
    }
    void SetEyesTarget(XPoint* p) override { aims.push_back({'e', p != nullptr, p ? p->x : 0, p ? p->y : 0, 0}); }

    // Dialog states as the tests use them: 3 and 4 are the two opposite roles, 5 is open to either
    // role, 2 is a listener, 1 is a sprite that has been released, and 0 is the state in which an
    // action start may still assign a role.
    int32_t DialogState() const { return m_Block.m_DialogSynchState; }
    void SetDialogState(int32_t state) { m_Block.m_DialogSynchState = state; }
};

// Positions sit (0) and lie (1); actions of every dialog mode, a neutral
// pose, a transition and an action ending in the keep position.
const char* const cScript = R"(
position sit 0
position lie 1
action idle 0 from sit to sit neutral
  variant 1 2
  variant 3 4
  variant 5 6
end
action talk 1 from sit to sit dialog 0 2
  variant 2
end
action answer 2 from sit to sit dialog 1 2
  variant 3
end
action either 3 from sit to sit dialog 2 1
  variant 4
end
action quiet 4 from sit to sit dialog 3 0
  variant 5
end
action sitToLie 5 from sit to lie transition
  variant 6 7
end
action stay 6 from lie to keep
  variant 8
end
)";

// Its numbers lie apart from those of the main script, so both can be loaded together. Action
// 100000 exists only after this script is loaded; the tests that do not load it use the same
// number as an unknown action.
const char* const cDownloaded = R"(
kind downloaded
position far 20000
action visit 100000 from free to free
  variant 9
end
)";

// Holds the sandbox, the linez and the sprites of one test. Members are destroyed in reverse order
// of declaration, so the sprites go before the linez and the sandbox they were built from; keep
// sprites declared last.
class ScriptVerbsTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"scriptverbs"};
    std::unique_ptr<TestLinez> linez = std::make_unique<TestLinez>();
    std::vector<std::unique_ptr<VerbSprite>> sprites;

    void SetUp() override
    {
        FillTrigTables();
        // The fixed seed makes draws from the platform's random generator repeat from run to run,
        // which the tests that count outcomes rely on.
        plat::SeedRandom(1234);
        // The figure written here has balls 0 to 2 and frames 0 to 9. That is why the
        // invalid-number test uses ball 3, frame 10 and the like: they are the first values past
        // the end.
        WriteAll(sandbox, "fig", NumberedData(3, {10}));
        linez->m_DefaultGlueBall = 2;
        Printed().clear();
        // The hook is global, so it is set for each test and taken out again in TearDown. The list
        // is cleared first, so that nothing printed by an earlier test is found.
        SetDsPrintHookForTesting([](const char* text) { Printed().emplace_back(text); });
    }

    void TearDown() override
    {
        // The hook goes before the sprites do, so whatever their destruction might print is no
        // longer recorded.
        SetDsPrintHookForTesting(nullptr);
        sprites.clear();
    }

    // A sprite with the figure and the test script loaded.
    VerbSprite& Build(ScriptSpriteInitMode mode = eInitModeFull)
    {
        // The vector holds pointers, so the returned reference stays valid while later calls add
        // more sprites and the vector grows. It dies with sprites.clear(), which several loops
        // call at the end of a round.
        sprites.push_back(std::make_unique<VerbSprite>());
        VerbSprite& s = *sprites.back();
        s.InitScriptSprite(cFolder, *linez, "fig", sizeof(VerbSprite), mode);
        const scpasm::AssembleResult r = scpasm::AssembleText(cScript, "verbs.txt");
        // An expectation and not an assertion, because gtest's ASSERT macros can only be used in
        // functions that return void. A script that fails to assemble is therefore reported with
        // its first error, and building goes on.
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
        s.LoadScripts("\\Fig\\verbs.scp", nullptr, r.bytes.data(), static_cast<int>(r.bytes.size()));
        return s;
    }

    // Pushes the words on the sprite's current stack and runs its verbs the
    // way the interpreter does, up to the first frame word (left unread).
    // Returns the verb words the switch did not take (left unread too).
    static Words RunVerbs(ScriptSprite& s, const Words& words)
    {
        // Words are read in the order they are pushed, so these come behind anything still unread
        // on the stack. A frame left over from an earlier call would stop the loop before it
        // reached the new words.
        for (int32_t w : words)
            EXPECT_TRUE(s.GetItsCurStack()->Push(w));
        Words refused;
        // The bound ends the loop if a set of verbs keeps queuing more verbs for itself.
        for (int guard = 0; guard < 1000; ++guard) {
            // The current stack is fetched anew in each round, because a play verb may have opened
            // a nested stack whose words come next. Holding on to the first stack would skip them.
            Stack& stack = *s.GetItsCurStack();
            if (stack.IsStackEmpty())
                break;
            const int32_t word = stack.GetStackVal(stack.GetStackPtr());
            // A frame number ends the run, and so does R, since a random draw at this place stands
            // for a frame.
            if (!IsVerbWord(word) || word == R)
                break;
            stack.Pop();
            if (!s.DoScriptVerb(word, stack)) {
                // The word was popped before the verb was tried. Moving the pointer back by one
                // makes it unread again, so a test can check that a refused verb consumed nothing
                // at all.
                stack.SetStackPtr(stack.GetStackPtr() - 1);
                refused.push_back(word);
                break;
            }
        }
        return refused;
    }

    // The words from the read pointer up to the size. Words already read stay in the stack below
    // the pointer, which is why some tests can look at a nested stack from index 0 after it has
    // been run.
    static Words Unread(const Stack& s)
    {
        Words out;
        for (int i = s.GetStackPtr(); i < s.GetStackSize(); ++i)
            out.push_back(s.GetStackVal(i));
        return out;
    }
};

} // namespace

// ---- fudgers ----

TEST_F(ScriptVerbsTest, FudgerVerbsReachExactlyTheFudgersTheirTypeSelects)
{
    // Three outcomes are told apart: a type that selects some fudgers, a valid type that selects
    // none and prints nothing (bothArmSizes, allDigitSizes), and a number outside 0 to 81, which
    // also selects none but is reported.
    struct Case {
        int32_t type;
        std::vector<int> selected; // {-1}: all 68
    };
    const Case cases[] = {
        {headTilt, {headTilt}},
        {morph, {morph}},
        {bothEyelidHeights, {rEyelidHeight, lEyelidHeight}},
        {bothEyelidTilts, {rEyelidTilt, lEyelidTilt}},
        {bothEyeSizes, {rEyeSizeXXX, lEyeSizeXXX}},
        {allFudgers, {-1}},
        {bothArmSizes, {}},
        {allDigitSizes, {}},
        {82, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        Fudger before[cFudgerCount];
        // A bytewise copy of the fudgers, so the comparison below also notices a change in a field
        // that has no getter. The cast to void* states that copying the raw bytes of a class type
        // is intended.
        std::memcpy(static_cast<void*>(before), s.GetCloneBlock().m_Fudgers, sizeof before);
        RunVerbs(s, {W(ScriptVerb::setFudgerNow2), c.type, 77});
        for (int f = 0; f < cFudgerCount; ++f) {
            // The single entry -1 stands for every fudger. Otherwise a fudger is chosen only when
            // its own index is listed, and the rest must be unchanged byte for byte.
            const bool chosen = (!c.selected.empty() && c.selected[0] == -1)
                || std::find(c.selected.begin(), c.selected.end(), f) != c.selected.end();
            const Fudger& after = s.GetFudger(static_cast<FudgerType>(f));
            if (chosen)
                EXPECT_EQ(after.GetCurVal(), 77) << "type " << c.type << " fudger " << f;
            else
                EXPECT_EQ(std::memcmp(&after, &before[f], sizeof after), 0) << "type " << c.type << " fudger " << f;
        }
        EXPECT_EQ(PrintedSome("no fudger type"), c.type < 0 || c.type > 81) << c.type;
        // Without this, the report for type 82 would still be in the list when the next case is
        // checked.
        Printed().clear();
    }
}

// Each case runs on a new sprite and is checked on both eyelid heights, so a verb that reached
// only one fudger of the pair would fail.
TEST_F(ScriptVerbsTest, EachFudgerVerbAppliesItsOwnOperation)
{
    struct Case {
        Words words;
        bool (*holds)(const Fudger&);
    };
    using F = Fudger;
    // Scripts carry whole numbers, and speeds and damping arrive as hundredths: 700 becomes 7.0,
    // 900 becomes 9.0 and 50 becomes 0.5. Enabling and resetting run behind the verb whose effect
    // they undo, so that a verb doing nothing could not pass.
    const Case cases[] = {
        {{W(ScriptVerb::setFudgerTarget2), bothEyelidHeights, 40},
            [](const F& f) { return f.GetFudgerType() == F::eFudgeAim && f.GetTarget() == 40; }},
        {{W(ScriptVerb::setFudgerDrift2), bothEyelidHeights, 3},
            [](const F& f) { return f.GetFudgerType() == F::eFudgeDrift; }},
        {{W(ScriptVerb::setFudgerRate2), bothEyelidHeights, 700}, [](const F& f) { return f.GetMaxSpeed() == 7.0; }},
        {{W(ScriptVerb::setFudgeAimDefaults5), bothEyelidHeights, 900, 3, 50, 0},
            [](const F& f) { return f.GetMaxSpeed() == 9.0 && f.GetDamping() == 0.5; }},
        {{W(ScriptVerb::suspendFudging1), bothEyelidHeights},
            [](const F& f) { return f.GetFudgerType() == F::eFudgeSuspended; }},
        {{W(ScriptVerb::stopFudging1), bothEyelidHeights},
            [](const F& f) { return f.GetFudgerType() == F::eFudgeNone; }},
        {{W(ScriptVerb::disableFudgeAim1), bothEyelidHeights}, [](const F& f) { return f.GetAimingDisabled(); }},
        {{W(ScriptVerb::disableFudgeAim1), bothEyelidHeights, W(ScriptVerb::enableFudgeAim1), bothEyelidHeights},
            [](const F& f) { return !f.GetAimingDisabled(); }},
        {{W(ScriptVerb::stopFudging1), bothEyelidHeights, W(ScriptVerb::resetFudger1), bothEyelidHeights},
            [](const F& f) { return f.GetFudgerType() == F::eFudgeAim && f.GetTarget() == 30; }},
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        RunVerbs(s, c.words);
        // Subtracting the base from the verb word gives the verb's index in the table, which is
        // easier to look up in a failure text than the raw word.
        EXPECT_TRUE(c.holds(s.GetFudger(rEyelidHeight))) << "verb " << c.words[0] - cVerbWordBase;
        EXPECT_TRUE(c.holds(s.GetFudger(lEyelidHeight))) << "verb " << c.words[0] - cVerbWordBase;
        EXPECT_TRUE(s.GetItsCurStack()->IsStackEmpty());
    }
}

TEST_F(ScriptVerbsTest, AlignVerbsArmTheRequestAndGoFlagsTheStep)
{
    VerbSprite& s = Build();
    const ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // A go without a set-up must leave the step alone. This runs first, while no request has been
    // armed on the sprite.
    RunVerbs(s, {W(ScriptVerb::alignBallToPtGo0)});
    EXPECT_FALSE(s.GetStepState().m_AlignGo) << "nothing armed";

    RunVerbs(s, {W(ScriptVerb::alignBallToPtSetup3), 1, 30, 40, W(ScriptVerb::alignBallToPtGo0)});
    EXPECT_TRUE(s.GetStepState().m_AlignGo);
    // The go uses up the arming but leaves ball and target in the block, so the request can still
    // be read afterwards while a second go would need a new set-up.
    EXPECT_FALSE(b.m_AlignRequestArmed);
    EXPECT_EQ(b.m_AlignBall, 1);
    EXPECT_EQ(b.m_AlignTargetX, 30);
    RunVerbs(s, {W(ScriptVerb::alignBallToPtSetup3), -11, 0, 0});
    EXPECT_FALSE(s.GetStepState().m_AlignGo) << "a new set-up cancels the go of the step";

    // A fudger is kept in the same field as a ball, as a negative number: XTrans is stored as -12.
    // Code reading m_AlignBall has to check the sign before using it as a ball index.
    RunVerbs(s, {W(ScriptVerb::alignFudgeBallToPtSetup2), XTrans, 12});
    EXPECT_EQ(b.m_AlignBall, -12);
    EXPECT_TRUE(b.m_AlignRequestArmed);
}

// ---- look-at and target ----

TEST_F(ScriptVerbsTest, LookAtSpriteFollowsTheTokensSpriteOrElseTheHand)
{
    struct Case {
        ScriptVerb verb;
        int32_t token;
        bool partner;
        const char* expect; // "hand", "partner", "session"
        bool eyesOnly;
    };
    const Case cases[] = {
        {ScriptVerb::lookAtSprite1, otherPet, true, "partner", false},
        {ScriptVerb::lookAtSprite1, otherPet, false, "hand", false},
        {ScriptVerb::lookAtSprite1, 100, false, "session", false},
        {ScriptVerb::lookAtSprite1, 101, false, "hand", false},
        {ScriptVerb::lookAtSprite1, focusSprite2, false, "hand", false},
        {ScriptVerb::lookAtSpriteEyes1, NONE, false, "hand", true},
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        VerbSprite& hand = Build();
        VerbSprite& other = Build();
        VerbSprite& visitor = Build();
        s.hand = &hand;
        s.partner = c.partner ? &other : nullptr;
        s.sessions[100] = &visitor;
        // Every case first follows the visitor with the eyes only. The verb under test must then
        // replace both the sprite and the eyes-only flag; if it left the old state in place, most
        // cases would show the visitor or the wrong flag.
        RunVerbs(s, {W(ScriptVerb::lookAtSpriteEyes1), 100, W(c.verb), c.token});
        const std::map<std::string, XSprite*> names = {{"hand", &hand}, {"partner", &other}, {"session", &visitor}};
        EXPECT_EQ(s.GetTargetHeadSprite(), names.at(c.expect)) << c.token;
        EXPECT_EQ(s.GetCloneBlock().m_EyesOnly, c.eyesOnly) << c.token;
    }
}

TEST_F(ScriptVerbsTest, LookAtVerbsStopFollowingTheHeadSpriteButTheSettingsDoNot)
{
    struct Case {
        Words words;
        bool stillFollowing;
    };
    const Case cases[] = {
        {{W(ScriptVerb::lookForward0)}, false},
        {{W(ScriptVerb::lookForwardEyes0)}, false},
        {{W(ScriptVerb::lookAtLocation2), 5, 5}, false},
        {{W(ScriptVerb::lookAtRandomPtEyes0)}, false},
        {{W(ScriptVerb::lookAtUser0)}, false},
        // The verb itself does not stop following, but LookAtUserEarCock
        // switches head tracking off on its own.
        {{W(ScriptVerb::lookAtUserEarCock0)}, false},
        {{W(ScriptVerb::setHeadTrackAcuteness1), 0}, true},
        {{W(ScriptVerb::setHeadTrackMode1), 1}, true},
        {{W(ScriptVerb::setReverseHeadTrack1), 1}, true},
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        VerbSprite& hand = Build();
        s.hand = &hand;
        // Following is switched on first, so that a null head sprite afterwards can only come from
        // the verbs of the case.
        RunVerbs(s, {W(ScriptVerb::lookAtSprite1), cursor});
        RunVerbs(s, c.words);
        // Only the presence of a head sprite is compared: the three settings change how the head
        // tracks and must leave the sprite being followed in place.
        EXPECT_EQ(s.GetTargetHeadSprite() != nullptr, c.stillFollowing) << "verb " << c.words[0] - cVerbWordBase;
    }
}

TEST_F(ScriptVerbsTest, LookAtVerbsAimTheHeadOrOnlyTheEyes)
{
    using Aim = VerbSprite::Aim;
    const Aim eyesAhead{'e', false, 0, 0, 0};
    struct Case {
        Words words;
        XRect shell;
        std::vector<Aim> aims;
    };
    const XRect screen(0, 0, 640, 480);
    // A minimised window's shell rectangle is empty (and at the origin, as
    // every shell rectangle): its one point is taken.
    const XRect minimised(0, 0, 0, 0);
    // Verbs for the whole head first send the eyes back to straight ahead and then aim the head;
    // the Eyes variants make one eye aim and leave the head alone. The order of the two aims is
    // part of what is compared.
    const Case cases[] = {
        {{W(ScriptVerb::lookAtLocation2), 5, 6}, screen, {eyesAhead, {'h', true, 5, 6, 0}}},
        {{W(ScriptVerb::lookAtLocationEyes2), 5, 6}, screen, {{'e', true, 5, 6, 0}}},
        {{W(ScriptVerb::lookForward0)}, screen, {eyesAhead, {'h', false, 0, 0, 0}}},
        {{W(ScriptVerb::lookForwardEyes0)}, screen, {eyesAhead}},
        {{W(ScriptVerb::lookAtRandomPt0)}, minimised, {eyesAhead, {'h', true, 0, 0, 0}}},
        {{W(ScriptVerb::lookAtRandomPtEyes0)}, minimised, {{'e', true, 0, 0, 0}}},
    };
    plat::InstallHeadlessBackend();
    // The random points are drawn within the shell rectangle held in the globals, so these must
    // exist before a look-at verb runs.
    NewGlobals(plat::ProgramModule());
    for (const Case& c : cases) {
        g_ShlGlobals->SetShlRect(c.shell);
        VerbSprite& s = Build();
        // Drops aims that building the sprite may have recorded, leaving only those of the verbs.
        s.aims.clear();
        RunVerbs(s, c.words);
        EXPECT_EQ(s.aims, c.aims) << "verb " << c.words[0] - cVerbWordBase;
    }

    // The rectangle is half open: with a width of 100 and a height of 50, x runs from 0 to 99 and
    // y from 0 to 49. Fifty draws check that neither far edge is ever returned.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 100, 50));
    VerbSprite& s = Build();
    for (int i = 0; i < 50; ++i) {
        s.aims.clear();
        RunVerbs(s, {W(ScriptVerb::lookAtRandomPtEyes0)});
        ASSERT_EQ(s.aims.size(), 1u);
        EXPECT_TRUE(s.aims[0].x >= 0 && s.aims[0].x < 100 && s.aims[0].y >= 0 && s.aims[0].y < 50)
            << s.aims[0].x << ", " << s.aims[0].y;
    }
}

TEST_F(ScriptVerbsTest, LookAtUserAimsTheHeadAgainstTheBodyAndLooksAtTheViewer)
{
    VerbSprite& s = Build();
    // The body is turned by 20, so the head has to turn by -20 against it to face the viewer. The
    // eye enlargement is set to a value other than 0 so that its reset can be seen.
    s.GetNextBallState().m_Rotation.m_Yaw = 20;
    s.GetNextBallState().m_EyeEnlargement = 9;
    RunVerbs(s, {W(ScriptVerb::setHeadTrackAcuteness1), 50, W(ScriptVerb::lookAtUser0)});
    EXPECT_EQ(s.GetFudger(headRotation).GetTarget(), -20);
    EXPECT_EQ(s.GetFudger(headTilt).GetTarget(), 0);
    EXPECT_EQ(s.GetNextBallState().m_EyeMode, 2);
    EXPECT_EQ(s.GetNextBallState().m_EyeEnlargement, 0);
    EXPECT_TRUE(s.GetStepState().m_LookAtUserRead);
    // The acuteness of 50 set just before is gone: looking at the user puts the default back. A
    // script that wants another value has to set it after this verb, not before.
    EXPECT_EQ(s.GetCloneBlock().m_HeadTrackAcuteness, s.GetCloneBlock().m_DefaultAcuteness);

    RunVerbs(s, {W(ScriptVerb::setHeadTrackAcuteness1), 50});
    EXPECT_EQ(s.GetCloneBlock().m_HeadTrackAcuteness, 50);
    // A negative value is no acuteness of its own but asks for the default.
    RunVerbs(s, {W(ScriptVerb::setHeadTrackAcuteness1), -3});
    EXPECT_EQ(s.GetCloneBlock().m_HeadTrackAcuteness, s.GetCloneBlock().m_DefaultAcuteness);
}

TEST_F(ScriptVerbsTest, TargetSpriteWithTokenZeroClearsTheTargetAndStillConsumesItsArguments)
{
    VerbSprite& s = Build();
    VerbSprite& visitor = Build();
    s.sessions[100] = &visitor;
    RunVerbs(s, {W(ScriptVerb::targetSprite4), 100, 20, 30, 6});
    EXPECT_EQ(s.GetTargetSprite(), &visitor);
    EXPECT_EQ(s.GetCloneBlock().m_FocusW, 20);
    EXPECT_EQ(s.GetCloneBlock().m_FocusD, 6);

    // R, 1, 3 is a random draw that counts as one argument, so the four arguments are NONE, the
    // draw, 7 and 8. If the verb stopped reading once it saw NONE, the remaining numbers would be
    // taken for frames.
    RunVerbs(s, {W(ScriptVerb::targetSprite4), NONE, R, 1, 3, 7, 8, 4});
    EXPECT_EQ(s.GetTargetSprite(), nullptr);
    EXPECT_EQ(Unread(*s.GetItsCurStack()), (Words{4})) << "the frame behind is the next word";
    EXPECT_EQ(s.GetCloneBlock().m_FocusW, 20) << "the discarded arguments change nothing";
}

TEST_F(ScriptVerbsTest, SwingThrowAndCues)
{
    VerbSprite& s = Build();
    VerbSprite& other = Build();
    s.partner = &other;
    // The automatic swing length is half the height of the drawing rectangle, rounded down: 31 / 2
    // = 15.
    s.SetDrawRect(XRect(0, 0, 40, 31));
    s.GetCloneBlock().m_AutoSwingLength = true;
    RunVerbs(s, {W(ScriptVerb::enableSwing1), otherPet});
    EXPECT_EQ(s.GetSwingSprite(), &other);
    EXPECT_EQ(s.GetCloneBlock().m_SwingLength, 15);
    RunVerbs(s, {W(ScriptVerb::disableSwing0)});
    EXPECT_EQ(s.GetSwingSprite(), nullptr);

    // Both fudgers are given a target first, so that finding them without a directive afterwards
    // is the work of the throw.
    RunVerbs(s, {W(ScriptVerb::setFudgerTarget2), roll, 20, W(ScriptVerb::setFudgerTarget2), tilt, 20,
                    W(ScriptVerb::throwMe0)});
    EXPECT_EQ(s.GetFudger(roll).GetFudgerType(), Fudger::eFudgeNone);
    EXPECT_EQ(s.GetFudger(tilt).GetFudgerType(), Fudger::eFudgeNone);
    EXPECT_TRUE(s.GetStepState().m_Throw);

    // 33 % 32 = 1, the bit that introNotDone reads. Cue codes that differ by 32 therefore cannot
    // be told apart.
    RunVerbs(s, {W(ScriptVerb::cueCode1), 33, W(ScriptVerb::cueCode1), stepFootL});
    EXPECT_TRUE(s.IsCued(introNotDone)) << "a cue takes its bit modulo 32";
    EXPECT_TRUE(s.IsCued(stepFootL));
    EXPECT_FALSE(s.IsCued(introDone));
}

TEST_F(ScriptVerbsTest, EveryVerbOfTheSwitchConsumesItsTableArgumentCount)
{
    int handled = 0;
    for (int n = 0; n < cVerbCount; ++n) {
        VerbSprite& s = Build();
        // Taken before the verb runs, since a play verb may make a nested stack the current one
        // while the arguments were read from this stack.
        Stack& base = *s.GetItsCurStack();
        const int32_t word = cVerbWordBase + n;
        base.Push(word);
        // The arguments are all 1, and a 9 follows as a marker. For a verb with two arguments the
        // stack holds word, 1, 1, 9; a verb reading one too few leaves 1, 9, and one reading too
        // many loses the 9.
        for (int i = 0; i < theVerbInfo[n].argCount; ++i)
            base.Push(1);
        base.Push(9);
        // Puts the pointer just behind the verb word, where it stands when the interpreter has
        // popped the word and calls DoScriptVerb.
        base.SetStackPtr(1);
        if (!s.DoScriptVerb(word, base)) {
            EXPECT_EQ(base.GetStackPtr(), 1) << theVerbInfo[n].name << ": refused verbs read nothing";
            continue;
        }
        ++handled;
        EXPECT_EQ(Unread(base), (Words{9})) << theVerbInfo[n].name;
        // Ends the life of s and base, so neither may be used below this line. The refused verbs
        // leave the loop earlier, and their sprites stay until the next clear.
        sprites.clear();
    }
    // All but the eight block verbs, the seventeen sound verbs, the two
    // interruption verbs and rand2.
    EXPECT_EQ(handled, cVerbCount - 28);

    VerbSprite& s = Build();
    RunVerbs(s, {W(ScriptVerb::debugCode1), 77});
    EXPECT_TRUE(PrintedSome("You got a debug code of 77"));
}

TEST_F(ScriptVerbsTest, InterruptionAndSoundVerbsAreLeftUnread)
{
    for (ScriptVerb verb : {ScriptVerb::interruptionsDisable0, ScriptVerb::interruptionsEnable0,
             ScriptVerb::soundPlay1, ScriptVerb::soundStop0}) {
        VerbSprite& s = Build();
        const Words refused = RunVerbs(s, {W(verb), 3});
        EXPECT_EQ(refused, (Words{W(verb)}));
        EXPECT_EQ(Unread(*s.GetItsCurStack()), (Words{W(verb), 3})) << "nothing consumed";
    }
    VerbSprite& s = Build();
    // The table's indices run from 0 to cVerbCount - 1, so this word is the first one past its
    // end.
    EXPECT_FALSE(s.DoScriptVerb(cVerbWordBase + cVerbCount, *s.GetItsCurStack())) << "not a verb of the table";
}

// ---- action framing ----

TEST_F(ScriptVerbsTest, ActionStartTakesTheDialogRoleFromTheActionsMode)
{
    struct Case {
        int32_t action;
        int32_t before; // this sprite's state
        int32_t partner; // the partner's state; -1: no partner
        int32_t after;
    };
    // Actions 1 to 4 of the test script carry dialog modes 0 to 3. A role is assigned only from
    // state 0; in mode 2 a partner holding 3 gives this sprite 4 and the other way round, and a
    // partner without a role leaves the state at 0.
    const Case cases[] = {
        {1, 0, -1, 3},  // mode 0
        {2, 0, -1, 4},  // mode 1
        {3, 0, 3, 4},   // mode 2: the role opposite the partner's
        {3, 0, 4, 3},
        {3, 0, 1, 0},   // partner in no role: unchanged
        {3, 0, -1, 0},
        {4, 0, -1, 0},  // mode 3
        {1, 2, -1, 2},  // a state already set is kept
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        VerbSprite& other = Build();
        if (c.partner >= 0) {
            s.partner = &other;
            other.SetDialogState(c.partner);
        }
        s.SetDialogState(c.before);
        RunVerbs(s, {W(ScriptVerb::actionStart1), c.action});
        EXPECT_EQ(s.DialogState(), c.after) << "action " << c.action << " partner " << c.partner;
        EXPECT_EQ(s.GetCurAction(), c.action);
    }

    // Against a partner open to either role, both come up with equal odds.
    int roles[5] = {};
    // New sprites are needed in each round because a role once taken is kept by later action
    // starts. Of 60 rounds about 30 are expected for each role, and the limit of 15 leaves wide
    // room around that.
    for (int i = 0; i < 60; ++i) {
        VerbSprite& s = Build();
        VerbSprite& other = Build();
        s.partner = &other;
        other.SetDialogState(5);
        RunVerbs(s, {W(ScriptVerb::actionStart1), 3});
        ++roles[s.DialogState()];
        sprites.clear();
    }
    EXPECT_EQ(roles[3] + roles[4], 60);
    EXPECT_GT(roles[3], 15);
    EXPECT_GT(roles[4], 15);
}

TEST_F(ScriptVerbsTest, ActionFramingMovesTheNeutralPositionAndResetsTheEndOfAction)
{
    VerbSprite& s = Build();
    const ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // The transition from position 0 to position 1 is split at its end: while the action runs, the
    // position still reads 0 and the pivot ball set by the script holds. Only actionDone0 moves
    // the position and drops the pivot.
    RunVerbs(s, {W(ScriptVerb::actionStart1), 5, W(ScriptVerb::setRotationPivotBall1), 1});
    EXPECT_FALSE(b.m_AtNeutral) << "a transition is no neutral pose";
    EXPECT_EQ(s.GetCurNeutralPos(), 0);
    EXPECT_EQ(b.m_RotationPivotBall, 1);
    RunVerbs(s, {W(ScriptVerb::actionDone0)});
    EXPECT_EQ(s.GetCurNeutralPos(), 1);
    EXPECT_EQ(s.GetCurAction(), -1);
    EXPECT_TRUE(b.m_AtNeutral);
    EXPECT_EQ(b.m_RotationPivotBall, -2);
    EXPECT_TRUE(s.GetFudger(rotation).GetAimingDisabled());

    // An action ending in the keep position leaves the position as it was.
    RunVerbs(s, {W(ScriptVerb::actionStart1), 6, W(ScriptVerb::actionDone0)});
    // The action ends in the keep position, so its end must not write a new neutral position over
    // the 1 reached by the transition.
    EXPECT_EQ(s.GetCurNeutralPos(), 1);
    RunVerbs(s, {W(ScriptVerb::actionStart1), 0});
    EXPECT_TRUE(b.m_AtNeutral);
}

TEST_F(ScriptVerbsTest, TwoSafeActionEndsUnloadDownloadedScriptsAndAnUnsafeOnePostpones)
{
    const scpasm::AssembleResult dl = scpasm::AssembleText(cDownloaded, "dl.txt");
    ASSERT_TRUE(dl.ok) << (dl.errors.empty() ? "" : dl.errors[0]);
    // The path has to name the same file that LoadDownloadedScripts is given below, inside the
    // sandbox.
    sandbox.Write("Fig/dl.scp", std::string(dl.bytes.begin(), dl.bytes.end()));

    struct End {
        int32_t action;
        bool wordsBehind; // a frame still queued behind the action's end
        bool loadedAfter;
    };
    struct Case {
        const char* name;
        bool saved;
        std::vector<End> ends;
    };
    // Unloading needs two safe ends. The downloaded action's own end is unsafe and starts the
    // count again: 0, 100000, 0, 1 unloads only at the last. An end with words still queued just
    // postpones: of 0, 0 with a frame behind, 0, the third unloads without a fourth being needed.
    const Case cases[] = {
        {"two safe ends", false, {{0, false, true}, {0, false, false}}},
        {"an unsafe end between", false, {{0, false, true}, {100000, false, true}, {0, false, true}, {1, false, false}}},
        {"words still queued", false, {{0, false, true}, {0, true, true}, {0, false, false}}},
        {"while simulated", true, {{0, false, true}, {0, false, true}}},
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        ASSERT_TRUE(s.LoadDownloadedScripts("\\Fig\\dl.scp", false, nullptr)) << c.name;
        s.RequestUnloadDownloadedScripts();
        // While the environment is saved for a simulation the request stays pending, however many
        // safe ends pass.
        if (c.saved)
            s.SaveEnvironment(true);
        for (const End& e : c.ends) {
            Words words = {W(ScriptVerb::actionStart1), e.action, W(ScriptVerb::actionDone0)};
            if (e.wordsBehind)
                words.push_back(1);
            RunVerbs(s, words);
            // Removes the frame that a case may have left behind the end, so the next end meets an
            // empty stack again.
            s.GetItsCurStack()->Reset();
            EXPECT_EQ(s.HasDownloadedScripts(), e.loadedAfter) << c.name << ", end of " << e.action;
        }
        if (c.saved)
            s.RestoreEnvironment();
        // The note must appear exactly when the last end of the case unloaded the scripts, so a
        // silent unload or a false report fails as well.
        EXPECT_EQ(PrintedSome("#NOTE: calling UnloadDownloadedScripts because of m_HasRemoveDownloadActionReqest"),
            !c.ends.back().loadedAfter)
            << c.name;
        EXPECT_EQ(PrintedSome("#NOTE: safe actions, but stack was not empty"), std::string(c.name) == "words still queued")
            << c.name;
        Printed().clear();
    }
}

TEST_F(ScriptVerbsTest, BlendingEndsTheStepAndAMotionScaleOverridesIt)
{
    VerbSprite& s = Build();
    for (int32_t w : {W(ScriptVerb::blendToFrame3), 2, 5, 40, 7})
        s.GetItsCurStack()->Push(w);
    // A blend ends the step as a plain frame does, which leaves the 7 unread for the next step.
    s.PopScript();
    const BallState& next = s.GetNextBallState();
    EXPECT_EQ(next.m_Frame, 2);
    EXPECT_EQ(next.m_BlendFrame, 5);
    EXPECT_EQ(next.m_BlendPercent, 40);
    EXPECT_EQ(Unread(*s.GetItsCurStack()), (Words{7}));

    for (int32_t w : {W(ScriptVerb::setMotionScale2), 6, 30, W(ScriptVerb::blendToFrame3), 2, 5, 40})
        s.GetItsCurStack()->Push(w);
    // Two steps are needed: the first shows the 7 left over from before, the second reads the
    // motion scale and the blend. The blend asks for frame 5 at 40 percent, but the motion scale's
    // frame 6 at 30 percent wins.
    s.PopScript();
    s.PopScript();
    EXPECT_EQ(next.m_BlendFrame, 6);
    EXPECT_EQ(next.m_BlendPercent, 30);
    EXPECT_EQ(next.m_BlendOffsetX, 0);

    for (int32_t w : {W(ScriptVerb::setMotionScale1), 0, 3})
        s.GetItsCurStack()->Push(w);
    // The verb is read before the frame 3 behind it, so the frame it remembers is still the 2 of
    // the step before.
    s.PopScript();
    EXPECT_EQ(s.GetCloneBlock().m_MotionScalePercent, 0) << "a percent of 0 turns the motion scale off";
    EXPECT_EQ(s.GetCloneBlock().m_MotionScaleFrame, 2) << "the frame shown when the verb was read";
}

// ---- layered tracks ----

TEST_F(ScriptVerbsTest, LayerRotationVerbsActOnOneTrackOrOnEveryTrackOfTheSprite)
{
    VerbSprite& s = Build(eInitModeSmall);
    const ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // A track number of -1 stands for all tracks the sprite has. The entry behind the last one
    // must stay untouched, since the arrays are sized for the sprite with the most tracks.
    RunVerbs(s, {W(ScriptVerb::suspendLayerRotation1), -1});
    EXPECT_TRUE(b.m_TrackRotationSuspended[0]);
    EXPECT_TRUE(b.m_TrackRotationSuspended[1]);
    EXPECT_FALSE(b.m_TrackRotationSuspended[2]) << "a mouse has two tracks";
    RunVerbs(s, {W(ScriptVerb::resumeLayerRotation1), 1});
    EXPECT_TRUE(b.m_TrackRotationSuspended[0]);
    EXPECT_FALSE(b.m_TrackRotationSuspended[1]);
}

TEST_F(ScriptVerbsTest, SetLayeredBaseFrameActsOnlyOnAnActiveTrack)
{
    VerbSprite& s = Build();
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // A track counts as active when its base frame is not -1. Setting it by hand spares the test a
    // layered play; track 1 is left at -1 and serves as the inactive one.
    b.m_TrackBaseFrame[2] = 0;
    RunVerbs(s, {W(ScriptVerb::setLayeredBaseFrame2), 7, 2});
    EXPECT_EQ(b.m_TrackBaseFrame[2], 7);
    RunVerbs(s, {W(ScriptVerb::setLayeredBaseFrame2), 7, -1});
    EXPECT_TRUE(PrintedSome("####WARNING:  Ambiguous track number specefied for setLayeredBaseFrame2.  Layer base "
                            "frame NOT SET!!"));
    RunVerbs(s, {W(ScriptVerb::setLayeredBaseFrame2), 7, 1});
    EXPECT_TRUE(PrintedSome("####WARNING:  Calling verb 'setLayeredBaseFrame2', but you're not in a layer.  IGNORED"));
    EXPECT_EQ(b.m_TrackBaseFrame[1], -1);
}

// ---- invalid numbers ----

TEST_F(ScriptVerbsTest, AnInvalidNumberMakesItsVerbDoNothing)
{
    struct Case {
        Words words;
        const char* message;
    };
    // Each case has one number out of range, an argument list that ends too early, or a sequence
    // that should have been expanded before. The play count of 2000000000 must be turned down at
    // once, as queuing that many plays would never finish in practice.
    const Case cases[] = {
        {{W(ScriptVerb::actionStart1), 99}, "no action 99"},
        {{W(ScriptVerb::actionStart1), -1}, "no action -1"},
        {{W(ScriptVerb::playAction2), 99, 1}, "no action 99"},
        {{W(ScriptVerb::playActionStore2), 0, -2}, "play count -2"},
        {{W(ScriptVerb::playAction2), 0, 2000000000}, "play count 2000000000"},
        {{W(ScriptVerb::playTransitionToAction1), 100000}, "no action 100000"},
        {{W(ScriptVerb::playLayeredAction3), 0, 1, 5}, "no layered track 5"},
        {{W(ScriptVerb::playLayeredAction3), 99, 1, 0}, "no action 99"},
        {{W(ScriptVerb::playLayeredAction4), 0, 1, 0, 10}, "base frame 10"},
        {{W(ScriptVerb::playLayeredActionCallback5), percentChance, 0, 99, 1, 0}, "no action 99"},
        {{W(ScriptVerb::setLayeredBaseFrame2), 1, 5}, "no layered track 5"},
        {{W(ScriptVerb::suspendLayerRotation1), 5}, "no layered track 5"},
        {{W(ScriptVerb::resumeLayerRotation1), -7}, "no layered track -7"},
        {{W(ScriptVerb::setFudgerTarget2), 82, 1}, "no fudger type 82"},
        {{W(ScriptVerb::alignFudgeBallToPtSetup2), -5, 1}, "no fudger type -5"},
        {{W(ScriptVerb::alignBallToPtSetup3), 3, 0, 0}, "ball 3"},
        {{W(ScriptVerb::alignBallToPtSetup3), -13, 0, 0}, "ball -13"},
        {{W(ScriptVerb::setBlendOffset3), 1, 10, 0}, "frames 1, 10"},
        {{W(ScriptVerb::blendToFrame3), 10, 1, 50}, "frames 10, 1"},
        {{W(ScriptVerb::blendToFrame3), 1, -1, 50}, "frames 1, -1"},
        {{W(ScriptVerb::setMotionScale2), 12, 50}, "frame 12"},
        {{W(ScriptVerb::playAction2), 0}, "cut short"},
        {{W(ScriptVerb::targetSprite4), 100, 1}, "cut short"},
        {{W(ScriptVerb::sequence2), 1, 3}, "unexpanded sequence"},
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        // Set so that a resume acting on the wrong track would change the block; with all flags
        // false it would go unnoticed.
        s.GetCloneBlock().m_TrackRotationSuspended[0] = true;
        // The whole block is compared bytewise, so a side effect in any field fails the case. The
        // ball state is kept by value because the getter returns the live state.
        ScriptSprite::CloneBlock before;
        std::memcpy(static_cast<void*>(&before), &s.GetCloneBlock(), sizeof before);
        const BallState next = s.GetNextBallState();
        RunVerbs(s, c.words);
        EXPECT_TRUE(PrintedSome(c.message)) << c.message;
        EXPECT_EQ(std::memcmp(&before, &s.GetCloneBlock(), sizeof before), 0) << c.message;
        EXPECT_TRUE(s.GetNextBallState().AreBallStatesEqual(next)) << c.message;
        // Doing nothing still means reading the arguments. Left on the stack, they would be taken
        // for frames in the next step.
        EXPECT_TRUE(s.GetItsCurStack()->IsStackEmpty()) << c.message << ": the arguments are consumed";
        for (int t = 0; t < ScriptSprite::cMaxTracks; ++t)
            EXPECT_TRUE(s.GetTrackStack(t)->IsStackEmpty()) << c.message;
        Printed().clear();
    }
}

// ---- nested plays, read by the interpreter ----

TEST_F(ScriptVerbsTest, APlayOfCountZeroOpensNoStackUnlessDoneTalkingFollows)
{
    struct Case {
        Words words;
        bool opened;
    };
    // With a count of 0 there is nothing to play, so the step goes on behind the verb. A
    // doneTalking0 that follows is moved to the nested stack all the same and read there, because
    // the partner would otherwise go on listening.
    const Case cases[] = {
        {{W(ScriptVerb::playAction2), 0, 0, 1}, false},
        {{W(ScriptVerb::playAction2), 0, 0, W(ScriptVerb::doneTalking0), 1}, true},
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        VerbSprite& other = Build();
        s.partner = &other;
        other.SetDialogState(2);
        for (int32_t w : c.words)
            s.GetItsCurStack()->Push(w);
        s.PopScript();
        EXPECT_EQ(s.GetNextBallState().m_Frame, 1) << "the step goes on to the frame behind";
        EXPECT_TRUE(s.queued.empty());
        const Stack& nested = *s.GetStackListEntry(1);
        EXPECT_EQ(nested.GetStackSize(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(nested.GetStackVal(0), W(ScriptVerb::doneTalking0));
        }
        EXPECT_EQ(other.DialogState(), c.opened ? 1 : 2) << "doneTalking0 releases the listener";
        // The nested stack held one word and was read to its end within the same step, so the
        // depth is back at 0.
        EXPECT_EQ(s.GetCloneBlock().m_StackListDepth, 0);
    }
}

TEST_F(ScriptVerbsTest, AVocalPlayIsPlayedOnlyBySpritesThatMayPlayVocalScripts)
{
    for (bool vocal : {false, true}) {
        VerbSprite& s = Build();
        s.vocal = vocal;
        s.actionWords[0] = {3};
        for (int32_t w : {W(ScriptVerb::playVocalAction2), 0, 2, 1})
            s.GetItsCurStack()->Push(w);
        s.PopScript();
        // A sprite without the right to vocal scripts still consumes the verb and goes on to frame
        // 1. With it, the count of 2 queues the action twice, frame 3 is shown from the nested
        // stack, and the depth stays at 1 because the second play is still waiting.
        EXPECT_EQ(s.queued.size(), vocal ? 2u : 0u);
        EXPECT_EQ(s.GetNextBallState().m_Frame, vocal ? 3 : 1);
        EXPECT_EQ(s.GetCloneBlock().m_StackListDepth, vocal ? 1 : 0);
        EXPECT_EQ(s.GetStackListEntry(1)->GetStackSize() > 0, vocal);
    }
}

TEST_F(ScriptVerbsTest, RecallAfterStorePlaysTheStoredVariantHereAndOnThePartner)
{
    VerbSprite& s = Build();
    VerbSprite& other = Build();
    s.partner = &other;
    // Makes the free choice come out as variant 2, which is then the variant to be recalled. A
    // recall that chose freely again would ask for -1.
    s.freeVariant = 2;
    RunVerbs(s, {W(ScriptVerb::playActionStore2), 0, 1});
    ASSERT_EQ(s.queued.size(), 1u);
    EXPECT_EQ(s.queued[0].second, -1) << "a store plays a free variant";

    for (VerbSprite* sprite : {&s, &other}) {
        // Clears what the storing play left, so that only the recall is measured. The partner
        // never played the action itself; it knows the variant because storing wrote it there too.
        sprite->GetItsCurStack()->Reset();
        sprite->queued.clear();
        RunVerbs(*sprite, {W(ScriptVerb::playActionRecall2), 0, 2});
        EXPECT_EQ(sprite->queued, (std::vector<std::pair<int32_t, int>>{{0, 2}, {0, 2}}));
    }
    EXPECT_FALSE(PrintedSome("Recalling script without storing"));

    // Nothing was stored for this sprite, so the recall warns and falls back to a free variant
    // instead of playing nothing.
    VerbSprite& fresh = Build();
    RunVerbs(fresh, {W(ScriptVerb::playActionRecall2), 0, 1});
    EXPECT_TRUE(PrintedSome("###WARNING:  Recalling script without storing *"));
    EXPECT_EQ(fresh.queued, (std::vector<std::pair<int32_t, int>>{{0, -1}}));
}

TEST_F(ScriptVerbsTest, ARecalledVariantShowsTheStoredVariantsFrames)
{
    // Action 0's variants show frames 1 2, 3 4 and 5 6.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        // Several seeds are tried because a single one might store the variant that a faulty
        // recall would pick anyway.
        plat::SeedRandom(seed);
        VerbSprite& s = Build();
        VerbSprite& other = Build();
        s.partner = &other;
        s.realQueue = other.realQueue = true;
        RunVerbs(s, {W(ScriptVerb::playActionStore2), 0, 1});
        const int32_t stored = s.GetScripts().GetLastScriptIndex(0);
        ASSERT_TRUE(stored >= 0 && stored < 3) << seed;
        // Variant v begins with frame 1 + 2 * v, so a stored 2 must show frame 5. RunVerbs has
        // read the action's start and stopped at that frame, which is why it is the first unread
        // word.
        EXPECT_EQ(Unread(*s.GetItsCurStack()).front(), 1 + 2 * stored) << seed;
        for (VerbSprite* sprite : {&s, &other}) {
            for (int i = 0; i < 3; ++i)
                sprite->ScriptRand(); // a free choice would move on
            sprite->GetItsCurStack()->Reset();
            RunVerbs(*sprite, {W(ScriptVerb::playActionRecall2), 0, 1});
            EXPECT_EQ(Unread(*sprite->GetItsCurStack()).front(), 1 + 2 * stored) << seed;
        }
        sprites.clear();
    }
}

TEST_F(ScriptVerbsTest, DoneTalkingBehindAPlayIsPlacedAmongThePlayedFrames)
{
    const int32_t S = W(ScriptVerb::actionStart1);
    const int32_t D = W(ScriptVerb::actionDone0);
    const int32_t T = W(ScriptVerb::doneTalking0);
    struct Case {
        int32_t action; // 0 shows frames 1, 2, 3; 1 shows none
        int32_t k;
        Words nested;
        const char* message;
    };
    // For k of 1 or more, k - 1 frames stay behind the word: k = 1 puts it after frame 3, k = 2
    // before it. With k = 0 it goes behind the action's end. A k of 5 is too large for three
    // frames and ends up where k = 2 does, and an action without frames gets it behind its end.
    const Case cases[] = {
        {0, 1, {S, 0, 1, 2, 3, T, D}, nullptr},
        {0, 2, {S, 0, 1, 2, T, 3, D}, nullptr},
        {0, 5, {S, 0, 1, 2, T, 3, D}, "too many frames prior (over by 4).  LIMITING"},
        {0, 0, {S, 0, 1, 2, 3, D, T}, nullptr},
        {1, 1, {S, 1, D, T}, "WARNING:  doneTalking1 IGNORED"},
    };
    for (const Case& c : cases) {
        VerbSprite& s = Build();
        s.actionWords[0] = {1, 2, 3};
        RunVerbs(s, {W(ScriptVerb::playAction2), c.action, 1, W(ScriptVerb::doneTalking1), c.k, 9});
        const Stack& nested = *s.GetStackListEntry(1);
        Words got;
        // Read from index 0 and not from the pointer, because RunVerbs has already consumed the
        // action's start.
        for (int i = 0; i < nested.GetStackSize(); ++i)
            got.push_back(nested.GetStackVal(i));
        EXPECT_EQ(got, c.nested) << "k = " << c.k;
        EXPECT_EQ(Unread(*s.GetStackListEntry(0)), (Words{9})) << "doneTalking1 and its count are consumed";
        if (c.message != nullptr) {
            EXPECT_TRUE(PrintedSome(c.message)) << c.message;
        }
        Printed().clear();
    }
}

TEST_F(ScriptVerbsTest, NestedPlaysStopAtTheEndOfTheStackList)
{
    struct Case {
        ScriptSpriteInitMode mode;
        int deepest;
    };
    // The deepest level depends on the init mode: five nested stacks in full, one in small and
    // none in toy, where even the first play is turned down.
    for (const Case& c : {Case{eInitModeFull, 5}, Case{eInitModeSmall, 1}, Case{eInitModeToy, 0}}) {
        VerbSprite& s = Build(c.mode);
        // Every play of action 0 plays action 0 again before its frame.
        s.actionWords[0] = {W(ScriptVerb::playAction2), 0, 1, 4};
        for (int32_t w : {W(ScriptVerb::playAction2), 0, 1, 1})
            s.GetItsCurStack()->Push(w);
        // One step descends through all the plays. At the last level the play is refused but its
        // arguments are consumed, so the 4 behind it is shown; in toy mode the refused play leads
        // straight to the 1. A refused play queues nothing, so the number of queued actions equals
        // the depth.
        s.PopScript();
        EXPECT_EQ(s.GetCloneBlock().m_StackListDepth, c.deepest) << c.mode;
        EXPECT_EQ(s.queued.size(), static_cast<size_t>(c.deepest)) << c.mode;
        EXPECT_TRUE(PrintedSome("no nested stack left")) << c.mode;
        EXPECT_EQ(s.GetNextBallState().m_Frame, c.deepest > 0 ? 4 : 1) << c.mode;
        Printed().clear();
    }
}

TEST_F(ScriptVerbsTest, AListenerIsReleasedBehindItsBlockWhenThePartnerIsDoneTalking)
{
    VerbSprite& talker = Build();
    VerbSprite& listener = Build();
    talker.partner = &listener;
    listener.partner = &talker;
    // The listener repeats frame 4 inside its block until it is released; the 5 behind the block
    // shows that it has left. The talker reads doneTalking0 on its second step, on the way to
    // frame 3.
    for (int32_t w : {W(ScriptVerb::startBlockListen0), 4, W(ScriptVerb::endBlock0), 5})
        listener.GetItsCurStack()->Push(w);
    for (int32_t w : {2, W(ScriptVerb::doneTalking0), 3})
        talker.GetItsCurStack()->Push(w);

    for (int i = 0; i < 3; ++i) {
        listener.PopScript();
        EXPECT_EQ(listener.GetNextBallState().m_Frame, 4) << "listening, step " << i;
    }
    EXPECT_EQ(listener.DialogState(), 2);
    // The talker's first step only shows frame 2, so the listener must still be waiting. The
    // second one sets the listener's state from 2 to 1, but the listener moves on only when its
    // own next step reads the end of the block.
    talker.PopScript();
    listener.PopScript();
    EXPECT_EQ(listener.GetNextBallState().m_Frame, 4) << "the partner has not finished yet";
    talker.PopScript();
    EXPECT_EQ(talker.GetNextBallState().m_Frame, 3);
    EXPECT_EQ(listener.DialogState(), 1);
    listener.PopScript();
    EXPECT_EQ(listener.GetNextBallState().m_Frame, 5) << "released behind its block";
}

TEST_F(ScriptVerbsTest, ASynchBlockPassesWhenThePartnerHoldsARoleAndWaitsOtherwise)
{
    for (int32_t partnerState : {3, 4, 0, 2}) {
        VerbSprite& s = Build();
        VerbSprite& other = Build();
        s.partner = &other;
        other.partner = &s;
        // States 3 and 4 are roles and let the block pass; 0 and 2 are not, and the sprite keeps
        // waiting.
        other.SetDialogState(partnerState);
        s.SetDialogState(3);
        for (int32_t w : {W(ScriptVerb::startBlockDialogSynch0), 4, W(ScriptVerb::endBlock0), 5})
            s.GetItsCurStack()->Push(w);
        s.PopScript();
        s.PopScript();
        const bool passes = partnerState == 3 || partnerState == 4;
        // After two steps a sprite that passed is at frame 5, and one that waits repeats frame 4
        // with both states unchanged. On passing, this sprite goes from 3 to 1, and the partner
        // goes to 1 if it held 3 too, or becomes the listener with 2 if it held 4.
        EXPECT_EQ(s.GetNextBallState().m_Frame, passes ? 5 : 4) << partnerState;
        EXPECT_EQ(s.DialogState(), passes ? 1 : 3) << partnerState;
        EXPECT_EQ(other.DialogState(), passes ? (partnerState == 3 ? 1 : 2) : partnerState) << partnerState;
    }
}

TEST_F(ScriptVerbsTest, TheInterpreterReportsTheInterruptionVerbsAsUnknown)
{
    for (ScriptVerb verb : {ScriptVerb::interruptionsDisable0, ScriptVerb::interruptionsEnable0}) {
        VerbSprite& s = Build();
        for (int32_t w : {W(verb), 2})
            s.GetItsCurStack()->Push(w);
        // Unlike RunVerbs, the interpreter does not stop at a word the switch refuses: it reports
        // the word, drops it and goes on to the frame behind it in the same step.
        s.PopScript();
        EXPECT_TRUE(PrintedSome("verb " + std::to_string(W(verb)) + " not recognized"));
        EXPECT_EQ(s.GetNextBallState().m_Frame, 2) << "nothing consumed";
        Printed().clear();
    }
}
