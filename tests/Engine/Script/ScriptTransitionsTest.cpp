// Queuing actions on a script sprite: the transition search on small
// matrices made with the assembler, stored actions with their automatic
// transition and its suppression, variants, layered actions, and the
// look-ahead queries.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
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
using Bytes = std::vector<uint8_t>;

// Has to be global because the print hook is a plain function without a context argument. SetUp
// and Load empty it, and tests clear it again before counting the messages of a single call.
std::vector<std::string> g_TransitionsPrinted;
// The hook installed by SetUp. It copies the text, so nothing depends on how long the caller's
// buffer lives.
void CaptureTransitionsPrint(const char* text)
{
    g_TransitionsPrinted.emplace_back(text);
}
// Counts the captured texts that contain `part`; a text that contains it twice still counts once.
int PrintedCount(const std::string& part)
{
    int n = 0;
    for (const std::string& line : g_TransitionsPrinted)
        n += line.find(part) != std::string::npos;
    return n;
}

// A failed assembly marks the test as failed with the first error but does not stop it, so the
// caller still goes on with whatever bytes came back.
Bytes AssembleTransitions(const std::string& text)
{
    const scpasm::AssembleResult result = scpasm::AssembleText(text, "test.txt");
    EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    return result.bytes;
}

// A main script text: positions p0..p(n-1), an idle action 0 in p0 (frame
// 0), and one transition action per link, numbered from 1 in order, each
// playing the frame 10 * from + to.
std::string MatrixText(int positions, const std::vector<std::pair<int, int>>& links, const std::string& more = "")
{
    // Positions come first because the actions name them, and `more` goes last so it can use them
    // as well. Actions in `more` have to be numbered after the links: with two links, 1 and 2 are
    // taken and 3 is the first free number.
    std::string text = "kind main\n";
    for (int p = 0; p < positions; ++p)
        text += "position p" + std::to_string(p) + " " + std::to_string(p) + "\n";
    text += "action idle 0 from p0 to p0 neutral\n  variant 0\nend\n";
    int number = 1;
    for (const auto& [from, to] : links) {
        text += "action t" + std::to_string(from) + "_" + std::to_string(to) + " " + std::to_string(number++) +
            " from p" + std::to_string(from) + " to p" + std::to_string(to) + " transition\n  variant " +
            std::to_string(10 * from + to) + "\nend\n";
    }
    return text + more;
}

// Exposes the loaded scripts so a test can damage them.
class TestSprite : public ScriptSprite {
public:
    ScriptActionTables& Scripts() { return m_Scripts; }
};

using scripttest::Unread;

// The actions queued on a stack, by their `actionStart1` words.
Words QueuedActions(const Stack& s)
{
    // The bound i + 1 keeps the read of the action number inside the stack. The inner ++i then
    // steps over that number, so it is never itself tested as a verb.
    Words out;
    for (int i = s.GetStackPtr(); i + 1 < s.GetStackSize(); ++i)
        if (s.GetStackVal(i) == W(ScriptVerb::actionStart1))
            out.push_back(s.GetStackVal(++i));
    return out;
}

// Builds a small figure in a sandbox, loads assembled scripts into a sprite and captures what the
// engine prints. A test calls Load first, as `sprite` is null until then, then StandIn to choose
// the starting position, and then pushes actions and reads the stack back.
class ScriptTransitionsTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"scripttransitions"};
    std::unique_ptr<TestLinez> linez = std::make_unique<TestLinez>();
    // Declared after `linez`, which it is initialised from, so it is also destroyed before it.
    std::unique_ptr<TestSprite> sprite;

    // The figure files must be on disk before Load, which initialises the sprite from "fig". The
    // hook goes in last, after the captured texts are emptied.
    void SetUp() override
    {
        FillTrigTables();
        WriteAll(sandbox, "fig", NumberedData(3, {4}));
        g_TransitionsPrinted.clear();
        SetDsPrintHookForTesting(CaptureTransitionsPrint);
    }
    // The hook is global state, so it is removed before the next test; removing it first also
    // keeps prints made while the sprite is destroyed out of the list.
    void TearDown() override
    {
        SetDsPrintHookForTesting(nullptr);
        sprite.reset();
    }

    // Replaces the sprite, so references from an earlier Load are no longer valid. The scripts
    // come from the assembled bytes in memory, and messages printed while loading are dropped so
    // that tests count only their own.
    TestSprite& Load(const std::string& text, ScriptSpriteInitMode mode = eInitModeFull)
    {
        sprite = std::make_unique<TestSprite>();
        sprite->InitScriptSprite(cFolder, *linez, "fig", sizeof(TestSprite), mode);
        const Bytes bytes = AssembleTransitions(text);
        sprite->LoadScripts("\\fig\\fig.scp", nullptr, bytes.data(), static_cast<int>(bytes.size()));
        g_TransitionsPrinted.clear();
        return *sprite;
    }

    // Looks the stack up through the sprite on each call, so it still fits after another Load.
    Stack& Cur() { return *sprite->GetItsCurStack(); }
    // The transition action the matrix holds for this pair. Expectations use it instead of literal
    // action numbers, so they do not depend on the order of the links.
    int32_t Link(int from, int to) const { return sprite->GetScripts().m_Transitions.Lookup(from, to); }

    // Queues the idle action of p0 without a transition: the sprite stands
    // in p0 with an empty stack.
    void StandIn(int32_t pos)
    {
        // Written directly, so no action is queued. This field is the position that pushes start
        // from and that GetLastPushedNeutralPos reports; GetCurNeutralPos is separate and stays at
        // the default free position until something plays.
        sprite->GetCloneBlock().m_CurNeutralPos = pos;
        Cur().Reset();
    }
};

} // namespace

// ---- the search ----

TEST_F(ScriptTransitionsTest, ADirectLinkGivesAOneEntryPathAndTheRestIsLeftAlone)
{
    // The matrix also offers 0, 1, 2, so the test shows that the direct link wins. Only the first
    // entry is written and no end mark follows it, which is why callers fill the array beforehand.
    // No search message is printed either.
    Load(MatrixText(3, {{0, 1}, {1, 2}, {0, 2}}));
    int32_t path[5] = {-7, -7, -7, -7, -7};
    ASSERT_TRUE(sprite->BuildTransition(path, 0, 2));
    EXPECT_EQ(path[0], Link(0, 2));
    EXPECT_EQ(path[1], -7);
    EXPECT_TRUE(g_TransitionsPrinted.empty());
}

TEST_F(ScriptTransitionsTest, AmongEqualChainsTheLoopOrderWinsWithDownloadedPositionsLast)
{
    // Two-link chains from p0 to p3 through p1, p2 and the downloaded d0;
    // from p4 through p2 and d0; from p5 through d0 only. Three-link chains
    // from p6 to p9 through (p7, p10), (p7, p11) and (p8, p11).
    Load(MatrixText(12, {{0, 1}, {1, 3}, {0, 2}, {2, 3}, {4, 2}, {6, 7}, {6, 8}, {7, 10}, {10, 9}, {7, 11}, {11, 9},
                            {8, 7}, {8, 11}}));
    // The downloaded text declares p0 to p11 again so its actions can name them next to d0. The
    // lambda runs at once and returns the assembled bytes as the string to write.
    sandbox.Write("dl.scp", [] {
        std::string text = "kind downloaded\n";
        for (int p = 0; p < 12; ++p)
            text += "position p" + std::to_string(p) + " " + std::to_string(p) + "\n";
        text += "position d0 20000\n"
                "action in0 100000 from p0 to d0 transition\n  variant 1\nend\n"
                "action in4 100001 from p4 to d0 transition\n  variant 1\nend\n"
                "action in5 100002 from p5 to d0 transition\n  variant 1\nend\n"
                "action out3 100003 from d0 to p3 transition\n  variant 1\nend\n";
        const Bytes bytes = AssembleTransitions(text);
        return std::string(bytes.begin(), bytes.end());
    }());
    // The search from p5 depends on this load, since its only chain leads through d0.
    ASSERT_TRUE(sprite->LoadDownloadedScripts("\\dl.scp", false, nullptr));

    struct Case {
        int from, to;
        std::vector<std::pair<int, int>> chain;
    };
    // From p0 there are three chains of two links, and p1 is tried before p2 and d0. From p6 the
    // link 8 to 7 also allows the longer 6, 7-by-way-of-8, 10, 9, which loses to the chains of
    // three links.
    const Case cases[] = {
        {0, 3, {{0, 1}, {1, 3}}},
        {4, 3, {{4, 2}, {2, 3}}},
        {5, 3, {{5, 20000}, {20000, 3}}},
        // The first position between is the lowest (7, not 8), then the
        // last one (10 before 11).
        {6, 9, {{6, 7}, {7, 10}, {10, 9}}},
    };
    for (const Case& c : cases) {
        int32_t path[5] = {-1, -1, -1, -1, -1};
        ASSERT_TRUE(sprite->BuildTransition(path, c.from, c.to)) << c.from << " to " << c.to;
        // Runs over all five entries, so it also checks that those past the end of the chain keep
        // their -1.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(path[i], i < c.chain.size() ? Link(c.chain[i].first, c.chain[i].second) : -1)
                << c.from << " to " << c.to << " link " << i;
    }
}

TEST_F(ScriptTransitionsTest, FourLinkChainsPreferTheLowestLastPositionOverTheMiddleOne)
{
    // p0 -> p1 -> (p2 -> p6 | p3 -> p5) -> p7: the chain ending through p5
    // wins although its middle position p3 comes after p2.
    Load(MatrixText(8, {{0, 1}, {1, 2}, {2, 6}, {1, 3}, {3, 5}, {5, 7}, {6, 7}}));
    int32_t path[5] = {-1, -1, -1, -1, -1};
    ASSERT_TRUE(sprite->BuildTransition(path, 0, 7));
    EXPECT_EQ((Words(path, path + 5)), (Words{Link(0, 1), Link(1, 3), Link(3, 5), Link(5, 7), -1}));
    // The depth in the message counts the positions in between, here p1, p3 and p5, so a chain of
    // four links is a 3-deep search.
    EXPECT_EQ(PrintedCount("Just did a 3-deep search"), 1);
    EXPECT_EQ(PrintedCount("4-deep"), 0);
}

// Five links are the limit and fill the path array completely, so callers must provide five
// entries. The failing pairs need six links, lead backward, or name a position the matrix does not
// have.
TEST_F(ScriptTransitionsTest, TheLongestChainIsFoundAndNoneLeavesThePathAlone)
{
    Load(MatrixText(7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}));
    int32_t path[5] = {-1, -1, -1, -1, -1};
    ASSERT_TRUE(sprite->BuildTransition(path, 0, 5));
    EXPECT_EQ((Words(path, path + 5)), (Words{Link(0, 1), Link(1, 2), Link(2, 3), Link(3, 4), Link(4, 5)}));
    EXPECT_EQ(PrintedCount("Just did a 4-deep search"), 1);

    // Six links are too many; nothing leads back.
    for (const auto& [from, to] : {std::pair{0, 6}, std::pair{5, 0}, std::pair{0, 99}}) {
        // Cleared for each pair, so the count of one failure message belongs to this search alone.
        g_TransitionsPrinted.clear();
        int32_t untouched[5] = {-3, -3, -3, -3, -3};
        EXPECT_FALSE(sprite->BuildTransition(untouched, from, to)) << from << " to " << to;
        EXPECT_EQ((Words(untouched, untouched + 5)), (Words{-3, -3, -3, -3, -3}));
        EXPECT_EQ(PrintedCount("Failed to find transition"), 1);
    }
}

// ---- automatic transitions ----

TEST_F(ScriptTransitionsTest, AStoredActionIsQueuedBehindItsTransitionChain)
{
    // The two links take the numbers 1 and 2, so the added action is number 3. Its rand2(6, 7)
    // becomes three words on the stack: the random-choice word, then 6 and 7.
    Load(MatrixText(3, {{0, 1}, {1, 2}}, "action lie2 3 from p2 to p2\n  variant 5 rand2(6, 7) 8\nend\n"));
    StandIn(0);
    EXPECT_EQ(sprite->PushStoredAction(3, 0, false), 0);
    EXPECT_EQ(QueuedActions(Cur()), (Words{Link(0, 1), Link(1, 2), 3}));
    // Each action: actionStart1 a, its variant up to endPos, alignScripts0,
    // actionDone0.
    const Words all = Unread(Cur());
    // Ten words make up the last action: the start verb and its number, startPos, five words of
    // the variant and the two closing verbs.
    const Words last(all.end() - 10, all.end());
    EXPECT_EQ(last, (Words{W(ScriptVerb::actionStart1), 3, W(ScriptVerb::startPos), 5, R, 6, 7, 8,
                        W(ScriptVerb::alignScripts0), W(ScriptVerb::actionDone0)}));
    // Pushing moves only the position at the end of the queue; the position of what has played
    // stays as it was.
    EXPECT_EQ(sprite->GetLastPushedNeutralPos(), 2);
    EXPECT_EQ(sprite->GetCurNeutralPos(), cDefaultFreePosition) << "nothing has played yet";

    // Back from p2 there is no chain: the action is queued alone, after the
    // five-line warning.
    Cur().Reset();
    g_TransitionsPrinted.clear();
    // The queue's end is still p2, because resetting the stack does not change it. The return
    // value 0 is the variant played, not a sign of failure.
    EXPECT_EQ(sprite->PushStoredAction(0, 0, false), 0);
    EXPECT_EQ(QueuedActions(Cur()), (Words{0}));
    EXPECT_EQ(PrintedCount("###WARNING:  no transition for 2 to 0"), 1);
    EXPECT_EQ(PrintedCount("############################################"), 2);
    EXPECT_EQ(sprite->GetLastPushedNeutralPos(), 0);
}

// Neither a free nor a keep position calls for a transition. A free target still becomes the new
// last pushed position, while a keep target leaves the old one in place.
TEST_F(ScriptTransitionsTest, NoTransitionIsQueuedWithinOrAroundTheFreeAndKeepPositions)
{
    TestSprite& s = Load(MatrixText(2, {{0, 1}}));
    const ScriptHeaderValues& h = s.GetScripts().m_Header;
    struct Case {
        int32_t current, target;
        int32_t after;
    };
    const Case cases[] = {
        {0, 0, 0},
        {h.freePos, 1, h.freePos},
        {0, h.freePos, h.freePos},
        {h.keepPos, 1, h.keepPos},
        {0, h.keepPos, 0},
    };
    for (const Case& c : cases) {
        // Puts the starting position back, because a free target changes it even though nothing is
        // queued.
        StandIn(c.current);
        EXPECT_FALSE(s.PushTransitionToNeutralPos(c.target)) << c.current << " to " << c.target;
        EXPECT_TRUE(Cur().IsStackEmpty());
        EXPECT_EQ(s.GetLastPushedNeutralPos(), c.after);
    }
    StandIn(0);
    EXPECT_TRUE(s.PushTransitionToNeutralPos(1));
    EXPECT_EQ(QueuedActions(Cur()), (Words{Link(0, 1)}));
    // The push before has moved the queue's end to p1, and p1 has no way back to p0. The true
    // result therefore says that a transition was called for, not that one was found.
    EXPECT_TRUE(s.PushTransitionToAction(0)) << "no chain back, but true all the same";
}

// The flag lasts until an action that moves to a position uses it up. Action 4 ends in keep and
// does not, action 5 does, so p0 to p1 gets no transition, while the following idle action gets
// its full chain from p1.
TEST_F(ScriptTransitionsTest, SuppressionSkipsExactlyTheNextTransition)
{
    TestSprite& s = Load(MatrixText(3, {{0, 1}, {1, 2}, {2, 0}},
        "action stay 4 from p2 to keep\n  variant 9\nend\naction lie 5 from p1 to p1\n  variant 8\nend\n"));
    StandIn(0);
    // Stays raised until the push that consumes it, however many keep actions come in between
    // here.
    s.SupressNextAutoTransition();
    // A keep-position action leaves the position and the flag alone.
    s.PushStoredAction(4, 0, false);
    EXPECT_EQ(QueuedActions(Cur()), (Words{4}));
    EXPECT_EQ(s.GetLastPushedNeutralPos(), 0);
    EXPECT_TRUE(s.GetCloneBlock().m_SuppressAutoTransition);

    s.PushStoredAction(5, 0, false);
    EXPECT_EQ(s.GetLastPushedNeutralPos(), 1);
    EXPECT_FALSE(s.GetCloneBlock().m_SuppressAutoTransition);
    s.PushStoredAction(0, 0, false);
    EXPECT_EQ(QueuedActions(Cur()), (Words{4, 5, Link(1, 2), Link(2, 0), 0}));
}

// ---- variants and bad numbers ----

TEST_F(ScriptTransitionsTest, VariantsWrapAndMinusOneTakesTheNextRandomTableValue)
{
    // Variants wrap as a true modulo of 3, also below zero: 5 gives 2, -2 gives 1 and -4 gives 2.
    // The value -1 is left out because it asks for a random variant. INT32_MIN is included since
    // its negation does not fit in an int.
    TestSprite& s = Load(MatrixText(1, {}, "action three 1 from p0 to p0\n  variant 70\n  variant 71\n  variant 72\nend\n"));
    struct Case {
        int variant, played;
    };
    for (const Case& c : {Case{0, 0}, Case{5, 2}, Case{-2, 1}, Case{-4, 2}, Case{INT32_MIN, 1}}) {
        StandIn(0);
        EXPECT_EQ(s.PushStoredAction(1, c.variant, false), c.played) << c.variant;
        // Word 3 is the first frame, after the start verb, the action number and startPos. This
        // holds because StandIn empties the stack for each case.
        EXPECT_EQ(Unread(Cur())[3], 70 + c.played) << c.variant;
    }
    // The table value that ScriptRand would give next decides.
    const int index = s.GetCloneBlock().m_RandIndex;
    const int expected = s.ScriptRand() % 3;
    s.GetCloneBlock().m_RandIndex = index;
    StandIn(0);
    EXPECT_EQ(s.PushStoredAction(1, -1, false), expected);
    // Exactly one table value is used up, and the index wraps at the end of the table.
    EXPECT_EQ(s.GetCloneBlock().m_RandIndex, (index + 1) % ScriptSprite::cRandTableSize);
}

// All checks must come before the first push. The action starts in p1 while the sprite stands in
// p0, so a check made too late would leave the transition from p0 to p1 on the stack.
TEST_F(ScriptTransitionsTest, InvalidActionsVariantsAndTracksQueueNothing)
{
    const std::string text = MatrixText(2, {{0, 1}}, "action two 2 from p1 to p1\n  variant 70\n  variant 71\nend\n");
    struct Case {
        const char* what;
        void (*damage)(ScriptActionTables&);
        int32_t action;
    };
    const Case cases[] = {
        {"unknown action", [](ScriptActionTables&) {}, 99},
        {"negative action", [](ScriptActionTables&) {}, -1},
        {"no downloaded scripts", [](ScriptActionTables&) {}, 100000},
        {"no variants", [](ScriptActionTables& t) { t.m_Actions[2].variantCount = 0; }, 2},
        {"negative variant count", [](ScriptActionTables& t) { t.m_Actions[2].variantCount = -3; }, 2},
        {"variant beyond the words",
            [](ScriptActionTables& t) { t.m_Words[static_cast<size_t>(t.m_Actions[2].wordOffset)] = 1 << 30; }, 2},
        {"zero length", [](ScriptActionTables& t) { t.m_Words[static_cast<size_t>(t.m_Actions[2].wordOffset)] = 0; }, 2},
        {"offset outside", [](ScriptActionTables& t) { t.m_Actions[2].wordOffset = -5; }, 2},
        {"no scripts", [](ScriptActionTables& t) { t.m_Words.clear(); }, 2},
    };
    for (const Case& c : cases) {
        // Loaded afresh for each case, because the damage stays in the script tables.
        TestSprite& s = Load(text);
        c.damage(s.Scripts());
        StandIn(0);
        EXPECT_EQ(s.PushStoredAction(c.action, 1, false), -1) << c.what;
        s.PushLayeredAction(c.action, 1, 3, 0, -1);
        EXPECT_TRUE(Cur().IsStackEmpty()) << c.what << ": not even the transition";
        EXPECT_TRUE(s.GetTrackStack(0)->IsStackEmpty()) << c.what;
        EXPECT_EQ(s.GetCloneBlock().m_TrackBaseFrame[0], -1) << c.what;
        // A rejected action must not move the position either, or the next transition would start
        // from the wrong place.
        EXPECT_EQ(s.GetLastPushedNeutralPos(), 0) << c.what;
    }

    // Tracks outside the sprite's count: a small sprite has two.
    TestSprite& s = Load(text, eInitModeSmall);
    // Tracks 0 and 1 are valid here, so 2 is the first one outside. The three calls print the
    // message twice between them, and the query answers 0.
    for (int track : {-1, 2, 5, 1000}) {
        g_TransitionsPrinted.clear();
        s.PushLayeredAction(2, 0, 3, track, -1);
        s.ResetLayeredAction(track);
        EXPECT_EQ(s.GetLayeredFramesRemaining(track), 0);
        EXPECT_EQ(PrintedCount("no such track"), 2) << track;
    }
    // The clone block has entries for cMaxTracks even in a small sprite, so all of them are
    // checked for stray writes.
    for (int t = 0; t < ScriptSprite::cMaxTracks; ++t)
        EXPECT_EQ(s.GetCloneBlock().m_TrackBaseFrame[t], -1);
    EXPECT_EQ(s.GetNumDialogElements(99), 0);
}

// ---- layered actions ----

TEST_F(ScriptTransitionsTest, ALayeredActionGoesOnItsTrackWithItsBaseFrameVerb)
{
    // The second number after `dialog` is the 4 that GetNumDialogElements returns below.
    TestSprite& s = Load(MatrixText(2, {{0, 1}}, "action wave 2 from p1 to p1 dialog 1 4\n  variant 3 2 1\nend\n"));
    StandIn(0);
    s.PushLayeredAction(2, 0, 0, 1, 7);
    EXPECT_TRUE(s.GetTrackStack(1)->IsStackEmpty()) << "a play count of 0 does nothing";

    // The base frame and the track go in front of the variant as arguments of
    // setLayeredBaseFrame2. No start or closing verbs are added, unlike an action on the main
    // stack.
    s.PushLayeredAction(2, 0, 999, 1, 7);
    EXPECT_EQ(Unread(*s.GetTrackStack(1)),
        (Words{W(ScriptVerb::setLayeredBaseFrame2), 7, 1, W(ScriptVerb::startPos), 3, 2, 1}));
    EXPECT_TRUE(Cur().IsStackEmpty()) << "no transition, nothing on the main stack";
    EXPECT_EQ(s.GetLastPushedNeutralPos(), 0);
    // A reference to the live block, so the checks after the reset see the new values.
    const ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // Shows 0 and not 7: the track is no longer idle at -1, but the 7 is so far only an argument
    // on its stack.
    EXPECT_EQ(b.m_TrackBaseFrame[1], 0);
    EXPECT_EQ(b.m_TrackPlayCount[1], 999);
    EXPECT_EQ(b.m_TrackAction[1], 2);
    EXPECT_EQ(s.GetNumDialogElements(2), 4);

    // Both fields are given other values first, so the reset is seen to write them.
    s.GetCloneBlock().m_TrackRotationSuspended[1] = true;
    s.GetNextBallState().m_LayerFrameA[1] = 3;
    s.ResetAllLayeredActions();
    EXPECT_TRUE(s.GetTrackStack(1)->IsStackEmpty());
    EXPECT_EQ(b.m_TrackBaseFrame[1], -1);
    EXPECT_EQ(b.m_TrackPlayCount[1], 0);
    EXPECT_FALSE(b.m_TrackRotationSuspended[1]);
    EXPECT_EQ(s.GetNextBallState().m_LayerFrameA[1], -1);
}

// ---- look-ahead ----

TEST_F(ScriptTransitionsTest, FrameQueriesReadAheadWithoutMovingTheReadPosition)
{
    // The queries do not look at the loaded actions here; the words are pushed by hand to put
    // verbs, arguments and random choices in known places.
    TestSprite& s = Load(MatrixText(1, {}));
    const Words words = {99, W(ScriptVerb::cueCode1), 5, R, 1, 3, W(ScriptVerb::setFudgerTarget2), R, 0, 4, 12, 6,
        W(ScriptVerb::actionDone0), 7, 8};
    struct Case {
        const char* what;
        int from;
        int frames;
        int layered;
    };
    // Word 0 is a frame already read.
    const Case cases[] = {
        {"whole action", 1, 2, 1},       // the random frame counts once, arguments are skipped
        {"after the action", 13, 2, 1},  // the next action's frames
        {"only done and frames", 12, 0, 1},
        {"empty", 15, 0, 0},
    };
    // From word 1, cueCode1 skips the 5, the choice of 1 or 3 is one frame, setFudgerTarget2 skips
    // its random first argument and the 12, and the 6 is the second frame. The main query stops at
    // actionDone0; the layered one reads past it and answers only 1 or 0.
    for (const Case& c : cases) {
        for (Stack* stack : {&Cur(), s.GetTrackStack(0)}) {
            stack->Reset();
            for (int32_t w : words)
                stack->Push(w);
            stack->SetStackPtr(c.from);
        }
        EXPECT_EQ(s.GetNumFramesRemainingInCurAction(), c.frames) << c.what;
        EXPECT_EQ(s.GetAreFramesRemaining(), c.frames != 0) << c.what;
        EXPECT_EQ(s.GetLayeredFramesRemaining(0), c.layered) << c.what;
        EXPECT_EQ(Cur().GetStackPtr(), c.from) << c.what;
        EXPECT_EQ(s.GetTrackStack(0)->GetStackPtr(), c.from) << c.what;
        // A pointer saved for reading ahead must not be left behind.
        EXPECT_EQ(Cur().GetSavedPtrCount(), 0);
    }
}

// Track 0 is endless at a play count of 999, and track 1 plays twice. Both are advanced by
// PopScript, together with the main stack.
TEST_F(ScriptTransitionsTest, AnEndlessLayeredActionPlaysUntilResetAndACountedOneEnds)
{
    TestSprite& s = Load(MatrixText(1, {}, "action wave 1 from p0 to p0\n  variant 1 2 3\nend\n"));
    StandIn(0);
    // Gives the main stack more frames than the thirteen steps use, so it does not run out during
    // the test.
    for (int i = 0; i < 40; ++i)
        Cur().Push(0);
    s.PushLayeredAction(1, 0, 999, 0, -1);
    s.PushLayeredAction(1, 0, 2, 1, 1);
    std::vector<int32_t> shown0, shown1;
    for (int step = 0; step < 12; ++step) {
        s.PopScript();
        shown0.push_back(s.GetNextBallState().m_LayerFrameB[0]);
        shown1.push_back(s.GetNextBallState().m_LayerFrameB[1]);
    }
    // A track whose words ran out is queued again in that step and keeps
    // its last frame for it; the endless one goes on, the counted one plays
    // twice and goes idle in the step its second play runs out.
    EXPECT_EQ(shown0, (Words{1, 2, 3, 3, 1, 2, 3, 3, 1, 2, 3, 3}));
    EXPECT_EQ(shown1, (Words{1, 2, 3, 3, 1, 2, 3, -1, -1, -1, -1, -1}));
    // The count of the endless track is not reduced, although it has been queued again three
    // times.
    EXPECT_EQ(s.GetCloneBlock().m_TrackPlayCount[0], 999);
    EXPECT_EQ(s.GetCloneBlock().m_TrackBaseFrame[1], -1);
    // The twelfth step has just queued the action again, so frames are left although the last one
    // shown was a repeat.
    EXPECT_EQ(s.GetLayeredFramesRemaining(0), 1);

    // Ends the endless track. The next PopScript then shows -1 instead of holding the last frame.
    s.ResetLayeredAction(0);
    s.PopScript();
    EXPECT_EQ(s.GetNextBallState().m_LayerFrameA[0], -1);
    EXPECT_EQ(s.GetLayeredFramesRemaining(0), 0);
    EXPECT_EQ(s.GetCloneBlock().m_TrackBaseFrame[0], -1);
}

TEST_F(ScriptTransitionsTest, AMatrixEntryThatDoesNotChainEndsTheChainThere)
{
    // The entry for p0 -> p1 names p2's transition to p0, which would
    // first need a transition of its own back to p2 (and so on).
    TestSprite& s = Load(MatrixText(3, {{0, 1}, {2, 0}}));
    *s.Scripts().m_Transitions.Entry(0, 1) = Link(2, 0);
    // The lookup from p0 to p1 now yields an action that starts in p2. The start is checked before
    // anything is pushed, so the stack stays empty and the position unchanged, yet the call
    // returns true.
    StandIn(0);
    EXPECT_TRUE(s.PushTransitionToNeutralPos(1));
    EXPECT_TRUE(Cur().IsStackEmpty());
    EXPECT_EQ(PrintedCount("does not start in position 0"), 1);
    EXPECT_EQ(s.GetLastPushedNeutralPos(), 0);
}
