// Animated props: off stage in "Limbo" until started; started, they play
// their groups in the shown room and leave when the animation runs out;
// their dependencies keep them off, send others off or bring others along.
// And footprints, which play once where they are put and remove
// themselves.

#include <string>

#include "EffectSpritesFixture.h"
#include "Graphics/Filmstrip.h"
#include "Objects/Sprite_Util.h"
#include "World/Sprite_Foot.h"
#include "World/Sprite_Lair.h"
#include "World/Sprite_Prop.h"

namespace {

// Four groups of 2, 3, 4 and 5 frames, each a rectangle at its own place.
constexpr char cPropStrip[] = R"(canvas 200 100
group PropA
frame
  rect 10 10 30 30 40
end
frame
  rect 10 10 30 30 41
end
group PropB
frame
  rect 50 10 70 30 42
end
frame
  rect 50 10 70 30 43
end
frame
  rect 50 10 70 30 44
end
group PropC
frame
  rect 90 10 110 30 45
end
frame
  rect 90 10 110 30 46
end
frame
  rect 90 10 110 30 47
end
frame
  rect 90 10 110 30 48
end
group PropD
frame
  rect 130 10 150 30 50
end
frame
  rect 130 10 150 30 51
end
frame
  rect 130 10 150 30 52
end
frame
  rect 130 10 150 30 53
end
frame
  rect 130 10 150 30 54
end
)";

// One group of three frames.
constexpr char cOneGroupStrip[] = R"(canvas 100 100
group PropA
frame
  rect 10 10 30 30 40
end
frame
  rect 10 10 30 30 41
end
frame
  rect 10 10 30 30 42
end
)";

// Frames without any "PropX" group.
constexpr char cNoGroupStrip[] = R"(canvas 100 100
group Other
frame
  rect 60 60 70 70 40
end
)";

// Fixture for the prop and footprint tests. A test makes a prop, starts it, runs world frames and
// asks after each step whether the prop is in "Limbo" or in the shown room. The strips must be
// written before a prop that names them is made, so SetUp does it once for each test.
class PropTest : public EffectSpritesTest {
protected:
    void SetUp() override
    {
        EffectSpritesTest::SetUp();
        WriteStrip("Prop", "Props.flm", cPropStrip);
        WriteStrip("Prop", "One.flm", cOneGroupStrip);
        WriteStrip("Prop", "None.flm", cNoGroupStrip);
    }

    // The defaults fit Props.flm, whose four groups match the count of 4. A test that names
    // another film passes its own count, since the prop takes the count from the caller and not
    // from the strip.
    Sprite_Prop* MakeProp(const char* film = "\\Art\\Sprites\\Prop\\Props.flm", int groups = 4, bool paired = false,
        int waitMin = 0, int waitRange = 0)
    {
        auto* prop = new Sprite_Prop;
        prop->InitProp(GetNewSessionID(1000), nullptr, film, groups, paired, waitMin, waitRange);
        return prop;
    }

    // World frames until the prop is back in "Limbo"; the frames counted
    // (a bound keeps a fault from looping).
    int FramesOnStage(const Sprite_Prop& prop)
    {
        // The check comes before the frame, so a prop already in "Limbo" counts 0 and one that
        // leaves at its first update counts 1. A prop that never leaves gives 200, which the last
        // prop test uses as its limit.
        int n = 0;
        while (!InLimbo(prop) && n < 200) {
            Frame(cParked, false);
            ++n;
        }
        return n;
    }
};

TEST_F(PropTest, AMadePropWaitsInLimboWithItsFlagsAndDefaults)
{
    Sprite_Prop* prop = MakeProp();
    EXPECT_TRUE(InLimbo(*prop));
    EXPECT_EQ(prop->GetClassID(), 217);
    EXPECT_FALSE(prop->GetGrabable());
    EXPECT_FALSE(prop->GetPhotable());
    EXPECT_FALSE(prop->GetPhysical());
    EXPECT_FALSE(prop->GetSaveable());
    EXPECT_FALSE(prop->GetClipable());
    EXPECT_EQ(prop->GetAddY(), -50000);
    EXPECT_TRUE(prop->m_Done);
    EXPECT_FALSE(prop->GetOnStage());
}

TEST_F(PropTest, AStartedPropPlaysInTheRoomAndLeavesWhenItsGroupsHavePlayed)
{
    Sprite_Prop* prop = MakeProp();
    prop->Start(1);
    ASSERT_TRUE(InRoom(*prop));
    EXPECT_FALSE(prop->m_Done);
    // The rectangle is the bounds of the picked group's first frame, one of
    // the four places.
    const int left = prop->GetDrawRect().left;
    EXPECT_TRUE(left == 10 || left == 50 || left == 90 || left == 130) << left;
    // The bounds come from the strip: the shortest group has 2 frames, and the longest has 5 plus
    // the one update that finds it played out.
    const int frames = FramesOnStage(*prop);
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 6);
    EXPECT_TRUE(prop->m_Done);
}

TEST_F(PropTest, AStartWhileOnStageChangesNothingItsDependenciesIncluded)
{
    Sprite_Prop* prop = MakeProp();
    Sprite_Prop* partner = MakeProp();
    prop->AddDependency(*partner, ePropNeed_Start);
    prop->Start(1);
    // Sends the partner off stage again, so that a second run through the start list would show by
    // bringing it back.
    partner->Reset();
    const XRect rect = prop->GetDrawRect();
    // An unchanged generator state shows that the second start drew no random number, and so
    // picked no new group, even where a new pick would have happened to match the old one.
    const uint32_t state = plat::RandomState();
    prop->Start(3);
    EXPECT_TRUE(InLimbo(*partner));
    EXPECT_EQ(prop->GetDrawRect(), rect);
    EXPECT_EQ(plat::RandomState(), state);
}

TEST_F(PropTest, CountsZeroAndOnePlayOneGroupAndMoreGroupsPlayOneAfterTheOther)
{
    auto framesFor = [&](int count) {
        // A film with a single group leaves nothing to chance, so the frame counts of the three
        // runs can be compared exactly.
        Sprite_Prop* prop = MakeProp("\\Art\\Sprites\\Prop\\One.flm", 1);
        prop->Start(count);
        return FramesOnStage(*prop);
    };
    const int zero = framesFor(0);
    const int one = framesFor(1);
    const int three = framesFor(3);
    EXPECT_EQ(zero, one);
    // Two more groups of 3 frames each add 2 * 3 = 6 frames. The update that finds everything
    // played is spent only once, so it cancels out.
    EXPECT_EQ(three, one + 6);
}

TEST_F(PropTest, ABlockingPropOnStageKeepsItOffAndEmptyEntriesAreStillDropped)
{
    Sprite_Prop* prop = MakeProp();
    Sprite_Prop* blocker = MakeProp();
    Sprite_Prop* gone = MakeProp();
    // The prop that is deleted below stands in two lists, and ahead of the blocker in the first,
    // so the purge has to reach both lists although the start is refused.
    prop->AddDependency(*gone, ePropNeed_Absent);
    prop->AddDependency(*blocker, ePropNeed_Absent);
    prop->AddDependency(*gone, ePropNeed_Start);
    delete gone;
    // Deleting the sprite empties its entry but leaves the entry in the list, so the size is still
    // 2 until the next start.
    ASSERT_EQ(prop->m_NeedAbsent.GetSize(), 2);

    blocker->Start(1);
    prop->Start(1);
    EXPECT_TRUE(InLimbo(*prop));
    EXPECT_EQ(prop->m_NeedAbsent.GetSize(), 1);
    EXPECT_EQ(prop->m_NeedStart.GetSize(), 0);

    // Once the blocker has played out and left, the same call to Start goes through.
    FramesOnStage(*blocker);
    prop->Start(1);
    EXPECT_TRUE(InRoom(*prop));
}

TEST_F(PropTest, StartingSendsTheResetListOffAndBringsTheStartListAlong)
{
    Sprite_Prop* prop = MakeProp();
    Sprite_Prop* rival = MakeProp();
    Sprite_Prop* partner = MakeProp();
    Sprite_Prop* partnerOnStage = MakeProp();
    prop->AddDependency(*rival, ePropNeed_Reset);
    prop->AddDependency(*partner, ePropNeed_Start);
    prop->AddDependency(*partnerOnStage, ePropNeed_Start);
    // The rival has to be on stage first, or its being in "Limbo" afterwards would prove nothing.
    rival->Start(1);
    partnerOnStage->Start(1);
    const bool partnerDone = partnerOnStage->m_Done;

    prop->Start(1);
    EXPECT_TRUE(InRoom(*prop));
    EXPECT_TRUE(InLimbo(*rival));
    EXPECT_TRUE(InRoom(*partner));
    EXPECT_FALSE(partner->m_Done);
    // The partner already on stage is not started again.
    EXPECT_EQ(partnerOnStage->m_Done, partnerDone);
}

TEST_F(PropTest, APairedPropPlaysItsFirstGroupWaitsOnItsLastFrameThenPlaysTheSecond)
{
    // Pairs A-B (2 then 3 frames) and C-D (4 then 5 frames); the wait is
    // exactly 4 frames.
    Sprite_Prop* prop = MakeProp("\\Art\\Sprites\\Prop\\Props.flm", 4, true, 4, 1);
    // The count of 7 does not lengthen the run: a paired prop leaves after one pair, as the last
    // check shows.
    prop->Start(7);
    ASSERT_TRUE(InRoom(*prop));
    // A minimum of 4 with a range of 1 leaves one possible wait, so the frames below can be
    // counted exactly.
    EXPECT_EQ(prop->m_WaitLeft, 4);
    // A paired pick falls on the first group of a pair, so the index is even: 0 for A-B or 2 for
    // C-D.
    const int first = prop->m_CurGroup;
    ASSERT_TRUE(first == 0 || first == 2);
    const int firstFrames = first == 0 ? 2 : 4;
    const int secondFrames = first == 0 ? 3 : 5;
    Filmstrip& strip = *prop->GetFilmstrip();

    // With A-B picked the whole run is 2 frames, 4 of waiting, 1 that pushes the second group and
    // 3 until the prop is gone, 10 in all. With C-D it is 4 + 4 + 1 + 5 = 14.
    Frames(firstFrames);
    const short held = strip.GetCurIndex();
    // Played out: the prop holds the last frame while the wait runs down.
    for (int i = 0; i < 4; ++i) {
        Frame(cParked, false);
        EXPECT_EQ(strip.GetCurIndex(), held);
        EXPECT_FALSE(prop->m_Done);
    }
    // The second group is pushed and its first frame shown; the prop leaves
    // at the update that finds the rest played.
    Frame(cParked, false);
    // The done flag is set as soon as the last group is pushed, while the prop is still on stage.
    // It means that nothing more will be pushed, not that the prop has left.
    EXPECT_TRUE(prop->m_Done);
    EXPECT_NE(strip.GetCurIndex(), held);
    EXPECT_EQ(FramesOnStage(*prop), secondFrames);
}

TEST_F(PropTest, ANeverStartedPropIsSentBackToLimboAtItsUpdate)
{
    Sprite_Prop* prop = MakeProp();
    // Moved in by hand without Start, the prop still has its done flag set and nothing to play, so
    // its first update takes it off.
    g_Oberon.MoveZuraToHere(*prop, -1);
    Frame(cParked, false);
    EXPECT_TRUE(InLimbo(*prop));
}

TEST_F(PropTest, MissingGroupsAreSkippedAndThePropStillLeaves)
{
    Sprite_Prop* plain = MakeProp("\\Art\\Sprites\\Prop\\None.flm", 2);
    plain->Start(2);
    ASSERT_TRUE(InRoom(*plain));
    // Frame 0's bounds, nothing pushed: it leaves at its next update.
    EXPECT_EQ(plain->GetDrawRect(), XRect(60, 60, 70, 70));
    EXPECT_EQ(FramesOnStage(*plain), 1);

    Sprite_Prop* noFilm = MakeProp("\\Art\\Sprites\\Prop\\Missing.flm", 1);
    EXPECT_EQ(noFilm->GetFilmstrip(), nullptr);
    // Even without a filmstrip the start puts the prop on stage. The one frame counted is the
    // update that takes it off again.
    noFilm->Start(1);
    EXPECT_EQ(FramesOnStage(*noFilm), 1);

    Sprite_Prop* pairedNoFirst = MakeProp("\\Art\\Sprites\\Prop\\None.flm", 2, true, 2, 1);
    pairedNoFirst->Start(1);
    // Waits two frames, then leaves (its second group is missing too).
    EXPECT_EQ(FramesOnStage(*pairedNoFirst), 3);
}

TEST_F(PropTest, RemDependencyRemovesOnlyTheFirstEntryInListOrder)
{
    Sprite_Prop* prop = MakeProp();
    Sprite_Prop* other = MakeProp();
    Sprite_Prop* third = MakeProp();
    prop->AddDependency(*other, ePropNeed_Start);
    prop->AddDependency(*other, ePropNeed_Reset);
    prop->AddDependency(*third, ePropNeed_Reset);
    prop->AddDependency(*other, ePropNeed_Reset);
    // The value 7 names none of the three lists. The sizes checked below show that such an entry
    // goes nowhere.
    prop->AddDependency(*third, static_cast<EPropNeed>(7));

    // The reset list is searched before the start list, although the start entry was added first.
    // It goes from other, third, other to third, other, and the start list keeps its entry.
    prop->RemDependency(*other);
    ASSERT_EQ(prop->m_NeedReset.GetSize(), 2);
    EXPECT_EQ(prop->m_NeedReset[0].Get(), third);
    EXPECT_EQ(prop->m_NeedReset[1].Get(), other);
    EXPECT_EQ(prop->m_NeedStart.GetSize(), 1);
    prop->RemDependency(*other);
    // The second call took the remaining reset entry, so this one falls through to the start list.
    prop->RemDependency(*other);
    EXPECT_EQ(prop->m_NeedReset.GetSize(), 1);
    EXPECT_EQ(prop->m_NeedStart.GetSize(), 0);
    // With no entry left for this sprite the call changes nothing.
    prop->RemDependency(*other);
    EXPECT_EQ(prop->m_NeedReset.GetSize(), 1);
    EXPECT_EQ(prop->m_NeedAbsent.GetSize(), 0);
}

TEST_F(PropTest, CountsThatWouldDivideByZeroAreRaisedAndAStartCycleEnds)
{
    struct Case {
        int groups;
        bool paired;
        int waitMin, waitRange;
        int wantGroups, wantMin, wantRange;
    };
    // The group count is raised to at least 1, or to 2 for a pair, and a negative wait to 0. The
    // range is raised to 1 only for a paired prop: 0 groups with waits of -4 and -9 become 2, 0
    // and 1. The last case counts 6 groups on a film of four, so its pick may be a pair that is
    // not there.
    const Case cases[] = {
        {0, false, 0, 0, 1, 0, 0},
        {-5, false, 3, 0, 1, 3, 0},
        {1, true, 0, 0, 2, 0, 1},
        {0, true, -4, -9, 2, 0, 1},
        {6, true, 2, 3, 6, 2, 3},
    };
    for (const Case& c : cases) {
        Sprite_Prop* prop = MakeProp("\\Art\\Sprites\\Prop\\Props.flm", c.groups, c.paired, c.waitMin, c.waitRange);
        EXPECT_EQ(prop->m_NumGroups, c.wantGroups);
        EXPECT_EQ(prop->m_WaitMin, c.wantMin);
        EXPECT_EQ(prop->m_WaitRange, c.wantRange);
        prop->Start(1);
        EXPECT_TRUE(InRoom(*prop));
        EXPECT_LT(FramesOnStage(*prop), 200);
    }

    Sprite_Prop* a = MakeProp();
    Sprite_Prop* b = MakeProp();
    // Each of the two starts the other, and the first also starts itself. A start on a prop
    // already on stage does nothing, so the chain ends as long as a prop goes on stage before it
    // runs its start list.
    a->AddDependency(*b, ePropNeed_Start);
    b->AddDependency(*a, ePropNeed_Start);
    a->AddDependency(*a, ePropNeed_Start);
    a->Start(1);
    EXPECT_TRUE(InRoom(*a));
    EXPECT_TRUE(InRoom(*b));
}

// ---- footprints ----

constexpr char cFootStrip[] = R"(canvas 40 40
group FootA
frame
  rect 0 0 10 20 40
end
frame
  rect 0 0 10 20 41
end
frame
  rect 0 0 10 20 42
end
)";

// This film loads but lacks the group that a footprint plays, which is a different case from a
// film that is not there.
constexpr char cNoFootStrip[] = R"(canvas 40 40
group Other
frame
  rect 0 0 10 20 40
end
)";

using FootTest = PropTest;

TEST_F(FootTest, AFootprintPlaysOnceAtTheGivenPointThenRemovesItself)
{
    WriteStrip("Foot", "Foot_Test.flm", cFootStrip);
    auto* foot = new Sprite_Foot;
    // The kind becomes part of the film's name, here Foot_Test.flm. The frame is 10 by 20, so
    // centring it on (200, 300) takes 5 off to the left and 10 off the top.
    foot->InitFoot(GetNewSessionID(1000), XPoint(200, 300), "Test");
    EXPECT_EQ(foot->GetClassID(), 212);
    EXPECT_EQ(foot->GetAddY(), -40000);
    EXPECT_FALSE(foot->GetGrabable());
    EXPECT_FALSE(foot->GetSaveable());
    // Centred on the point, whatever the frame's own place.
    EXPECT_EQ(foot->GetDrawRect(), XRect(195, 290, 205, 310));
    g_Oberon.MoveZuraToHere(*foot, -1);
    // The smart pointer empties when the sprite is deleted. After the last frame the plain pointer
    // must not be touched, so the check goes through this one.
    XTSmartPtr<ZuraSprite*> alive(foot);
    Frames(3);
    EXPECT_TRUE(InRoom(*foot));
    // The world deletes it after the frame that finds its group played.
    Frame(cParked, false);
    EXPECT_EQ(alive.Get(), nullptr);
}

TEST_F(FootTest, AFootprintWithoutItsGroupOrWithAKindTooLongIsGoneAfterOneFrame)
{
    WriteStrip("Foot", "Foot_Plain.flm", cNoFootStrip);
    const std::string longKind(300, 'k');
    // Three ways to have nothing to play: a film without the group, no film at all, and a kind of
    // 300 characters. The draw point is still the given one in each of them.
    for (const char* kind : {"Plain", "Missing", longKind.c_str()}) {
        auto* foot = new Sprite_Foot;
        foot->InitFoot(GetNewSessionID(1000), XPoint(100, 100), kind);
        g_Oberon.MoveZuraToHere(*foot, -1);
        EXPECT_EQ(foot->GetDrawPoint(), XPoint(100, 100)) << kind;
        XTSmartPtr<ZuraSprite*> alive(foot);
        Frame(cParked, false);
        EXPECT_EQ(alive.Get(), nullptr) << kind;
    }
}

TEST_F(FootTest, TheUtilitySpriteKeepsTheObjectDefaultsAndTheSmallSpritesAnswerTheirClasses)
{
    auto* util = new Sprite_Util;
    util->InitUtil(GetNewSessionID(1000), nullptr);
    // The expected values are read from a default sprite instead of being written out, so the test
    // still holds if those defaults change.
    const ZuraSprite plain;
    EXPECT_EQ(util->GetClassID(), 221);
    EXPECT_STREQ(util->GetSName(), "Utility");
    EXPECT_EQ(util->GetGrabable(), plain.GetGrabable());
    EXPECT_EQ(util->GetPhysical(), plain.GetPhysical());
    EXPECT_EQ(util->GetSaveable(), plain.GetSaveable());
    EXPECT_EQ(util->GetPhotable(), plain.GetPhotable());
    EXPECT_EQ(util->GetClipable(), plain.GetClipable());
    EXPECT_TRUE(InLimbo(*util));
    EXPECT_EQ(Sprite_Lair().GetClassID(), 216);
}

} // namespace
