// Ledges: window-coordinate bounds, who hears of a move, equality, copies
// and the list of interested sprites.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/Module.h"
#include "World/Ledge.h"

namespace {

// Notes each ledge move it is told of in a shared log.
class Resting : public ZuraSprite {
public:
    // The log is held by reference, so several sprites can write to one log and their entries show
    // the order in which they were told.
    Resting(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
    void FixLedgeMove(const Ledge& ledge) override
    {
        // The rectangle is read back from the ledge during the call, so an entry shows what a
        // sprite sees at that moment: the new position, in window coordinates.
        const XRect b = ledge.GetBounds();
        m_Log.push_back(m_Name + " " + std::to_string(b.left) + "," + std::to_string(b.top));
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

class LedgeTest : public ::testing::Test {
protected:
    // Each test gets fresh globals because GetBounds depends on the clip offset kept there; an
    // offset set by one test must not shift the numbers of the next.
    void SetUp() override { NewGlobals(plat::ProgramModule()); }
    void TearDown() override { DeleteGlobals(); }

    std::vector<std::string> m_Log;
};

TEST_F(LedgeTest, BoundsAreGivenInWindowCoordinates)
{
    Ledge ledge(XRect(100, 200, 150, 210));
    g_ShlGlobals->m_clipOffset = XPoint(10, 20);
    // The clip offset is subtracted from each edge: 100 - 10 = 90 and 200 - 20 = 180, likewise 140
    // and 190 for right and bottom.
    EXPECT_EQ(ledge.GetBounds(), XRect(90, 180, 140, 190));
    // SetBounds takes and answers background coordinates.
    EXPECT_EQ(ledge.SetBounds(XRect(0, 0, 5, 5)), XRect(0, 0, 5, 5));
    EXPECT_EQ(ledge.GetBounds(), XRect(-10, -20, -5, -15));
    // The seat point moves with them.
    ledge.SetSeatValues(XPoint(30, 40), 1, 2, 3);
    // 30 - 10 = 20 and 40 - 20 = 20; the other three seat values play no part here.
    EXPECT_EQ(ledge.GetSeatPoint(), XPoint(20, 20));
}

// A move is told only when a coordinate changes; the answer is the stored
// rectangle either way.
TEST_F(LedgeTest, SetBoundsTellsTheInterestedOnlyOfAChange)
{
    const XRect start(10, 20, 30, 40);
    const struct {
        const char* name;
        XRect to;
        bool told;
    } cases[] = {
        {"same", start, false},
        {"left", XRect(11, 20, 30, 40), true},
        {"top", XRect(10, 21, 30, 40), true},
        {"right", XRect(10, 20, 31, 40), true},
        {"bottom", XRect(10, 20, 30, 41), true},
    };
    Resting a("a", m_Log), b("b", m_Log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Log.clear();
        // A new ledge for each case keeps the start rectangle the same, so one case's move cannot
        // count as the next one's change.
        Ledge ledge(start);
        ledge.AddInterest(a);
        ledge.AddInterest(b);
        EXPECT_EQ(ledge.SetBounds(c.to), c.to);
        // An entry carries only left and top, so the right and bottom cases expect the unchanged
        // "10,20"; there the entry's presence alone proves the telling.
        const std::string at = std::to_string(c.to.left) + "," + std::to_string(c.to.top);
        const std::vector<std::string> told = {"a " + at, "b " + at};
        EXPECT_EQ(m_Log, c.told ? told : std::vector<std::string>());
    }
}

TEST_F(LedgeTest, NormalEqualityAndFlags)
{
    const struct {
        XRect bounds;
        bool normal;
    } cases[] = {
        {XRect(0, 0, 0, 0), true},
        {XRect(0, 0, 10, 5), true},
        {XRect(10, 0, 5, 5), false},
        {XRect(0, 10, 5, 5), false},
        {XRect(5, 5, 5, 5), true},
    };
    // Normal means left <= right and top <= bottom, so an empty rectangle passes, while 10 > 5 on
    // either axis fails.
    for (const auto& c : cases)
        EXPECT_EQ(Ledge(c.bounds).IsNormal(), c.normal) << c.bounds.left << "," << c.bounds.top;

    const Ledge table(XRect(1, 2, 3, 4), true, false);
    EXPECT_TRUE(table.GetLean());
    EXPECT_FALSE(table.GetPetsAllowed());
    // The flags here are the defaults, the opposite of the table's, yet the two are equal: only
    // the bounds are compared.
    EXPECT_TRUE(table == Ledge(XRect(1, 2, 3, 4)));
    EXPECT_FALSE(table != Ledge(XRect(1, 2, 3, 4), false, true));
    EXPECT_TRUE(table != Ledge(XRect(1, 2, 3, 5), true, false));

    const Ledge plain;
    EXPECT_FALSE(plain.GetLean());
    EXPECT_TRUE(plain.GetPetsAllowed());
}

TEST_F(LedgeTest, CopiesStartFreeAndAssignmentKeepsTheOccupiedFlag)
{
    Resting a("a", m_Log);
    Ledge seat(XRect(0, 0, 40, 10), true, false);
    seat.AddInterest(a);
    EXPECT_TRUE(seat.SetOccupied(true));

    // Copying takes the flags and the interest list but not the occupied state, which belongs to
    // the one ledge.
    Ledge copy(seat);
    EXPECT_FALSE(copy.GetOccupied());
    EXPECT_TRUE(copy.GetLean());
    EXPECT_FALSE(copy.GetPetsAllowed());
    EXPECT_EQ(copy.GetInterestCount(), 1);

    Ledge other(XRect(5, 5, 6, 6));
    other.SetOccupied(true);
    other = Ledge(XRect(9, 9, 9, 9));
    EXPECT_TRUE(other.GetOccupied());
    EXPECT_EQ(other.GetBounds(), XRect(9, 9, 9, 9));
    // The source is occupied and the target free, the reverse of the assignment above; the
    // target's own state stays in both directions.
    copy = seat;
    EXPECT_FALSE(copy.GetOccupied());

    // The copy's list watches the same sprite: it hears of the copy's move.
    copy.SetBounds(XRect(1, 1, 40, 10));
    // A single entry also shows that the assignment did not list the sprite twice.
    EXPECT_EQ(m_Log, std::vector<std::string>{"a 1,1"});
}

TEST_F(LedgeTest, InterestListAddsOnceRemovesFirstAndSkipsTheDead)
{
    Resting a("a", m_Log), c("c", m_Log);
    // This one is on the heap so that it can die while the shelf still lists it.
    auto* b = new Resting("b", m_Log);
    Ledge shelf(XRect(0, 0, 100, 10));
    shelf.AddInterest(a);
    shelf.AddInterest(*b);
    shelf.AddInterest(a);
    shelf.AddInterest(c);
    EXPECT_EQ(shelf.GetInterestCount(), 3);

    delete b; // leaves a null entry
    shelf.SetBounds(XRect(2, 0, 100, 10));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"a 2,0", "c 2,0"}));
    // The count is of entries, not living sprites, so the null one is still included.
    EXPECT_EQ(shelf.GetInterestCount(), 3);

    m_Log.clear();
    shelf.RemInterest(a);
    shelf.RemInterest(a); // absent now: nothing
    shelf.AddInterest(a); // back at the end, after c
    shelf.NotifyInterestedSprites();
    // The coordinates are still 2,0 because the notification was asked for directly, without a
    // move.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"c 2,0", "a 2,0"}));
}

} // namespace
