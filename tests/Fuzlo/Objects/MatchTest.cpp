// Match predicates: modes, kinds, adjective and identifier tests, the
// owning match, list screening and the typed host query.

#include <memory>

#include "Baby/BabySprite.h"
#include "Characters/PetSprite.h"
#include "support/TestPets.h"
#include "ObjectsFixture.h"
#include "Records/FuzloInfo.h"

namespace {

// Builds test objects in a shared room and passes them to match predicates, whose ScreenZura hands
// back the object on a pass and null on a refusal. The tests cover single objects first, then
// whole lists and queries over the room. Tests that list the room's contents compare exact
// results, so they rely on the room holding just what they put there. The adopted-pet tables are
// static, so the test that fills them also empties them.
class MatchTest : public ObjectsTest {
protected:
    // A live object, and one marked for deletion.
    TestZura* Live() { return Make("live", XRect(), m_Room); }
    // The flag is set after the object joins the room, so the pointer is valid and a refusal can
    // come from the mark alone.
    TestZura* Marked()
    {
        TestZura* zura = Make("marked", XRect(), m_Room);
        // The qualified name calls the XSprite version directly, without virtual dispatch.
        zura->XSprite::SetShouldIBeDeleted(true);
        return zura;
    }
};

// Null and marked objects must be turned away before the mode is applied. If they merely counted
// as a failed test, eMatch_None would negate that failure and let them pass.
TEST_F(MatchTest, NullAndMarkedObjectsAreRefusedInEveryMode)
{
    TestZura* marked = Marked();
    TestZura* live = Live();
    // The casts 3 and -1 stand for values outside the named modes, which must not open a way round
    // the refusal.
    const EMatch modes[] = {eMatch_All, eMatch_Any, eMatch_None, EMatch(3), EMatch(-1)};
    for (EMatch mode : modes) {
        std::vector<std::unique_ptr<Match>> matches;
        matches.emplace_back(new Match(mode));
        matches.emplace_back(new ChrzMatch(mode));
        matches.emplace_back(new ManyMatch(mode));
        // The Match() argument is a temporary that dies at the end of this statement, so MaxiMatch
        // has to keep its own clone of it.
        matches.emplace_back(new MaxiMatch(Match(), mode));
        matches.emplace_back(new AdjMatch(mode));
        matches.emplace_back(new GUIDMatch(int16_t(-1), mode));
        matches.emplace_back(new LiveMatch(-1, mode));
        for (const auto& match : matches) {
            EXPECT_EQ(match->ScreenZura(nullptr), nullptr) << mode;
            EXPECT_EQ(match->ScreenZura(marked), nullptr) << mode;
            // Clone hands ownership to the caller. Both this pointer and the vector delete derived
            // matches through Match, which needs a virtual destructor.
            std::unique_ptr<Match> clone(match->Clone());
            EXPECT_EQ(clone->ScreenZura(marked), nullptr) << mode;
            // Whether the live object passes depends on the mode and the match type, so the clone
            // is held to the original's answer instead of a fixed one.
            EXPECT_EQ(clone->ScreenZura(live), match->ScreenZura(live)) << mode;
        }
    }
}

// Plain matches: 2 negates, anything else is plain. Many-test matches: 0
// all, 1 any, 2 none, others nothing; without tests 0 and 2 pass, 1 fails.
TEST_F(MatchTest, ModeTables)
{
    TestZura* live = Live();
    struct Case {
        EMatch mode;
        bool plain;       // Match (its test is true)
        bool many;        // ManyMatch (one test, true)
        bool noTests;     // AdjMatch without tests
    };
    // The row for mode 3 separates the two families: a plain match treats it as not negated and
    // passes, while the many-test matches recognise no such mode and refuse.
    const Case cases[] = {
        {eMatch_All, true, true, true},
        {eMatch_Any, true, true, false},
        {eMatch_None, false, false, true},
        {EMatch(3), true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Match(c.mode).ScreenZura(live) != nullptr, c.plain) << c.mode;
        EXPECT_EQ(ManyMatch(c.mode).ScreenZura(live) != nullptr, c.many) << c.mode;
        // With no tests, "all" and "none" hold vacuously, but "any" has nothing that could
        // succeed.
        EXPECT_EQ(AdjMatch(c.mode).ScreenZura(live) != nullptr, c.noTests) << c.mode;
        // Built from a mode alone, GUIDMatch has an empty id list, so it follows the same column
        // as AdjMatch without tests.
        EXPECT_EQ(GUIDMatch(c.mode).ScreenZura(live) != nullptr, c.noTests) << c.mode;
    }
    // A negated kind match admits every live object of another kind.
    auto* kid = Make<KindZura>("kid", XRect(), m_Room);
    kid->m_Chrz = true;
    EXPECT_EQ(ChrzMatch(eMatch_None).ScreenZura(live), live);
    EXPECT_EQ(ChrzMatch(eMatch_None).ScreenZura(kid), nullptr);
    EXPECT_EQ(ChrzMatch().ScreenZura(kid), kid);
}

TEST_F(MatchTest, EveryKindMatchTestsItsKind)
{
    // One integer selects which kind predicate answers true, so an object is never of two kinds at
    // once. The default of -1 makes them all false, which the adjective rows rely on.
    struct Kinds : TestZura {
        using TestZura::TestZura;
        bool GetIsChrz() const override { return kind == 0; }
        bool GetIsBaby() const override { return kind == 1; }
        bool GetIsFuzlo() const override { return kind == 2; }
        bool GetIsPurrix() const override { return kind == 3; }
        bool GetIsWoofel() const override { return kind == 4; }
        bool GetIsMice() const override { return kind == 5; }
        bool GetIsVoda() const override { return kind == 6; }
        bool GetIsClot() const override { return kind == 7; }
        bool IsBasketLike() const override { return kind == 10; }
        int kind = -1;
    };
    struct Case {
        std::unique_ptr<Match> match;
        int kind;
        // eAdjNone marks a row decided by kind alone; otherwise the match must depend on this
        // adjective holding the row's value.
        EAdj adj;
        int value;
    };
    Case cases[] = {
        {std::make_unique<ChrzMatch>(), 0, eAdjNone, 0},
        {std::make_unique<BabyMatch>(), 1, eAdjNone, 0},
        {std::make_unique<FuzloMatch>(), 2, eAdjNone, 0},
        {std::make_unique<PurrixMatch>(), 3, eAdjNone, 0},
        {std::make_unique<WoofelMatch>(), 4, eAdjNone, 0},
        {std::make_unique<MiceMatch>(), 5, eAdjNone, 0},
        {std::make_unique<VodaMatch>(), 6, eAdjNone, 0},
        {std::make_unique<ClotMatch>(), 7, eAdjNone, 0},
        {std::make_unique<PropMatch>(), -1, eAdjType, 4},
        {std::make_unique<DoorMatch>(), -1, eAdjType, 2},
        {std::make_unique<BaskMatch>(), 10, eAdjNone, 0},
        {std::make_unique<BowlMatch>(), -1, eAdjVoda, 8},
        {std::make_unique<PictureBookMatch>(), -1, eAdjVoda, 39},
        {std::make_unique<PerchletMatch>(), -1, eAdjVoda, 30},
        {std::make_unique<SpoonMatch>(), -1, eAdjVoda, 50},
        {std::make_unique<StainMatch>(), -1, eAdjVoda, 29},
        {std::make_unique<DodgeMatch>(), 20, eAdjNone, 0},
    };
    // Taken by reference because the unique_ptr member makes Case impossible to copy.
    for (Case& c : cases) {
        // Gives each row a distinct number in failure output: kind 10 shows as 1000, and the
        // PropMatch row as -1 * 100 + 4 = -96.
        SCOPED_TRACE(c.kind * 100 + c.value);
        auto* yes = Make<Kinds>("yes", XRect(), m_Room);
        auto* no = Make<Kinds>("no", XRect(), m_Room);
        yes->kind = c.kind;
        if (c.adj != eAdjNone) {
            yes->SetAdjValue(c.adj, c.value);
            // The refused object gets the neighbouring value, so the comparison must be exact. For
            // StainMatch that is 30, the very value PerchletMatch accepts.
            no->SetAdjValue(c.adj, c.value + 1);
        }
        // 20 answers to no predicate in Kinds; it only tells this loop to set the dodgeable flag
        // on the object that should pass.
        if (c.kind == 20)
            yes->m_Dodgeable = true;
        EXPECT_EQ(c.match->ScreenZura(yes), yes);
        EXPECT_EQ(c.match->ScreenZura(no), nullptr);
        delete yes;
        delete no;
    }
}

TEST_F(MatchTest, AdjMatchComparisons)
{
    TestZura* zura = Live();
    struct Case {
        ETest test;
        int value; // the test's value; the object's Size is 50
        bool passes;
    };
    // The object's adjective is the left operand: "at least 51" asks 50 >= 51 and fails. The last
    // two rows use unknown tests with an equal value, so a fallback to equality would show up.
    const Case cases[] = {
        {eTest_Equal, 50, true}, {eTest_Equal, 51, false},
        {eTest_AtLeast, 50, true}, {eTest_AtLeast, 51, false},
        {eTest_AtMost, 50, true}, {eTest_AtMost, 49, false},
        {eTest_NotEqual, 49, true}, {eTest_NotEqual, 50, false},
        // The near band: |v - x| < 10, so 41..59 around 50.
        {eTest_Near, 41, true}, {eTest_Near, 59, true}, {eTest_Near, 40, false}, {eTest_Near, 60, false},
        // The close band: 31..69.
        {eTest_Close, 31, true}, {eTest_Close, 69, true}, {eTest_Close, 30, false}, {eTest_Close, 70, false},
        {ETest(6), 50, false}, {ETest(-1), 50, false},
    };
    zura->SetAdjValue(eAdjSize, 50);
    for (const Case& c : cases)
        EXPECT_EQ(AdjMatch(eAdjSize, c.test, c.value).ScreenZura(zura) != nullptr, c.passes) << c.test << " " << c.value;
    // Several tests: all, any, none.
    AdjMatch two(eAdjSize, eTest_Equal, 50, eMatch_All);
    // The density test fails for this object while the size test passes. One true and one false
    // result is refused by "all", accepted by "any" and refused by "none".
    two.Append(eAdjDensity, eTest_Equal, 99);
    EXPECT_EQ(two.GetTestSize(), 2);
    EXPECT_EQ(two.ScreenZura(zura), nullptr);
    // Changing the mode keeps the tests already appended.
    two.SetMatch(eMatch_Any);
    EXPECT_EQ(two.ScreenZura(zura), zura);
    two.SetMatch(eMatch_None);
    EXPECT_EQ(two.ScreenZura(zura), nullptr);
    // An adjective index out of range reads -1, never the memory beside the
    // table.
    EXPECT_EQ(AdjMatch(EAdj(5000), eTest_Equal, -1).ScreenZura(zura), zura);
}

TEST_F(MatchTest, GUIDMatchModes)
{
    TestZura* a = Live();
    TestZura* b = Live();
    TestZura* c = Live();
    a->GetLoadInfo().itsClassID = 12;
    b->GetLoadInfo().itsClassID = 40;
    c->GetLoadInfo().itsClassID = 41;
    GUIDMatch ids(12, eMatch_Any);
    ids.Append(40);
    // Runs the match over the whole room and copies the hits to a std::vector. The comparisons
    // below are ordered, so hits must arrive in the order the objects were made.
    auto passing = [&](const Match& match) {
        zqvector<ZuraSprite*> out;
        m_Room->GetHostList(out, match, 0);
        return std::vector<ZuraSprite*>(out.GetData(), out.GetData() + out.GetSize());
    };
    EXPECT_EQ(passing(ids), (std::vector<ZuraSprite*>{a, b}));
    // An object has one class ID, which cannot equal both 12 and 40, so "all" with two different
    // ids admits nothing.
    ids.SetMatch(eMatch_All);
    EXPECT_TRUE(passing(ids).empty());
    ids.SetMatch(eMatch_None);
    EXPECT_EQ(passing(ids), (std::vector<ZuraSprite*>{c}));
}

TEST_F(MatchTest, LiveMatchFindsTheAdoptedRecord)
{
    LoadInfo first(-1, "first");
    first.itsClassID = 300;
    LoadInfo second(-1, "second");
    second.itsClassID = 301;
    // The position in this table is the index LiveMatch takes: class ID 300 is at 0 and 301 at 1.
    FuzloInfo::s_AdoptedPetLoadInfo.Append(first);
    FuzloInfo::s_AdoptedPetLoadInfo.Append(second);
    // A pet's header counts with its record only.
    FuzloInfo records[2];
    // The smart pointers aim at the local array, so the entries must be removed before this
    // function returns.
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(&records[0]));
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(&records[1]));
    struct Baby : BabySprite {
        Baby(const char*, const XRect&, std::vector<std::string>*) {}
    };
    struct Pet : TestDog {
        Pet(const char*, const XRect&, std::vector<std::string>*) {}
    };
    auto* baby = Make<Baby>("baby", XRect(), m_Room);
    auto* pet = Make<Pet>("pet", XRect(), m_Room);
    auto* stranger = Make<Baby>("stranger", XRect(), m_Room);
    baby->GetLoadInfo().itsClassID = 300;
    pet->GetLoadInfo().itsClassID = 301;
    stranger->GetLoadInfo().itsClassID = 999;
    EXPECT_EQ(LiveMatch(0).ScreenZura(baby), baby);
    EXPECT_EQ(LiveMatch(0).ScreenZura(pet), nullptr);
    EXPECT_EQ(LiveMatch(1).ScreenZura(pet), pet);
    EXPECT_EQ(stranger->GetMyAdoptedPetIndex(true), -1);
    // Index -1 selects pets without an adopted record. The plain object below is refused for the
    // same index, so having no record is not enough by itself.
    EXPECT_EQ(LiveMatch(-1).ScreenZura(stranger), stranger);
    EXPECT_EQ(LiveMatch(-1).ScreenZura(Live()), nullptr);
    // The checks above use EXPECT rather than ASSERT, so a failed one does not return early and
    // skip this cleanup.
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
    FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
}

TEST_F(MatchTest, MaxiMatchOwnsClonesOfItsSubMatches)
{
    auto* kid = Make<KindZura>("kid", XRect(), m_Room);
    kid->m_Chrz = true;
    kid->SetAdjValue(eAdjSize, 10);
    TestZura* toy = Live();
    std::unique_ptr<MaxiMatch> copy;
    {
        auto original = std::make_unique<MaxiMatch>(ChrzMatch(), eMatch_All);
        original->Append(AdjMatch(eAdjSize, eTest_AtMost, 20));
        copy = std::make_unique<MaxiMatch>(*original);
        MaxiMatch assigned(eMatch_Any);
        assigned.Append(Match());
        // Assignment must replace both the list and the mode. Appending would give three tests,
        // and a leftover plain Match under eMatch_Any would admit toy.
        assigned = *original;
        EXPECT_EQ(assigned.GetTestSize(), 2);
        EXPECT_EQ(assigned.ScreenZura(toy), nullptr);
    }
    // The original and its sub-matches are gone; the copy owns its own.
    EXPECT_EQ(copy->GetTestSize(), 2);
    EXPECT_EQ(copy->ScreenZura(kid), kid);
    EXPECT_EQ(copy->ScreenZura(toy), nullptr);
    std::unique_ptr<Match> clone(copy->Clone());
    // Destroying the source before using the clone shows that cloning goes down to the sub-matches
    // and shares none of them.
    copy.reset();
    EXPECT_EQ(clone->ScreenZura(kid), kid);
    // A copy does not take the smart pointers aimed at the original.
    ChrzMatch aimed;
    XTSmartPtr<Match*> watch(&aimed);
    {
        // The copy is destroyed at the closing brace. Had it taken over the original's watchers,
        // its destruction could have cleared watch.
        ChrzMatch temporary(aimed);
    }
    EXPECT_EQ(watch.Get(), &aimed);
}

TEST_F(MatchTest, ScreenListForms)
{
    TestZura* a = Live();
    TestZura* b = Live();
    TestZura* c = Live();
    TestZura* x = Live();
    b->SetAdjValue(eAdjSize, 1);
    const AdjMatch notB(eAdjSize, eTest_NotEqual, 1);

    zqvector<ZuraSprite*> list;
    for (ZuraSprite* z : {a, b, c})
        list.Append(z);
    // Copied before the first screening, which shrinks list in place.
    zqvector<ZuraSprite*> slots(list);
    EXPECT_EQ(notB.ScreenList(list, false), 2);
    EXPECT_EQ((std::vector<ZuraSprite*>(list.GetData(), list.GetData() + list.GetSize())), (std::vector<ZuraSprite*>{a, c}));
    // With true, a refused entry becomes null and keeps its slot. The result is then the number of
    // slots, 3, not the two objects that passed.
    EXPECT_EQ(notB.ScreenList(slots, true), 3);
    EXPECT_EQ(slots[1], nullptr);

    zqvector<XTSmartPtr<ZuraSprite*>> smart;
    for (ZuraSprite* z : {a, b, c})
        smart.Append(XTSmartPtr<ZuraSprite*>(z));
    EXPECT_EQ(notB.ScreenList(smart, false), 2);
    EXPECT_EQ(smart[1].Get(), c);

    zqvector<ZuraSprite*> in;
    in.Append(a);
    in.Append(b);
    zqvector<ZuraSprite*> out;
    // A pre-existing entry shows that the two-list form appends to the output rather than
    // replacing it.
    out.Append(x);
    EXPECT_EQ(notB.ScreenList(in, out, false), 1);
    EXPECT_EQ(out.GetSize(), 2);
    // Adds a and a null for b, taking out from [x, a] to [x, a, a, null]; the return value counts
    // the entries added.
    EXPECT_EQ(notB.ScreenList(in, out, true), 2);
    EXPECT_EQ(out.GetSize(), 4);
    EXPECT_EQ(out[3], nullptr);
    zqvector<XTSmartPtr<ZuraSprite*>> smartOut;
    EXPECT_EQ(notB.ScreenList(in, smartOut, true), 2);
    // The input is [a, null]. The null entry is refused like any failing object, so out grows by
    // one, to five.
    EXPECT_EQ(notB.ScreenList(smartOut, out, false), 1);
    // Input and output are the same list here. The screening must stop at the original two
    // entries, since an appended a would pass again and keep the list growing.
    EXPECT_EQ(notB.ScreenList(smartOut, smartOut, false), 1);
    EXPECT_EQ(notB.CountMatch(in), 1);
    EXPECT_EQ(notB.CountMatch(smart), 2);
    // An empty input leaves the output alone.
    zqvector<ZuraSprite*> empty;
    EXPECT_EQ(notB.ScreenList(empty, out, true), 0);
    EXPECT_EQ(out.GetSize(), 5);
}

TEST_F(MatchTest, TypedHostQuery)
{
    struct Baby : BabySprite {
        Baby(const char*, const XRect&, std::vector<std::string>*) {}
    };
    // A plain object in the room that the typed query has to leave out.
    Live();
    auto* first = Make<Baby>("first", XRect(), m_Room);
    auto* second = Make<Baby>("second", XRect(), m_Room);
    zqvector<BabySprite*> babies;
    // The null placeholder tells appending from clearing: without the clear flag two babies make
    // the size 3, and with it the placeholder and earlier hits go, leaving 2.
    babies.Append(nullptr);
    EXPECT_EQ(RealGetZuraList(*m_Room, babies, BabyMatch(), 0), 2);
    EXPECT_EQ(babies.GetSize(), 3);
    EXPECT_EQ(RealGetZuraList(*m_Room, babies, BabyMatch(), cHostClearList), 2);
    // ASSERT stops the test here, since indexing a shorter list below would read past its end.
    ASSERT_EQ(babies.GetSize(), 2);
    EXPECT_EQ(babies[0], first);
    EXPECT_EQ(babies[1], second);
}

} // namespace
