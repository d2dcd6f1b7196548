// Hosts: passes, queries, depth sorting, the fill-once mark, destruction and
// the open-mode message.

#include <random>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "ObjectsFixture.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Shell/FuzloApp.h"

namespace {

using Log = std::vector<std::string>;

TEST_F(ObjectsTest, UninitialisedHostRunsNoPassSortsAndSavesNothing)
{
    TestZura* box = Make("box", XRect(0, 0, 10, 10), m_Room);
    TestZura* a = Make("a", XRect(0, 90, 10, 100), box);
    TestZura* b = Make("b", XRect(0, 10, 10, 20), box);
    a->SetZNow(true);
    m_Log.clear();
    box->Host::RunClicks();
    box->Host::RunAlways();
    box->Host::RunUpdate();
    EXPECT_TRUE(m_Log.empty());
    box->FixZOrder(true);
    EXPECT_EQ(Contents(*box), (std::vector<ZuraSprite*>{a, b}));
    // Saving and loading touch nothing: a saved list under the box's (empty)
    // name is neither deleted nor loaded.
    g_ShlGlobals->m_started = true;
    const std::string sizeKey = Host::ListSizeKey(box->GetHostName());
    g_DataFile.SetInstZQInt(sizeKey.c_str(), 1);
    box->save_contained_sprites(false);
    box->save_contained_sprites(true);
    box->load_contained_sprites();
    EXPECT_EQ(g_DataFile.GetInstZQInt(sizeKey.c_str(), 0, true), 1);
    EXPECT_EQ(box->GetHostContents().GetSize(), 2);
    g_DataFile.DelInstData(sizeKey.c_str());
    // Queries work all the same.
    EXPECT_EQ(List(*box, 0), (std::vector<ZuraSprite*>{a, b}));
}

// Which passes reach two contents [back, front] in each open mode; the
// front entry may be null (removed, not compacted yet).
TEST_F(ObjectsTest, OpenModesGatePassesAndQueries)
{
    struct Case {
        EOpen open;
        bool frontRemoved;
        Log passes;
        size_t reachable; // flag 4 query
        size_t openOnly;  // flag 8 query
    };
    const Case cases[] = {
        {eOpen_Closed, false, {"f always", "b always"}, 0, 0},
        {eOpen_Front, false, {"f click", "f always", "b always"}, 1, 0},
        {eOpen_Front, true, {"b click", "b always"}, 1, 0},
        {eOpen_Clicks, false, {"f click", "b click", "f always", "b always"}, 2, 0},
        {eOpen_Full, false, {"f click", "b click", "f always", "b always", "f update", "b update"}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.open) * 10 + c.frontRemoved);
        TestZura* box = MakeHost("box", XRect(0, 0, 10, 10), nullptr, c.open);
        TestZura* back = Make("b", XRect(0, 0, 10, 10), box);
        TestZura* front = Make("f", XRect(0, 0, 10, 10), box);
        if (c.frontRemoved)
            box->RemZura(*front);
        m_Log.clear();
        box->Host::RunClicks();
        box->Host::RunAlways();
        box->Host::RunUpdate();
        EXPECT_EQ(m_Log, c.passes);
        const std::vector<ZuraSprite*> reachable = List(*box, cHostReachable);
        EXPECT_EQ(reachable.size(), c.reachable);
        if (c.open == eOpen_Front && !reachable.empty()) {
            EXPECT_EQ(reachable[0], c.frontRemoved ? back : front);
        }
        EXPECT_EQ(List(*box, cHostOpenOnly).size(), c.openOnly);
        delete front;
        delete back;
        delete box;
    }
}

TEST_F(ObjectsTest, RecursiveQueryPutsNestedObjectsRightAfterTheirContainer)
{
    TestZura* a = Make("A", XRect(0, 0, 10, 10), m_Room);
    TestZura* basket = MakeHost("basket", XRect(20, 0, 30, 10), m_Room, eOpen_Closed);
    TestZura* b = Make("B", XRect(40, 0, 50, 10), m_Room);
    TestZura* t1 = Make("t1", XRect(20, 0, 25, 5), basket);
    TestZura* t2 = Make("t2", XRect(25, 0, 30, 5), basket);
    EXPECT_EQ(List(*m_Room, cHostRecurse), (std::vector<ZuraSprite*>{a, basket, t1, t2, b}));
    // Without recursion only the room's own entries; a closed basket hides
    // its contents from the reachable query.
    EXPECT_EQ(List(*m_Room, 0), (std::vector<ZuraSprite*>{a, basket, b}));
    EXPECT_EQ(List(*m_Room, cHostReachable), (std::vector<ZuraSprite*>{a, basket, b}));
    // The world's z ordinals follow the recursive order.
    EXPECT_EQ(t2->GetZOrdinal(), 3);
    EXPECT_TRUE(t2->GetIsBefore(*t1));
    EXPECT_TRUE(t1->GetIsBehind(*b));
    EXPECT_FALSE(b->GetIsBehind(*t1));
}

TEST_F(ObjectsTest, KeepSlotsAndClearFlags)
{
    TestZura* shelf = MakeHost("shelf", XRect(0, 0, 10, 10), m_Room, eOpen_Full, true, 4);
    TestZura* s0 = Make("s0", XRect(0, 0, 1, 1), nullptr);
    TestZura* s1 = Make("s1", XRect(0, 0, 1, 1), nullptr);
    TestZura* s3 = Make("s3", XRect(0, 0, 1, 1), nullptr);
    g_Oberon.MoveZuraToHost(*s0, *shelf, 0);
    g_Oberon.MoveZuraToHost(*s1, *shelf, 1);
    g_Oberon.MoveZuraToHost(*s3, *shelf, 3);
    EXPECT_EQ(List(*shelf, cHostKeepSlots), (std::vector<ZuraSprite*>{s0, s1, nullptr, s3}));
    EXPECT_EQ(List(*shelf, 0), (std::vector<ZuraSprite*>{s0, s1, s3}));
    // A deep host keeps its slot when an object leaves, and is never sorted.
    shelf->RemZura(*s1);
    shelf->FixZOrder(true);
    EXPECT_EQ(Contents(*shelf), (std::vector<ZuraSprite*>{s0, nullptr, nullptr, s3}));
    EXPECT_FALSE(shelf->GetSpotOkay(0));
    EXPECT_TRUE(shelf->GetSpotOkay(1));
    EXPECT_FALSE(shelf->GetSpotOkay(4));

    zqvector<ZuraSprite*> out;
    out.Append(s1);
    out.Append(s1);
    EXPECT_EQ(shelf->GetHostList(out, Match(), cHostClearList), 2);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0], s0);
    // The smart-pointer form: a query appends, 0x10 replaces.
    zqvector<XTSmartPtr<ZuraSprite*>> smart;
    EXPECT_EQ(shelf->GetHostList(smart, cHostKeepSlots), 4);
    EXPECT_EQ(shelf->GetHostList(smart, Match(), cHostClearList), 2);
    ASSERT_EQ(smart.GetSize(), 2);
    EXPECT_EQ(smart[1].Get(), s3);
}

// Random nested rooms: the size query agrees with the list query for every
// flag combination.
TEST_F(ObjectsTest, HostSizeAgreesWithHostList)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        RandomNesting(random, 25);
        const Match plain;
        const ChrzMatch notCharacters(eMatch_None);
        for (int flags = 0; flags < 0x20; ++flags) {
            for (const Match* match : {&plain, static_cast<const Match*>(&notCharacters)}) {
                zqvector<ZuraSprite*> out;
                const int listed = m_Room->GetHostList(out, *match, flags);
                EXPECT_EQ(m_Room->GetHostSize(*match, flags), listed) << "flags " << flags;
                EXPECT_EQ(out.GetSize(), listed);
            }
        }
        // Next round in a fresh room.
        while (g_Oberon.GetFastList().GetSize() > 0)
            delete g_Oberon.GetFastList()[0];
        m_Room->FixZOrder(false);
    }
}

// The plain match's lists are built without screening each entry through
// the table: in random nested rooms (marked, removed and nested objects, every
// open mode) they equal the lists of a match of another class that passes
// every object, for every flag combination; the negated plain match passes
// nothing.
TEST_F(ObjectsTest, PlainMatchListsEqualScreenedOnes)
{
    struct PassEvery : Match {
        bool Test(ZuraSprite*, int) const override { return true; }
    };
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        const std::vector<Host*> hosts = RandomNesting(random, 30);
        // A marked host: its live contents are still listed by the walk.
        if (hosts.size() > 1)
            static_cast<TestZura*>(hosts[1])->XSprite::SetShouldIBeDeleted(true);
        const Match plain;
        const PassEvery screened;
        const Match none(eMatch_None);
        ASSERT_TRUE(plain.PassesEveryLive());
        ASSERT_FALSE(screened.PassesEveryLive());
        for (int flags = 0; flags < 0x20; ++flags) {
            SCOPED_TRACE(testing::Message() << "round " << round << " flags " << flags);
            zqvector<ZuraSprite*> fast;
            zqvector<ZuraSprite*> slow;
            zqvector<ZuraSprite*> nothing;
            fast.Append(nullptr); // appended after, unless 0x10 clears it
            slow.Append(nullptr);
            EXPECT_EQ(m_Room->GetHostList(fast, plain, flags), m_Room->GetHostList(slow, screened, flags));
            ASSERT_EQ(fast.GetSize(), slow.GetSize());
            for (int32_t i = 0; i < fast.GetSize(); ++i)
                EXPECT_EQ(fast[i], slow[i]) << "entry " << i;
            m_Room->GetHostList(nothing, none, flags);
            for (int32_t i = 0; i < nothing.GetSize(); ++i)
                EXPECT_EQ(nothing[i], nullptr);
        }
        while (g_Oberon.GetFastList().GetSize() > 0)
            delete g_Oberon.GetFastList()[0];
        m_Room->FixZOrder(false);
    }
}

TEST_F(ObjectsTest, SortCompactsRemovalsAndDropsMarkedObjects)
{
    TestZura* a = Make("a", XRect(0, 0, 10, 10), m_Room);
    TestZura* b = Make("b", XRect(20, 0, 30, 10), m_Room);
    TestZura* c = Make("c", XRect(40, 0, 50, 10), m_Room);
    m_Room->RemZura(*a);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{nullptr, b, c}));
    EXPECT_EQ(a->GetInHost(), nullptr);
    m_Room->FixZOrder(false);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{b, c}));
    EXPECT_EQ(b->GetZNum(), 0);
    EXPECT_EQ(c->GetZNum(), 1);
    // Marked without a move into limbo (the plain sprite flag): it leaves
    // the room's contents at the next sort, before the world deletes it.
    b->XSprite::SetShouldIBeDeleted(true);
    m_Room->FixZOrder(false);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{c}));
    g_Oberon.FixShouldIBeDeleted();
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), 2); // a and c
}

// A host answers the object or the room it belongs to: an object's host
// that object and no room, a room's that room and no object, a bare host's
// neither; an object's holder follows it from host to host.
TEST_F(ObjectsTest, HostAnswersTheObjectItBelongsTo)
{
    TestZura* box = MakeHost("box", XRect(0, 0, 40, 40), m_Room, eOpen_Full);
    TestZura* toy = Make("toy", XRect(5, 5, 10, 10), box);
    EXPECT_EQ(box->GetHostZura(), box);
    EXPECT_EQ(static_cast<Host*>(box)->GetHostArea(), nullptr);
    EXPECT_EQ(m_Room->GetHostZura(), nullptr);
    EXPECT_EQ(m_Room->GetHostArea(), m_Room);
    Host bare;
    EXPECT_EQ(bare.GetHostZura(), nullptr);
    EXPECT_EQ(bare.GetHostArea(), nullptr);
    EXPECT_EQ(toy->GetInHostZura(), box);
    EXPECT_EQ(toy->GetInHostArea(), nullptr);
    g_Oberon.MoveZuraToHost(*toy, *m_Room, -1);
    EXPECT_EQ(toy->GetInHostZura(), nullptr);
    EXPECT_EQ(toy->GetInHostArea(), m_Room);
    g_Oberon.MoveZuraToHost(*toy, *box, -1);
    EXPECT_EQ(toy->GetInHostZura(), box);
    EXPECT_EQ(toy->GetInHostArea(), nullptr);
}

// The exchange sort run for all its passes, as the depth sort is defined:
// the order the sort that stops after a quiet pass must give.
std::vector<ZuraSprite*> FullDepthSort(const std::vector<ZuraSprite*>& contents, bool all)
{
    std::vector<ZuraSprite*> list;
    for (ZuraSprite* zura : contents) {
        if (zura != nullptr && !zura->GetShouldIBeDeleted())
            list.push_back(zura);
    }
    const size_t n = list.size();
    for (size_t pass = 0; pass < n; ++pass) {
        for (size_t j = 1; j < n; ++j) {
            ZuraSprite* a = list[j - 1];
            ZuraSprite* b = list[j];
            const XRect ra = a->GetLevitateRect();
            const XRect rb = b->GetLevitateRect();
            if (!all && !a->GetZNow() && !b->GetZNow() && ra.left < rb.right && ra.top < rb.bottom &&
                ra.right > rb.left && ra.bottom > rb.top)
                continue;
            if (int64_t(ra.bottom) + a->GetAddY() + a->GetAddH() > int64_t(rb.bottom) + b->GetAddY() + b->GetAddH())
                std::swap(list[j - 1], list[j]);
        }
    }
    return list;
}

// Rooms of 10, 100 and 400 objects, crowded so that many overlap, moving
// for several hundred frames (mostly a few pixels, now and then a jump):
// after every sort the order and each object's rectangle are those of the
// full sort.
TEST_F(ObjectsTest, DepthSortGivesTheFullSortsOrderFrameAfterFrame)
{
    for (const int count : {10, 100, 400}) {
        BuildWorld();
        std::mt19937 random(static_cast<uint32_t>(count));
        std::vector<TestZura*> objects;
        const int spread = count <= 10 ? 120 : 600;
        for (int i = 0; i < count; ++i) {
            const int x = static_cast<int>(random() % static_cast<uint32_t>(spread));
            const int y = static_cast<int>(random() % 400);
            objects.push_back(Make("o", XRect(x, y, x + 20 + i % 30, y + 15 + i % 40), m_Room));
        }
        const int frames = count >= 400 ? 200 : 400;
        for (int frame = 0; frame < frames; ++frame) {
            for (TestZura* o : objects) {
                const uint32_t roll = random() % 100;
                if (roll >= 30)
                    continue;
                XRect r = o->GetDrawRect();
                const int dx = roll < 2 ? static_cast<int>(random() % 201) - 100 : static_cast<int>(random() % 7) - 3;
                const int dy = roll < 2 ? static_cast<int>(random() % 201) - 100 : static_cast<int>(random() % 7) - 3;
                r.Offset(XPoint(dx, dy));
                o->PlaceRect(r);
                o->SetZNow(roll < 20);
            }
            const bool all = frame % 50 == 7;
            const std::vector<ZuraSprite*> expected = FullDepthSort(Contents(*m_Room), all);
            std::vector<XRect> expectedRects;
            for (ZuraSprite* zura : expected)
                expectedRects.push_back(zura->GetDrawRect());
            m_Room->FixZOrder(all);
            const std::vector<ZuraSprite*> got = Contents(*m_Room);
            ASSERT_EQ(got, expected) << count << " objects, frame " << frame;
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i]->GetDrawRect(), expectedRects[i]) << count << " objects, frame " << frame;
                ASSERT_EQ(got[i]->GetZNum(), static_cast<int>(i));
                ASSERT_FALSE(got[i]->GetZNow());
            }
        }
    }
}

// Rooms whose objects all change places at once (a new room of scattered
// objects, everything thrown across it): many objects travel far through
// the order, so the sort runs many passes, each one's exchanges at places
// the last pass's exchanges decide. Every sort gives the full sort's order.
TEST_F(ObjectsTest, DepthSortOfObjectsThatTravelFarGivesTheFullSortsOrder)
{
    for (const int count : {2, 3, 17, 150}) {
        BuildWorld();
        std::mt19937 random(static_cast<uint32_t>(1000 + count));
        std::vector<TestZura*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(Make("o", XRect(0, 0, 10, 10), m_Room));
        for (int round = 0; round < 40; ++round) {
            for (TestZura* o : objects) {
                // Narrow rooms crowd the objects, so that the pairs that keep
                // their stacked order lie among those that are sorted.
                const int x = static_cast<int>(random() % (round % 2 == 0 ? 60u : 400u));
                const int y = static_cast<int>(random() % 300);
                o->PlaceRect(XRect(x, y, x + 5 + static_cast<int>(random() % 40), y + 5 + static_cast<int>(random() % 60)));
                o->SetZNow(random() % 3 == 0);
            }
            const bool all = round % 5 == 4;
            const std::vector<ZuraSprite*> expected = FullDepthSort(Contents(*m_Room), all);
            m_Room->FixZOrder(all);
            ASSERT_EQ(Contents(*m_Room), expected) << count << " objects, round " << round;
        }
    }
}

// A room's sort sorts each object that holds objects of its own as it
// writes the room's order back: those sorts run inside the room's, whose
// working lists are still in use. Crowded rooms of boxes of different sizes,
// scattered anew each round: the room and every box get the full sort's
// order.
TEST_F(ObjectsTest, DepthSortsOfHeldObjectsInsideTheRoomsSortGiveTheFullSortsOrder)
{
    std::mt19937 random(2027);
    std::vector<TestZura*> boxes;
    std::vector<TestZura*> objects;
    for (int b = 0; b < 6; ++b) {
        TestZura* box = MakeHost("box", XRect(0, 0, 10, 10), m_Room, eOpen_Full);
        boxes.push_back(box);
        objects.push_back(box);
        for (int i = 0; i < 3 + 7 * b; ++i)
            objects.push_back(Make("held", XRect(0, 0, 10, 10), box));
    }
    for (int i = 0; i < 40; ++i)
        objects.push_back(Make("o", XRect(0, 0, 10, 10), m_Room));
    for (int round = 0; round < 30; ++round) {
        for (TestZura* o : objects) {
            const int x = static_cast<int>(random() % 200u);
            const int y = static_cast<int>(random() % 300u);
            o->PlaceRect(XRect(x, y, x + 5 + static_cast<int>(random() % 40), y + 5 + static_cast<int>(random() % 60)));
            o->SetZNow(random() % 3 == 0);
        }
        const bool all = round % 5 == 4;
        const std::vector<ZuraSprite*> expected = FullDepthSort(Contents(*m_Room), all);
        std::vector<std::vector<ZuraSprite*>> expectedHeld;
        for (TestZura* box : boxes)
            expectedHeld.push_back(FullDepthSort(Contents(*box), false));
        m_Room->FixZOrder(all);
        ASSERT_EQ(Contents(*m_Room), expected) << "round " << round;
        for (size_t b = 0; b < boxes.size(); ++b)
            ASSERT_EQ(Contents(*boxes[b]), expectedHeld[b]) << "box " << b << ", round " << round;
    }
}

TEST_F(ObjectsTest, DepthSortKeepsStackedObjectsAndOrdersMovedOnes)
{
    // `high` overlaps `low` but stands behind it although its foot line is
    // lower: stacked that way, it stays.
    TestZura* high = Make("high", XRect(0, 10, 20, 60), m_Room);
    TestZura* low = Make("low", XRect(5, 0, 25, 40), m_Room);
    // `far` and `near` overlap nothing and are sorted by foot line: `near`
    // passes everything in front of it.
    TestZura* far = Make("far", XRect(100, 0, 120, 90), m_Room);
    TestZura* near = Make("near", XRect(200, 0, 220, 5), m_Room);
    m_Room->FixZOrder(false);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{near, high, low, far}));
    // Once one of the pair moves, the pair is ordered by key.
    low->SetZNow(true);
    m_Room->FixZOrder(false);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{near, low, high, far}));
    EXPECT_FALSE(low->GetZNow());
    EXPECT_EQ(high->GetZNum(), 2);
    // The depth bias counts in the key, but the unmoved overlapping pair
    // keeps its order; sorting all orders every pair.
    high->SetAddY(-1000);
    m_Room->FixZOrder(false);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{near, low, high, far}));
    m_Room->FixZOrder(true);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{high, near, low, far}));
}

TEST_F(ObjectsTest, ZFixRelations)
{
    struct Case {
        EZFix type;
        std::vector<std::string> partnerFirst; // sorted p m n x before the fix
        std::vector<std::string> partnerLast;  // sorted x m n p before the fix
    };
    // Objects p (the partner), x (keeping the relation) and two others m
    // and n; their foot lines sort them before the relation is applied.
    const Case cases[] = {
        {eZFix_Behind, {"x", "p", "m", "n"}, {"x", "m", "n", "p"}},
        {eZFix_DirectlyBehind, {"x", "p", "m", "n"}, {"m", "n", "x", "p"}},
        {eZFix_DirectlyInFront, {"p", "x", "m", "n"}, {"m", "n", "p", "x"}},
        {eZFix_InFront, {"p", "m", "n", "x"}, {"m", "n", "p", "x"}},
    };
    auto names = [&]() {
        std::vector<std::string> out;
        const zqvector<ZuraSprite*>& contents = m_Room->GetHostContents();
        for (int32_t i = 0; i < contents.GetSize(); ++i)
            out.push_back(static_cast<TestZura*>(contents[i])->m_Name);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        for (bool partnerFirst : {true, false}) {
            // Keys (bottoms) give the start order.
            const int px = partnerFirst ? 10 : 40;
            const int xx = partnerFirst ? 40 : 10;
            TestZura* p = Make("p", XRect(0, 0, 5, px), m_Room);
            TestZura* m = Make("m", XRect(10, 0, 15, 20), m_Room);
            TestZura* n = Make("n", XRect(20, 0, 25, 30), m_Room);
            TestZura* x = Make("x", XRect(30, 0, 35, xx), m_Room);
            x->SetZFix(p, c.type);
            m_Room->FixZOrder(true);
            EXPECT_EQ(names(), partnerFirst ? c.partnerFirst : c.partnerLast) << partnerFirst;
            for (TestZura* z : {p, m, n, x})
                delete z;
            m_Room->FixZOrder(false);
        }
    }
    // A partner in another host is ignored.
    TestZura* box = MakeHost("box", XRect(0, 0, 5, 5), m_Room, eOpen_Full);
    TestZura* inside = Make("inside", XRect(0, 0, 5, 1), box);
    TestZura* x = Make("x", XRect(0, 0, 5, 50), m_Room);
    x->SetZFix(inside, eZFix_DirectlyBehind);
    m_Room->FixZOrder(true);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{box, x}));
    x->SetZFix(nullptr, eZFix_Behind);
    EXPECT_EQ(x->GetZFixType(), eZFix_None);
}

TEST_F(ObjectsTest, FillsOncePerNameUntilTheMarkIsDeleted)
{
    struct Filler : TestZura {
        using TestZura::TestZura;
        void RealFillOnce() override { ++fills; }
        int fills = 0;
    };
    auto fillsOf = [&](bool save) {
        auto* filler = Make<Filler>("filler", XRect(0, 0, 5, 5), m_Room);
        filler->GetLoadInfo().itsClassID = 1234;
        std::snprintf(filler->GetLoadInfo().itsName, cLoadInfoNameSize, "Crib");
        filler->InitHost(eOpen_Full, false, 0);
        filler->SetHostSave(save);
        EXPECT_STREQ(filler->GetHostName(), "Crib 1234");
        const int fills = filler->fills;
        delete filler;
        return fills;
    };
    EXPECT_EQ(fillsOf(true), 1);
    EXPECT_EQ(fillsOf(true), 0);
    // Destroyed during play without the save flag: the mark goes.
    EXPECT_EQ(fillsOf(false), 0);
    EXPECT_EQ(fillsOf(false), 1);

    // A stored value of another size, or of another type, counts as absent.
    const std::string key = Host::OnceOnlyKey("Crib 1234");
    const uint8_t oneByte = 1;
    g_DataFile.SetInstData(key.c_str(), &oneByte, 1, cRegBinary);
    EXPECT_EQ(fillsOf(true), 1);
    g_DataFile.SetInstCString(key.c_str(), "a text that is not a number");
    EXPECT_EQ(fillsOf(true), 1);
    int32_t stored = 0;
    EXPECT_TRUE(g_DataFile.GetInstData(key.c_str(), &stored, sizeof stored, cRegBinary, true));
    EXPECT_EQ(stored, 1);
}

TEST_F(ObjectsTest, HostNamesAndKeysStayBoundedAndDistinct)
{
    const std::string longName(cLoadInfoNameSize - 1, 'n');
    char first[Host::cNameSize];
    char second[Host::cNameSize];
    Host::FormatObjectHostName(first, longName.c_str(), -32768);
    Host::FormatObjectHostName(second, longName.c_str(), -32767);
    EXPECT_EQ(std::strlen(first), size_t(Host::cNameSize - 1));
    EXPECT_STREQ(first + std::strlen(first) - 7, " -32768");
    EXPECT_STRNE(first, second);
    EXPECT_NE(Host::OnceOnlyKey(first), Host::OnceOnlyKey(second));
    Host::FormatObjectHostName(first, "Ball", 7);
    EXPECT_STREQ(first, "Ball 7");
}

TEST_F(ObjectsTest, DestructionSavesOrForgetsAndMarksOrDeletesTheContents)
{
    struct Case {
        bool ending;
        bool save;
        bool keep;    // argument of the save
        bool keyKept; // the once-only mark survives
    };
    const Case cases[] = {{false, false, false, false}, {false, true, true, true}, {true, false, true, true}};
    g_ShlGlobals->m_started = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending * 10 + c.save);
        TestZura* box = Make("box", XRect(0, 0, 5, 5), m_Room);
        std::snprintf(box->GetLoadInfo().itsName, cLoadInfoNameSize, "Box");
        box->InitHost(eOpen_Full, false, 0);
        box->SetHostSave(c.save);
        // Kept as a stain: its record is written when the contents are kept.
        TestZura* inside = Make("inside", XRect(0, 0, 5, 5), box);
        inside->SetAdjValue(eAdjVoda, 29);
        XTSmartPtr<ZuraSprite*> watch(inside);
        const std::string key = Host::OnceOnlyKey(box->GetHostName());
        const std::string sizeKey = Host::ListSizeKey(box->GetHostName());
        const std::string infoKey = Host::ZuraInfoKey(box->GetHostName());
        g_DataFile.SetInstZQInt(sizeKey.c_str(), 7);
        g_ShlGlobals->m_shuttingDown = c.ending;
        delete box;
        g_ShlGlobals->m_shuttingDown = false;
        EXPECT_EQ(g_DataFile.GetInstZQInt(sizeKey.c_str(), 0, true), c.keep ? 1 : 0);
        int32_t mark = 0;
        EXPECT_EQ(g_DataFile.GetInstData(key.c_str(), &mark, sizeof mark, cRegBinary, true), c.keyKept);
        if (c.ending) {
            EXPECT_EQ(watch.Get(), nullptr);
        } else {
            // Marked, waiting in limbo for the end of the frame.
            ASSERT_NE(watch.Get(), nullptr);
            EXPECT_TRUE(inside->GetShouldIBeDeleted());
            EXPECT_EQ(inside->GetInHost(), m_Limbo);
            g_Oberon.FixShouldIBeDeleted();
            EXPECT_EQ(watch.Get(), nullptr);
        }
        g_DataFile.DelInstData(key.c_str());
        g_DataFile.DelInstData(sizeKey.c_str());
        g_DataFile.DelInstData(infoKey.c_str());
    }
}

TEST_F(ObjectsTest, OpenModeChangePostsTheMessageToTheModelessDialog)
{
    plat::WindowHandle dialog = plat::CreateMainWindow("photos", 10, 10);
    TestZura* box = MakeHost("box", XRect(0, 0, 5, 5), m_Room, eOpen_Closed);
    TestZura* inside = Make("inside", XRect(0, 0, 5, 5), box);
    auto posted = [&]() {
        int count = 0;
        plat::WindowMessage message{};
        while (plat::PeekWindowMessage(message, dialog, cMsgHostOpenChanged, cMsgHostOpenChanged, plat::peek::Remove)) {
            EXPECT_EQ(message.wParam, uintptr_t(c_FuzloMsgTag));
            EXPECT_EQ(message.lParam, 0);
            ++count;
        }
        return count;
    };
    box->SetHostOpen(eOpen_Full); // no dialog stored
    EXPECT_EQ(posted(), 0);
    g_DlgGlobals->m_hModelessDialog = dialog;
    box->SetHostOpen(eOpen_Full); // no change
    EXPECT_EQ(posted(), 0);
    EXPECT_EQ(box->SetHostOpen(eOpen_Front), eOpen_Front);
    EXPECT_EQ(posted(), 1);
    EXPECT_EQ(inside->SetInHostOpen(eOpen_Clicks), eOpen_Clicks);
    EXPECT_EQ(box->GetHostOpen(), eOpen_Clicks);
    EXPECT_EQ(posted(), 1);
    g_DlgGlobals->m_hModelessDialog = nullptr;
    plat::DestroyWindowObject(dialog);
}

TEST_F(ObjectsTest, HostSaveOkayNeedsStartUpAndNoScreenSaver)
{
    EXPECT_FALSE(m_Room->GetSaveOkay());
    g_ShlGlobals->m_started = true;
    EXPECT_TRUE(m_Room->GetSaveOkay());
    g_SSvGlobals->m_screenSaverMode = true;
    EXPECT_FALSE(m_Room->GetSaveOkay());
}

TEST_F(ObjectsTest, HostTabsFollowTheNesting)
{
    std::string seen;
    struct Probe : TestZura {
        using TestZura::TestZura;
        void RunAlways() override
        {
            *tabs = GetHostTabs();
            TestZura::RunAlways();
        }
        std::string* tabs = nullptr;
    };
    TestZura* box = MakeHost("box", XRect(0, 0, 5, 5), m_Room, eOpen_Full);
    auto* probe = Make<Probe>("probe", XRect(0, 0, 5, 5), box);
    probe->tabs = &seen;
    m_Room->RunAlways();
    EXPECT_EQ(seen, "\t\t");
    EXPECT_EQ(Host::GetHostNest(), 0);
}

} // namespace
