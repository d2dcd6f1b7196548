// Ball states as frame-cache keys, their stacked sprites, and expanded
// frames.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "Figure/BallState.h"
#include "Foundation/XSmartObject.h"

namespace {

// Tests that a BallState works as a cache key compared over its raw bytes, which KeyBytes exposes
// for as long as the state lives. Because each byte counts, construction has to set them all,
// while clipping, bounds and stacked sprites must stay out of the comparison. Further tests cover
// Clear, assignment, the sprite lists, whose entries go null when their sprite dies, and the
// initial contents of an expanded frame.
const unsigned char* KeyBytes(const BallState& state)
{
    return reinterpret_cast<const unsigned char*>(&state.GetKey());
}

// A state built in storage full of stray bytes.
struct DirtyState {
    // A plain byte array has no alignment of its own that suits BallState, so it is requested for
    // the placement new below.
    alignas(BallState) unsigned char storage[sizeof(BallState)];
    BallState* state;

    explicit DirtyState(unsigned char fill)
    {
        std::memset(storage, fill, sizeof storage);
        // Constructs over the filled bytes without clearing them, so whatever the constructor
        // fails to set still shows the fill.
        state = ::new (storage) BallState;
    }
    // The object sits in a byte array, so its destructor does not run unless called here.
    ~DirtyState() { state->~BallState(); }
};

TEST(BallStateTest, ConstructionSetsEveryKeyByteWhateverTheMemoryHeld)
{
    // 0xA5 and 0x5A differ in every bit, so a byte left unset cannot match by chance.
    DirtyState first(0xA5);
    DirtyState second(0x5A);
    EXPECT_TRUE(first.state->AreBallStatesEqual(*second.state));

    const size_t anchor = offsetof(BallStateKey, m_AnchorBall);
    for (size_t i = 0; i < sizeof(BallStateKey); ++i) {
        // The anchor's four bytes hold -2 and not zero, so they are skipped here and checked as a
        // field below.
        if (i >= anchor && i < anchor + 4)
            continue;
        EXPECT_EQ(KeyBytes(*first.state)[i], 0) << "key byte " << i;
    }
    EXPECT_EQ(first.state->m_AnchorBall, -2);
    EXPECT_EQ(first.state->m_ExtraSpriteBall, -1);
    EXPECT_EQ(first.state->m_ExtraSprite, nullptr);
    EXPECT_FALSE(first.state->m_Valid);
    EXPECT_EQ(first.state->GetStackedSprites().GetSize(), 0);
}

TEST(BallStateTest, EveryByteOfTheKeyTakesPartInTheComparison)
{
    const BallState base;
    EXPECT_EQ(BallState::_cachedValSize(), static_cast<int32_t>(sizeof(BallStateKey)));
    for (size_t i = 0; i < sizeof(BallStateKey); ++i) {
        // A fresh copy for each byte means exactly one byte differs, and the check before the
        // change shows that copying keeps the whole key.
        BallState changed(base);
        EXPECT_TRUE(changed.AreBallStatesEqual(base));
        // 0 and 1 are values every field may hold, the flags included.
        auto* byte = const_cast<unsigned char*>(KeyBytes(changed)) + i;
        *byte = *byte == 0 ? 1 : 0;
        EXPECT_FALSE(changed.AreBallStatesEqual(base)) << "key byte " << i;
    }
}

TEST(BallStateTest, RaisingTheChangeCountForcesANewKey)
{
    BallState a;
    BallState b;
    // All else is equal, so the count alone must keep the new state from matching a frame cached
    // under the old one.
    ++b.m_ChangeCount;
    EXPECT_FALSE(a.AreBallStatesEqual(b));
}

TEST(BallStateTest, ClippingBoundsAndRidersAreNotPartOfTheKey)
{
    BallState a;
    BallState b;
    b.m_Clip = true;
    b.m_ClipDepth = 12;
    b.m_ClipRect = XRect(1, 2, 3, 4);
    b.m_DepthReference = 5;
    b.m_Bounds = XRect(-5, -6, 7, 8);
    b.m_DepthMinimum = -9;
    b.m_DepthMaximum = 9;
    b.m_DepthRange = 18;
    b.m_Valid = true;
    b.m_ReferenceRotation.m_Yaw = 33;
    b.m_ExtraSpriteBall = 4;
    b.GetStackedSprites().BallSprite(6);
    EXPECT_TRUE(a.AreBallStatesEqual(b));
}

TEST(BallStateTest, ClearZeroesEveryFieldButTheAnchorAndEmptiesTheRiders)
{
    BallState state;
    state.m_Frame = 7;
    state.m_Rotation.m_Tilt = 3;
    state.m_LayerNoRotate[2] = true;
    state.m_ColumnOutline = 1;
    state.m_AnchorBall = 9;
    state.m_Clip = true;
    state.m_ExtraSpriteBall = 5;
    state.GetStackedSprites().BallSprite(3);
    state.Clear();
    EXPECT_TRUE(state.AreBallStatesEqual(BallState()));
    EXPECT_EQ(state.m_AnchorBall, -2);
    EXPECT_FALSE(state.m_Clip);
    // Clear leaves 0 here while the constructor leaves -1; the two states still compare equal
    // because this field is not in the key.
    EXPECT_EQ(state.m_ExtraSpriteBall, 0);
    EXPECT_EQ(state.GetStackedSprites().GetSize(), 0);
}

TEST(BallStateTest, AssignmentCopiesTheKeyAndTheRiderList)
{
    BallState three;
    three.m_Frame = 11;
    three.m_Clip = true;
    three.GetStackedSprites().BallSprite(2);
    BallState five;
    five.GetStackedSprites().BallSprite(4);
    // The target holds five entries, as using index 4 grew it, and must shrink to the source's
    // three.
    five = three;
    EXPECT_TRUE(five.AreBallStatesEqual(three));
    EXPECT_TRUE(five.m_Clip);
    EXPECT_EQ(five.GetStackedSprites().GetSize(), 3);
    EXPECT_NE(&five.GetStackedSprites(), &three.GetStackedSprites());
}

struct Rider : XSmartObject {
};

TEST(StackedSpritesTest, CopyAimsAtTheSameSpritesAndDropsSurplusEntries)
{
    // Declared ahead of the lists, so the lists are destroyed first and no entry outlives its
    // sprite.
    Rider r0, r2, other, figure;
    // Allocated on the heap so that it can be deleted while both lists still point at it.
    auto* gone = new Rider;
    XTStackedSprites<Rider> three;
    three.BallSprite(0) = &r0;
    three.BallSprite(1) = gone;
    three.BallSprite(2) = &r2;
    three.FigureSprite() = &figure;
    XTStackedSprites<Rider> five;
    for (int i = 0; i < 5; ++i)
        five.BallSprite(i) = &other;

    // All five entries point at another sprite beforehand, so one that was not overwritten or
    // dropped would show.
    five.CopyFrom(three);
    ASSERT_EQ(five.GetSize(), 3);
    EXPECT_EQ(five.BallSprite(0).Get(), &r0);
    EXPECT_EQ(five.BallSprite(1).Get(), gone);
    EXPECT_EQ(five.BallSprite(2).Get(), &r2);
    EXPECT_EQ(five.FigureSprite().Get(), &figure);
    // Looks the entry up without creating it; BallSprite(3) would grow the list instead.
    EXPECT_EQ(five.FindBallSprite(3), nullptr);

    // Both lists watch the sprite: its death empties both entries.
    delete gone;
    EXPECT_EQ(three.BallSprite(1).Get(), nullptr);
    EXPECT_EQ(five.BallSprite(1).Get(), nullptr);

    // Emptying one list must leave the other's pointers alone, the figure sprite included.
    five.Empty();
    EXPECT_EQ(five.GetSize(), 0);
    EXPECT_EQ(five.FigureSprite().Get(), nullptr);
    EXPECT_EQ(three.FigureSprite().Get(), &figure);
}

TEST(StackedSpritesTest, GrowingTheListKeepsEveryEntryAimed)
{
    Rider r;
    XTStackedSprites<Rider> list;
    list.BallSprite(0) = &r;
    // Merely asking for index 40 grows the list to 41 entries; the new ones are null and entry 0
    // must keep its target through the move.
    list.BallSprite(40); // reallocates the entries
    EXPECT_EQ(list.BallSprite(0).Get(), &r);
    EXPECT_EQ(list.BallSprite(40).Get(), nullptr);
}

TEST(BallFrameExTest, StartsWithZeroedBallsAndAStateForNoFrame)
{
    BallFrameEx frame(120);
    EXPECT_EQ(frame.m_Balls.GetSize(), 120);
    for (int32_t i = 0; i < frame.m_Balls.GetSize(); ++i)
        EXPECT_EQ(frame.m_Balls[i], XPointRot3_16{});
    // With -1 the state matches no real frame number, 0 included.
    EXPECT_EQ(frame.m_State.m_Frame, -1);
    EXPECT_FALSE(frame.m_State.m_Valid);
}

} // namespace
