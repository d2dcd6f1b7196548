// The toy finders, seeded: favourites, the chest, what the baby knows,
// blocks, record players, small toys, words and partners.
#include "BabyWorldFixture.h"

#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"

namespace babyworld {
namespace {

using BabyToysTest = BabyWorldTest;

class ToyPlayer : public Sprite_Record_Player_X1 {
public:
    ToyPlayer(std::string, const XRect& rect, std::vector<std::string>*)
    {
        // The kind a player made new gets.
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjVoda, cItemType);
        PlaceDrawRect(rect);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class ToyRecord : public Sprite_Record_X1 {
public:
    ToyRecord(std::string, const XRect& rect, std::vector<std::string>*)
    {
        PlaceDrawRect(rect);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class PartnerBaby : public WorldBaby {
public:
    using WorldBaby::WorldBaby;
    bool GetIsDependent() const override { return false; }
};

// A size of 100 fails the limit of 40 and no other toy lies out, so the ordinary search comes back
// empty. Each time the favourite is returned it therefore came by the short cut, and counting its
// returns measures the odds of the short cut alone.
TEST_F(BabyToysTest, AFavouriteOutsideAContainerShortCutsThreeTimesInFourOrThreeInFive)
{
    WorldToy* favourite = KnownToy(XPoint(100, 400));
    favourite->SetAdjValue(eAdjSize, 100); // fails the predicate
    m_Baby->m_Favourite = favourite;
    const AdjMatch small(eAdjSize, eTest_AtMost, 40);
    constexpr int cTries = 2000;
    const std::vector<int> generic =
        Tally(cTries, {favourite}, [&] { return m_Baby->GenericFindToyMatch(small, true); });
    // 1500 of 2000 are expected, give or take 80; the desktop finder below should give 1200 with
    // the same margin. The windows, 1420 to 1580 and 1120 to 1280, do not overlap, so a finder
    // using the other's odds would fail.
    EXPECT_NEAR(generic[0], cTries * 3 / 4, cTries / 25);
    const std::vector<int> desktop =
        Tally(cTries, {favourite}, [&] { return m_Baby->GenericFindDesktopToyMatch(small, true); });
    EXPECT_NEAR(desktop[0], cTries * 3 / 5, cTries / 25);
    // Without the offer it is not even asked.
    EXPECT_EQ(m_Baby->GenericFindToyMatch(small, false), nullptr);

    // A favourite in a container never short-cuts.
    TestZura* box = MakeHost("box", Around(XPoint(500, 400), 20), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*favourite, *box, -1);
    // With the short cut still at work the favourite would come back about 37 times in 50 from the
    // first finder and 30 times from the second, so fifty empty answers leave no room for luck.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(m_Baby->GenericFindToyMatch(small, true), nullptr);
        EXPECT_EQ(m_Baby->GenericFindDesktopToyMatch(small, true), nullptr);
    }
}

TEST_F(BabyToysTest, TheChestIsSearchedWithNothingOutElseByItsDieAndOnlyByTheGenericFinder)
{
    // The chest holds something for each finder tried below: a toy of type 6 with a block's value
    // and concept 90, and a player with a record on it. A null from a desktop finder then means
    // that it does not look inside, not that nothing would match.
    WorldChest* chest = MakeChest(cCaseOpen);
    WorldToy* inChest = KnownToy(XPoint(230, 260), chest);
    inChest->SetAdjValue(eAdjVoda, 6);
    inChest->SetWordConceptIndex(static_cast<WordConceptIndex>(90));
    auto* player = Make<ToyPlayer>("player", Around(XPoint(270, 260)), chest);
    player->InitHost(eOpen_Full, false, 0);
    Make<ToyRecord>("record", Around(XPoint(270, 260)), player);
    const AdjMatch any(eAdjType, eTest_Equal, 6);

    // Nothing lies out (the chest itself is no toy): always the chest, no die.
    for (int i = 0; i < 30; ++i) {
        // A new seed each round gives 30 different runs of the dice, so a search that opened the
        // chest only some of the time would show up as a null.
        plat::SeedRandom(300 + i);
        ZuraSprite* found = m_Baby->GenericFindToyMatch(any, false);
        EXPECT_EQ(found, inChest);
    }
    EXPECT_EQ(m_Baby->GenericFindDesktopToyMatch(any, false), nullptr);
    EXPECT_EQ(m_Baby->GenericFindDesktopConceptMatch(static_cast<WordConceptIndex>(90)), nullptr);
    EXPECT_EQ(m_Baby->FindBlockToy(nullptr, true), nullptr);
    EXPECT_EQ(m_Baby->FindPlayingRecordPlayer(), nullptr);

    // With a toy out the chest takes its 50 percent die.
    WorldToy* out = KnownToy(XPoint(500, 400));
    int fromChest = 0;
    const std::vector<int> counts =
        Tally(1000, {inChest, out}, [&] { return m_Baby->GenericFindToyMatch(any, false); });
    fromChest = counts[0];
    // 250 is half of a half: the die lets the chest in for about 500 of the 1000 tries, and then
    // the toy inside shares the pick evenly with the one outside.
    EXPECT_NEAR(fromChest, 250, 50);

    // A minimised chest is never searched.
    chest->SetSize(cCaseClosed);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(m_Baby->GenericFindToyMatch(any, false), out);
}

TEST_F(BabyToysTest, UnknownAndRootedSpritesAndTheListFilters)
{
    WorldToy* unknown = MakeToy(XPoint(100, 400));
    // With this class the toy is one the baby does not know. The generic finder passes over it,
    // while both desktop finders still return it because they do not ask what the baby knows.
    unknown->m_Class = 4001;
    unknown->SetWordConceptIndex(static_cast<WordConceptIndex>(95));
    const AdjMatch any(eAdjType, eTest_Equal, 6);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(m_Baby->GenericFindToyMatch(any, false), nullptr);
    EXPECT_EQ(m_Baby->GenericFindDesktopToyMatch(any, false), unknown);
    EXPECT_EQ(m_Baby->GenericFindDesktopConceptMatch(static_cast<WordConceptIndex>(95)), unknown);
    EXPECT_EQ(m_Baby->GenericFindDesktopConceptMatch(static_cast<WordConceptIndex>(-1)), nullptr);

    WorldToy* rooted = KnownToy(XPoint(200, 400));
    rooted->m_Rooted = true;
    WorldToy* known = KnownToy(XPoint(300, 400));
    zqvector<XTSmartPtr<ZuraSprite*>> list;
    for (ZuraSprite* s : std::initializer_list<ZuraSprite*>{unknown, rooted, known})
        list.Append(XTSmartPtr<ZuraSprite*>(s));
    // The filters work on the list in place, keep the order of what stays and return how many are
    // left: three go in, the rooted one drops out, two remain.
    EXPECT_EQ(m_Baby->RemoveRootedSprites(list), 2);
    EXPECT_EQ(list[0].Get(), unknown);
    EXPECT_EQ(list[1].Get(), known);
    EXPECT_EQ(m_Baby->RemoveSpritesWeDontKnowAbout(list), 1);
    EXPECT_EQ(list[0].Get(), known);
    // A second pass over the filtered list removes nothing and still returns 1, which shows that
    // the result counts the sprites left and not those removed.
    EXPECT_EQ(m_Baby->RemoveSpritesWeDontKnowAbout(list), 1);
    // Three toys match type 6 by now, but the unknown and the rooted one drop out of the generic
    // search too, so the pick is certain.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(m_Baby->GenericFindToyMatch(any, false), known);
}

// The toy made first is 200 away, so being early does not win by itself. Two toys tie at 50, left
// and right, and the earlier of them is taken. The toy only 10 away carries another word and must
// not count.
TEST_F(BabyToysTest, TheConceptFinderTakesTheNearestFirstOfEquals)
{
    const XPoint me = m_Baby->GetDrawPoint();
    const auto named = [&](XPoint at) {
        WorldToy* toy = MakeToy(at);
        toy->SetWordConceptIndex(static_cast<WordConceptIndex>(100));
        return toy;
    };
    named(XPoint(me.x + 200, me.y));
    WorldToy* first = named(XPoint(me.x - 50, me.y));
    named(XPoint(me.x + 50, me.y));
    MakeToy(XPoint(me.x, me.y + 10)); // another word
    EXPECT_EQ(m_Baby->GenericFindDesktopConceptMatch(static_cast<WordConceptIndex>(100)), first);
}

TEST_F(BabyToysTest, BlocksLeaveOutTheGivenOneAndLoadedOnesUnlessAllowed)
{
    const XPoint me = m_Baby->GetDrawPoint();
    const auto block = [&](XPoint at) {
        WorldToy* b = MakeToy(at);
        b->SetAdjValue(eAdjVoda, 6);
        return b;
    };
    WorldToy* nearest = block(XPoint(me.x + 20, me.y));
    WorldToy* loaded = block(XPoint(me.x + 40, me.y));
    // Opening the block as a host lets the next toy be put on it, which is what makes it loaded.
    // That toy never gets the block value, so it is no candidate itself. With the nearest left
    // out, the answer is the block at 40 if loaded ones are allowed and the one at 200 if not.
    loaded->InitHost(eOpen_Full, false, 0);
    MakeToy(XPoint(me.x + 40, me.y), loaded);
    WorldToy* far = block(XPoint(me.x + 200, me.y));
    EXPECT_EQ(m_Baby->FindBlockToy(nullptr, false), nearest);
    EXPECT_EQ(m_Baby->FindBlockToy(nearest, false), far);
    EXPECT_EQ(m_Baby->FindBlockToy(nearest, true), loaded);
    EXPECT_EQ(m_Baby->FindBlockToy(far, false), nearest);
}

TEST_F(BabyToysTest, ARecordPlayerCountsOnlyWithARecordOnIt)
{
    auto* silent = Make<ToyPlayer>("player", Around(XPoint(100, 400)), m_Room);
    EXPECT_EQ(m_Baby->FindPlayingRecordPlayer(), nullptr);
    auto* playing = Make<ToyPlayer>("player", Around(XPoint(200, 400)), m_Room);
    playing->InitHost(eOpen_Full, false, 0);
    // Laid on the player, which then holds it as its record.
    playing->m_Record = Make<ToyRecord>("record", Around(XPoint(200, 400)), playing);
    // Both players are out now and only the record tells them apart: the silent one, though made
    // first, is passed over.
    EXPECT_EQ(m_Baby->FindPlayingRecordPlayer(), playing);
    (void)silent;
}

TEST_F(BabyToysTest, TheSmallDesktopToyFallsBackFromSize40To80)
{
    // 80 is the largest size the fallback accepts: the toy of 81 beside it is never returned.
    WorldToy* mid = MakeToy(XPoint(100, 400));
    mid->SetAdjValue(eAdjSize, 80);
    MakeToy(XPoint(150, 400))->SetAdjValue(eAdjSize, 81);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_Baby->FindSmallDesktopToy(), mid);
    WorldToy* small = MakeToy(XPoint(200, 400));
    small->SetAdjValue(eAdjSize, 40);
    // The larger limit is used only when nothing of size 40 or less is out, so the two toys do not
    // share the picks: all 40 go to the small one.
    const std::vector<int> counts = Tally(40, {small, mid}, [&] { return m_Baby->FindSmallDesktopToy(); });
    EXPECT_EQ(counts[0], 40);
}

TEST_F(BabyToysTest, ThePartnerIsTheHandOrAnotherBabyTheBabyHasFeelingsFor)
{
    // No other character: the hand.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_Baby->FindPlayPartner(), g_CursorSprite);
    auto* other = Make<PartnerBaby>("other", Around(XPoint(500, 300), 40), m_Room);
    other->MakeManagers();
    // Disliked: forgotten.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_Baby->FindPlayPartner(), g_CursorSprite);
    m_Baby->m_Affinity = eAffinity_Neutral;
    const std::vector<int> counts =
        Tally(1000, {g_CursorSprite, other}, [&] { return m_Baby->FindPlayPartner(); });
    // The hand is chosen about three times in four. The sum checked next shows that the remaining
    // tries all went to the other baby and none came back empty.
    EXPECT_NEAR(counts[0], 750, 50);
    EXPECT_EQ(counts[0] + counts[1], 1000);
    // Without the hand: the other baby.
    ZuraSprite* hand = g_CursorSprite;
    // The cursor sprite is a global that other tests rely on. The check in between is an EXPECT,
    // which does not leave the test on failure, so the hand is put back either way.
    g_CursorSprite = nullptr;
    EXPECT_EQ(m_Baby->FindPlayPartner(), other);
    g_CursorSprite = hand;
}

TEST_F(BabyToysTest, PredicateFindersAndSleepToys)
{
    WorldToy* chew = KnownToy(XPoint(100, 400));
    chew->SetAdjValue(eAdjChew, 5);
    chew->SetAdjValue(eAdjSize, 30);
    WorldToy* medicine = KnownToy(XPoint(200, 400));
    medicine->SetAdjValue(eAdjMedicine, 10);
    // Type 0 keeps the medicine out of the play finder's choice, so all 40 tries must give the
    // other toy.
    medicine->SetAdjValue(eAdjType, 0);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(m_Baby->FindChewToy(), chew);
        EXPECT_EQ(m_Baby->FindPlayToy(), chew);
        EXPECT_EQ(m_Baby->FindGroomVanityToy(), nullptr);
    }
    WorldToy* comb = KnownToy(XPoint(300, 400));
    comb->SetAdjValue(eAdjGroom, 1);
    WorldToy* mirror = KnownToy(XPoint(400, 400));
    mirror->SetAdjValue(eAdjVain, 1);
    // Either value is enough for this finder, the groom one or the vain one. An even split would
    // be 100 each; the floor of 50 only asks that neither toy is neglected.
    const std::vector<int> vanity = Tally(200, {comb, mirror}, [&] { return m_Baby->FindGroomVanityToy(); });
    EXPECT_GT(vanity[0], 50);
    EXPECT_GT(vanity[1], 50);

    WorldToy* held = MakeToy(XPoint(10, 10));
    held->SetGrabbing(g_CursorSprite, nullptr);
    zqvector<ZuraSprite*> candidates;
    // The null entry and the toy held by the hand come before the good one, so the finder has to
    // step over both instead of taking the first entry.
    candidates.Append(nullptr);
    candidates.Append(held);
    candidates.Append(chew);
    EXPECT_EQ(m_Baby->FindSleepToy(candidates), chew);
}

} // namespace
} // namespace babyworld
