// The wild bird: placement and the flight of a bird that may not land, the
// threat and landing limits, the probabilities at their edges, passes, the
// turn's two groups, the take-off and landing motions over a group, a
// strip missing a group, a room without landing rectangles, and seeded
// flights that repeat frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Bird.h"
#include "ItemsFixture.h"

namespace {

using items::ItemsTest;

// Every group of the bird's strip, 4 frames each (6 for take-off and
// landing), all of one size.
std::vector<items::StripRow> BirdRows(const char* without = nullptr)
{
    std::vector<std::string> names;
    for (const char* d : {"L_", "R_"}) {
        for (const char* a : {"Glide", "Flap", "S_Nuzzle", "S_Chirp1", "S_Chirp2", "S_Chirp3", "S_FHeadCock",
                 "S_BHeadCock", "S_Scratch", "S_Peck", "S_Breathing", "34_HeadCock", "34_Breathing", "34_HeadBob1",
                 "34_HeadBob2", "TakeOff", "Landing", "34_to_S", "S_to_34"})
            names.push_back(std::string(d) + a);
    }
    names.push_back("L_to_R");
    names.push_back("R_to_L");
    std::vector<items::StripRow> rows;
    for (const std::string& n : names) {
        // The name must be whole, heading prefix included: "L_TakeOff" drops only the left-hand
        // group and leaves "R_TakeOff" in the strip.
        if (without != nullptr && n == without)
            continue;
        // A substring test, because each name carries its heading prefix: "L_Landing" and
        // "R_Landing" both get 6 frames, "L_34_to_S" gets 4.
        const bool long6 = n.find("TakeOff") != std::string::npos || n.find("Landing") != std::string::npos;
        rows.push_back({n, long6 ? 6 : 4, XRect(0, 0, 30, 20)});
    }
    return rows;
}

// Marked as a character, so that the bird's distance checks take it into account.
class BirdChrz : public KindZura {
public:
    BirdChrz(std::string name, const XRect& rect, std::vector<std::string>* log) : KindZura(std::move(name), rect, log)
    {
        m_Chrz = true;
    }
};

class BirdTest : public ItemsTest {
protected:
    // Makes a bird ready to run. The move to the host comes last, so the bird already has its
    // strip when it enters; entering the room is also what gives it a start place and heading, so
    // a test that needs others sets them after this call.
    Sprite_Bird* NewBird(bool canLand, const char* without = nullptr, Host* host = nullptr)
    {
        auto* bird = new Sprite_Bird(canLand);
        bird->InitToy(true, nullptr);
        GiveStrip(*bird, BirdRows(without));
        g_Oberon.MoveZuraToHost(*bird, host != nullptr ? *host : static_cast<Host&>(*m_Room), -1);
        return bird;
    }

    // One world frame of the bird: its always pass, then its update.
    static void Frame(Sprite_Bird& bird)
    {
        bird.RunAlways();
        bird.RunUpdate();
    }

    // The strip's next frame, as the world's update shows it.
    static void Step(Sprite_Bird& bird)
    {
        // The rectangle only receives what the update reports and is dropped. Only the strip moves
        // on here: the bird's own passes don't run, so a test can read the groups a single call
        // has queued.
        XRect r;
        bird.GetFilmstrip()->Update(r);
    }

    static std::string Playing(Sprite_Bird& bird)
    {
        // The group's name is copied into the returned string before this buffer goes out of
        // scope.
        char name[256];
        return bird.GetFilmstrip()->GetCurrentGroup(name);
    }

    // Unclipped, so that the pointer can be parked far off the screen, where it threatens no bird.
    void PointerAt(const XPoint& p) { g_CursorSprite->SetDrawPointUnclipped(p); }
};

TEST_F(BirdTest, WithoutTheLandingFlagItCrossesOnceAndIsDeletedBeyondTheFarEdge)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        // Seeded before the bird is made, because its side and start point are drawn on entering
        // the room.
        plat::SeedRandom(seed);
        PointerAt(XPoint(-1000, -1000));
        Sprite_Bird* bird = NewBird(false);
        const XPoint start = bird->GetDrawPoint();
        const bool fromLeft = start.x < 0;
        // On a 640 wide screen the start lies 33 to 200 pixels beyond an edge: x from -200 to -33
        // on the left, or from 673 to 840 on the right. The heading then points across the screen.
        EXPECT_TRUE(fromLeft ? start.x >= -200 && start.x <= -33 : start.x >= 640 + 33 && start.x <= 640 + 200);
        EXPECT_EQ(bird->m_direction, fromLeft ? eBirdDirection_Right : eBirdDirection_Left);
        EXPECT_GE(start.y, 0);
        EXPECT_LE(start.y, 480);
        int frames = 0;
        int lastX = start.x;
        // The cap ends the loop for a bird that is not deleted, and the assertion after the loop
        // then fails instead of the test hanging.
        while (!bird->GetShouldIBeDeleted() && frames < 2000) {
            Frame(*bird);
            ++frames;
            ASSERT_EQ(bird->m_state, eBirdState_Fly);
            const int x = bird->GetDrawPoint().x;
            // Equal values pass, since a frame may leave x where it was; only a step back counts
            // as a turn.
            ASSERT_TRUE(fromLeft ? x >= lastX : x <= lastX) << "never turns";
            lastX = x;
        }
        ASSERT_TRUE(bird->GetShouldIBeDeleted());
        // Deleted at the first frame more than 400 beyond the far edge.
        EXPECT_TRUE(fromLeft ? lastX > 640 + 400 : lastX < -400);
        // lastX is read after the frame that marked the bird, so it may overshoot by that frame's
        // movement, at most 30: a bird from the left ends between 1041 and 1070, one from the
        // right between -430 and -401.
        EXPECT_TRUE(fromLeft ? lastX <= 640 + 400 + 30 : lastX >= -400 - 30);
        EXPECT_EQ(bird->GetInHost(), m_Limbo);
    }
}

TEST_F(BirdTest, InLimboItKeepsItsPlaceAndHeading)
{
    // Built by hand, because NewBird would put it in the room and so give it a place and heading
    // there.
    auto* bird = new Sprite_Bird(true);
    bird->InitToy(true, nullptr);
    bird->SetDrawPointUnclipped(XPoint(123, 45));
    g_Oberon.MoveZuraToHost(*bird, *m_Limbo, -1);
    EXPECT_EQ(bird->GetDrawPoint(), XPoint(123, 45));
    EXPECT_EQ(bird->m_direction, eBirdDirection_Left);
}

// The bird stands at (300, 300). A pointer nearer than 100 or a character nearer than 200 is a
// threat and lifts the chances to 100; a landing point is safe only when both are farther than
// those limits. A distance exactly on a limit is therefore neither, as the last case shows: 60 and
// 80 give the root of 10000, which is 100.
TEST_F(BirdTest, ThePointerAndACharacterThreatenItOnlyInsideTheirLimits)
{
    Sprite_Bird* bird = NewBird(true);
    bird->SetDrawPointUnclipped(XPoint(300, 300));
    struct Case {
        XPoint pointer;
        XPoint chrz;
        int takeOff;
        bool safe;
    } const cases[] = {
        {XPoint(400, 300), XPoint(300, 501), 43, false},  // pointer exactly 100: neither threat nor safe
        {XPoint(399, 300), XPoint(300, 501), 100, false}, // 99
        {XPoint(401, 300), XPoint(300, 501), 43, true},   // 101 and 201
        {XPoint(401, 300), XPoint(300, 500), 43, false},  // character exactly 200
        {XPoint(401, 300), XPoint(300, 499), 100, false}, // 199
        {XPoint(360, 380), XPoint(300, 501), 43, false},  // (60, 80): exactly 100 through the root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pointer.x) + "," + std::to_string(c.chrz.y));
        PointerAt(c.pointer);
        auto* chrz = Make<BirdChrz>("chrz", XRect(), m_Room);
        chrz->SetDrawPointUnclipped(c.chrz);
        EXPECT_EQ(bird->get_probability_of_taking_off(), c.takeOff);
        EXPECT_EQ(bird->get_probability_of_switching_to_standing(), c.takeOff == 100 ? 100 : 30);
        // The bird's own place serves as the landing point, so the same two distances decide both
        // threat and safety.
        EXPECT_EQ(bird->safe_bird_landing_point(bird->GetDrawPoint()), c.safe);
        // Removed before the next case, or the characters of earlier cases would still count.
        Discard(*chrz);
    }
}

// The turn chance is 38, and more than 10 pixels beyond an edge it becomes 41 flying away or 35
// heading back. The take-off chance is 43 and shifts only beyond 50 pixels, the other way round:
// 40 flying away, 46 heading back. At x = 691 the bird is 691 - 640 = 51 beyond the right edge, so
// both shifts apply.
TEST_F(BirdTest, TheProbabilitiesFollowTheDistanceBeyondAnEdgeAndTheHeading)
{
    Sprite_Bird* bird = NewBird(true);
    PointerAt(XPoint(-5000, -5000));
    struct Case {
        int x;
        EBirdDirectionType heading;
        int turn, takeOff, land;
    } const cases[] = {
        {-10, eBirdDirection_Left, 38, 43, 0},   // 10 beyond: near
        {-11, eBirdDirection_Left, 41, 43, 41},  // flying away
        {-11, eBirdDirection_Right, 35, 43, 35}, // heading back
        {-50, eBirdDirection_Right, 35, 43, 35},
        {-51, eBirdDirection_Right, 35, 46, 35},
        {-51, eBirdDirection_Left, 41, 40, 41},
        {691, eBirdDirection_Right, 41, 40, 41},
        {300, eBirdDirection_Right, 38, 43, 0}, // on screen, no landing point
    };
    // With no passes left, the landing chance off screen equals the turn chance once the bird is
    // more than 10 beyond an edge.
    bird->m_passesLeft = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        bird->SetDrawPointUnclipped(XPoint(c.x, 300));
        bird->m_direction = c.heading;
        EXPECT_EQ(bird->get_probability_of_turning_around(), c.turn);
        EXPECT_EQ(bird->get_probability_of_switching_to_34(), c.turn);
        EXPECT_EQ(bird->get_probability_of_taking_off(), c.takeOff);
        EXPECT_EQ(bird->get_probability_of_landing(), c.land);
    }
    // Passes left: never near the screen, nor beyond an edge heading back.
    bird->m_passesLeft = 1;
    for (const Case& c : cases) {
        bird->SetDrawPointUnclipped(XPoint(c.x, 300));
        bird->m_direction = c.heading;
        EBirdDirectionType side = eBirdDirection_Left;
        // The call also sets `side` to the edge the bird is beyond. At x = -11 that is the left
        // one, so heading left expects 41 and heading right expects 0.
        const int d = bird->get_off_screen_distance_of_bird(side);
        EXPECT_EQ(bird->get_probability_of_landing(), d > 10 && c.heading == side ? c.turn : 0) << c.x;
    }
    // At x = -100, heading right with no passes left, the chance would be 35; the cleared flag
    // alone brings it to 0.
    bird->m_canLand = false;
    bird->m_passesLeft = 0;
    bird->SetDrawPointUnclipped(XPoint(-100, 300));
    EXPECT_EQ(bird->get_probability_of_landing(), 0);
}

// The distance is measured in a straight line from the bird at (100, 300). The point (190, 420) is
// 90 across and 120 down, exactly 150 away, and is refused; (189, 420) is about 149.4 away and is
// taken.
TEST_F(BirdTest, ALandingPointIsTakenOnlyWhenNearerThan150AndSafe)
{
    Sprite_Bird* bird = NewBird(true);
    PointerAt(XPoint(-5000, -5000));
    bird->m_passesLeft = 0;
    bird->SetDrawPointUnclipped(XPoint(100, 300));
    struct Case {
        XPoint landing;
        int expected;
    } const cases[] = {{XPoint(250, 300), 0}, {XPoint(249, 300), 100}, {XPoint(190, 420), 0}, {XPoint(189, 420), 100}};
    for (const Case& c : cases) {
        bird->m_landingPoint = c.landing;
        EXPECT_EQ(bird->get_probability_of_landing(), c.expected) << c.landing.x;
    }
    // Unsafe: the pointer beside the landing point.
    PointerAt(XPoint(249, 330));
    // The pointer is 30 from this point but about 152 from the bird, so it is the landing point's
    // safety that fails, not the bird's own.
    bird->m_landingPoint = XPoint(249, 300);
    EXPECT_EQ(bird->get_probability_of_landing(), 0);
}

// A pass is spent only when the bird is off screen and heading back in: at x = -40 heading right,
// 3 becomes 2. At x = 0 it is not yet beyond the edge, so nothing is spent.
TEST_F(BirdTest, PassesAreSpentOnlyByTakeOffsBeyondAnEdgeTowardTheScreen)
{
    Sprite_Bird* bird = NewBird(true);
    struct Case {
        int x;
        EBirdDirectionType heading;
        int spent;
    } const cases[] = {
        {-40, eBirdDirection_Right, 1}, {-40, eBirdDirection_Left, 0}, {700, eBirdDirection_Left, 1},
        {700, eBirdDirection_Right, 0}, {300, eBirdDirection_Left, 0}, {0, eBirdDirection_Right, 0},
    };
    for (const Case& c : cases) {
        bird->m_passesLeft = 3;
        bird->m_state = eBirdState_Stand;
        // Clears the groups left from the case before, so that the step below shows this case's
        // take-off.
        bird->GetFilmstrip()->Reset(false);
        bird->SetDrawPointUnclipped(XPoint(c.x, 300));
        bird->m_direction = c.heading;
        bird->on_change_state(eBirdState_Fly);
        EXPECT_EQ(bird->m_passesLeft, 3 - c.spent) << c.x;
        Step(*bird);
        EXPECT_EQ(Playing(*bird), std::string(c.heading == eBirdDirection_Left ? "L_" : "R_") + "TakeOff");
    }
}

TEST_F(BirdTest, ATurnPushesTheTurnThenTheNewHeadingsThreeQuarterEntry)
{
    Sprite_Bird* bird = NewBird(true);
    bird->m_state = eBirdState_34;
    bird->m_direction = eBirdDirection_Left;
    bird->on_flip_direction();
    EXPECT_EQ(bird->m_direction, eBirdDirection_Right);
    EXPECT_EQ(bird->m_state, eBirdState_34);
    std::vector<std::string> groups;
    // Eight steps cover both groups: 4 frames of the turn, named from the old heading to the new,
    // then 4 of the entry, named for the new heading.
    for (int i = 0; i < 8; ++i) {
        Step(*bird);
        groups.push_back(Playing(*bird));
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"L_to_R", "L_to_R", "L_to_R", "L_to_R", "R_S_to_34", "R_S_to_34",
                          "R_S_to_34", "R_S_to_34"}));
    EXPECT_EQ(bird->m_groupLength, 4);
}

// The whole motion is 80 pixels along the heading and 60 down for a landing or up for a take-off,
// shared out by the percentage of the group each step shows. In the six-step split a share of 17
// gives 13.6, cut to 13, and one of 16 gives 12.8, cut to 12, so x moves 76 in all, within the 6
// pixels allowed.
TEST_F(BirdTest, TakeOffAndLandingMoveTheirWholeDistanceOverAGroup)
{
    Sprite_Bird* bird = NewBird(true);
    // Steps of the share shown, each summing to 100.
    const std::vector<std::vector<int>> splits = {{100}, {50, 50}, {17, 17, 16, 17, 17, 16}, {1, 99}};
    for (const bool landing : {false, true}) {
        for (const std::vector<int>& steps : splits) {
            bird->m_direction = eBirdDirection_Right;
            bird->GetFilmstrip()->Reset(false);
            bird->GetFilmstrip()->PushGroup(landing ? "R_Landing" : "R_TakeOff", false);
            Step(*bird);
            const XPoint from(300, 300);
            bird->SetDrawPointUnclipped(from);
            int percent = 0;
            for (int step : steps) {
                percent += step;
                if (landing)
                    bird->during_stand_state_transition_percent_done(step, percent);
                else
                    bird->during_fly_state_transition_percent_done(step, percent);
            }
            const XPoint to = bird->GetDrawPoint();
            // Each step is truncated: at most one pixel short per step.
            const int n = int(steps.size());
            EXPECT_LE(to.x - from.x, 80);
            EXPECT_GE(to.x - from.x, 80 - n);
            if (landing) {
                EXPECT_LE(to.y - from.y, 60);
                EXPECT_GE(to.y - from.y, 60 - n);
            } else {
                // Screen y grows downward, so a take-off's change is negative, and truncation
                // leaves it short of -60, not past it.
                EXPECT_GE(to.y - from.y, -60);
                EXPECT_LE(to.y - from.y, -60 + n);
            }
        }
    }
    // A step of 0, and the three-quarter pose, never move it.
    bird->SetDrawPointUnclipped(XPoint(300, 300));
    bird->during_fly_state_transition_percent_done(0, 50);
    bird->during_34_state_transition_percent_done(50, 50);
    EXPECT_EQ(bird->GetDrawPoint(), XPoint(300, 300));
}

TEST_F(BirdTest, AStripWithoutATakeOffAndARoomWithoutLandingRectanglesLeaveItFlyingAndWhole)
{
    // Only the left-hand take-off is missing, so the bird is set heading left and standing to make
    // it need that very group.
    Sprite_Bird* bird = NewBird(true, "L_TakeOff");
    PointerAt(XPoint(-5000, -5000));
    bird->SetDrawPointUnclipped(XPoint(300, 300));
    bird->m_direction = eBirdDirection_Left;
    bird->m_state = eBirdState_Stand;
    bird->m_passesLeft = 0;
    for (int i = 0; i < 300 && !bird->GetShouldIBeDeleted(); ++i) {
        Frame(*bird);
        // No frame outside a group, and no landing point in a room without
        // rectangles in its landing region.
        char name[256];
        EXPECT_STRNE(bird->GetFilmstrip()->GetCurrentGroup(name), "");
        EXPECT_FALSE(bird->HasLandingPoint());
    }
}

TEST_F(BirdTest, SeededFlightsRepeatFrameByFrame)
{
    // Runs one flight from a fresh seed, with the pointer put back and the bird discarded at the
    // end, so that a second run starts from the same world. Each entry holds the position and the
    // group playing, so a difference in either one shows.
    auto trace = [&](uint32_t seed) {
        plat::SeedRandom(seed);
        PointerAt(XPoint(-5000, -5000));
        Sprite_Bird* bird = NewBird(true);
        std::vector<std::string> frames;
        for (int i = 0; i < 600 && !bird->GetShouldIBeDeleted(); ++i) {
            Frame(*bird);
            const XPoint p = bird->GetDrawPoint();
            frames.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + " " + Playing(*bird));
        }
        Discard(*bird);
        return frames;
    };
    const std::vector<std::string> first = trace(11);
    EXPECT_EQ(trace(11), first);
    // Guards against a trace that ignores the seed, which would pass the comparison above.
    EXPECT_NE(trace(12), first);
}

} // namespace
