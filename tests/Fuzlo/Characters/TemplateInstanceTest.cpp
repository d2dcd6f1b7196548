// The behaviour tokens as elements of the engine's arrays: the goal
// manager's slots, to-do list and goal history. New elements start as the
// tokens' default construction; relocation assigns each token (its smart
// pointers re-aimed) and destroys the old one.
#include <gtest/gtest.h>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/DramaManager.h"
#include "Characters/EmotionManager.h"
#include "Characters/XBrain.h"
#include "Foundation/zqvector.h"

namespace {

// A bare sprite for the tokens' smart pointers to aim at; it adds nothing to ZuraSprite.
class TokenTarget : public ZuraSprite {
};

TEST(CharactersTemplateInstanceTest, GoalTokensRelocateWithTheirAims)
{
    // Made on the heap so that the test can end its life while the vector still holds tokens aimed
    // at it. The stack sprite is declared before the vector, so it is destroyed after the tokens
    // that point at it.
    auto* target = new TokenTarget;
    TokenTarget other;
    zqvector<GoalToken> slots;
    // A capacity of one is filled by the first Append, so the later Reserve has to move a live
    // token.
    slots.SetCapacity(1);
    slots.Append(GoalToken(3, 40, target, &other, 1, 2, 3));
    slots[0].m_PlanToken.m_WorkSprite = target;
    slots.Reserve(8); // relocated by assignment
    // Append without an argument adds a default token, which is what the three checks below read
    // at index 1.
    slots.Append();
    EXPECT_EQ(slots[1].m_Index, -1);
    EXPECT_EQ(slots[1].m_PlanToken.m_Step, -1);
    EXPECT_TRUE(slots[1].m_BehaviorFlag1);
    // A second move, now with two tokens; the capacity may grow but the size has to stay 2.
    slots.SetCapacity(20);
    ASSERT_EQ(slots.GetSize(), 2);
    EXPECT_EQ(slots[0].m_Subject.Get(), target);
    EXPECT_EQ(slots[0].m_PlanToken.m_WorkSprite.Get(), target);
    // The relocated pointers still hear of the target's end.
    delete target;
    // Deleting the sprite clears the pointers aimed at it, even after two moves. The pointer to
    // the other sprite must be left alone, which tells a real notification from a general reset.
    EXPECT_EQ(slots[0].m_Subject.Get(), nullptr);
    EXPECT_EQ(slots[0].m_PlanToken.m_WorkSprite.Get(), nullptr);
    EXPECT_EQ(slots[0].m_Object.Get(), &other);
}

TEST(CharactersTemplateInstanceTest, RequestsAndHistoryEntriesAreCopiedWhole)
{
    TokenTarget sprite;
    zqvector<GoalRequestToken> todo;
    todo.Append(GoalRequestToken(9, 2, 30, &sprite, nullptr, 4, 5, 6));
    // Growing from one element to three fills indexes 1 and 2 by default construction, and leaves
    // index 0 as appended.
    todo.SetSize(3);
    EXPECT_EQ(todo[2].m_Score, -1);
    EXPECT_EQ(todo[0].m_Score, 9);
    EXPECT_EQ(todo[0].m_Subject.Get(), &sprite);

    zqvector<GoalHistoryToken> history;
    history.Reserve(2);
    history.Append(GoalHistoryToken(7, XTimestamp(500)));
    history.SetCapacity(16);
    EXPECT_EQ(history[0].m_Goal, 7);
    // The timestamp is read back through its conversion to a 32-bit integer, to compare it with
    // the 500 it was built from.
    EXPECT_EQ(static_cast<int32_t>(history[0].m_Started), 500);
}

// Emotion slots: new ones empty, stored ones relocated with their aims and
// unique ids.
TEST(CharactersTemplateInstanceTest, EmotionTokensRelocateWithTheirAims)
{
    auto* target = new TokenTarget;
    zqvector<EmotionToken> emotions;
    emotions.SetSize(2);
    EXPECT_EQ(emotions[1].m_Index, -1);
    EXPECT_EQ(emotions[1].m_Priority, 50);
    EXPECT_EQ(emotions[1].m_DecayType, 1);
    EXPECT_EQ(emotions[1].m_UniqueID, -1);
    EmotionToken feeling(4, target, nullptr, 75, 20, 14, 2, true);
    feeling.m_UniqueID = 9;
    // The token enters the vector in two ways, by assignment over a default slot and by Append at
    // index 2, so both copies are followed through the growth below.
    emotions[0] = feeling;
    emotions.Append(feeling);
    emotions.SetCapacity(32);
    emotions.Reserve(64);
    EXPECT_EQ(emotions[0].m_Subject.Get(), target);
    EXPECT_EQ(emotions[2].m_UniqueID, 9);
    EXPECT_TRUE(emotions[2].m_OnlyIfFirst);
    delete target;
    // Both stored copies aimed at the one deleted sprite, and each has to hear of its end for
    // itself.
    EXPECT_EQ(emotions[0].m_Subject.Get(), nullptr);
    EXPECT_EQ(emotions[2].m_Subject.Get(), nullptr);
}

// Keys keep their lists and identifiers through growth; affinity entries
// their relations.
TEST(CharactersTemplateInstanceTest, KeysAndAffinityEntriesAreCopiedWhole)
{
    zqvector<SpriteKey> sprites;
    sprites.Append(SpriteKey(SpriteIdentifier(XGUID(), 40)));
    // The keys are added to the stored element, not to a temporary, so the list that must survive
    // the growth belongs to the vector's own copy.
    sprites[0].AddKey(3);
    sprites[0].AddKey(5);
    sprites.SetSize(3);
    EXPECT_EQ(sprites[2].GetIdentifier().GetClassID(), -1);
    EXPECT_EQ(sprites[2].GetKeyCount(), 0);
    sprites.SetCapacity(40);
    ASSERT_EQ(sprites[0].GetKeyCount(), 2);
    EXPECT_EQ(sprites[0].GetKey(1), 5);
    EXPECT_EQ(sprites[0].GetIdentifier().GetClassID(), 40);

    zqvector<GoalKey> goals;
    goals.Append(GoalKey(20001));
    goals[0].AddKey(7);
    // A default goal key has identifier 0, while a default sprite key above has class -1; the two
    // kinds of empty entry differ.
    goals.SetSize(2);
    goals.Reserve(20);
    EXPECT_EQ(goals[0].GetIdentifier(), 20001);
    EXPECT_EQ(goals[0].GetKey(0), 7);
    EXPECT_EQ(goals[1].GetIdentifier(), 0);

    zqvector<One2OneDescriptor> affinities;
    affinities.Append(One2OneDescriptor(AffinityDescriptor(eAffinity_Positive, eAffinityMod_HomeRun), XGUID()));
    // The temporary relations lie over the permanent ones. GetRelations then answers the temporary
    // pair, and GetPermanentRelations still gives the first one, so both have to be carried along
    // by the move.
    affinities[0].SetTemporaryRelations(AffinityDescriptor(eAffinity_Negative, eAffinityMod_None));
    affinities.SetSize(2);
    affinities.SetCapacity(16);
    AffinityDescriptor out;
    affinities[0].GetRelations(out);
    EXPECT_EQ(out, AffinityDescriptor(eAffinity_Negative, eAffinityMod_None));
    EXPECT_EQ(affinities[0].GetPermanentRelations(), AffinityDescriptor(eAffinity_Positive, eAffinityMod_HomeRun));
    // The descriptor still holds the negative pair of the previous call, so equality with a
    // default one shows that it was overwritten.
    affinities[1].GetRelations(out);
    EXPECT_EQ(out, AffinityDescriptor());
}

TEST(CharactersTemplateInstanceTest, BrainsStartAsConstructedAndRelocateWhole)
{
    zqvector<XBrain> brains;
    brains.SetSize(1);
    // The settings differ from the default 50 of value and weight, so that a field dropped in the
    // move shows up as a difference.
    brains[0].InitBrain(eBrainSine, 6);
    brains[0].SetPeriodicity(9);
    brains[0].SetPeriodicityWeight(70);
    brains[0].SetCenterVal(20);
    brains[0].SetCenteringRate(4);
    brains[0].SetVal(33);
    brains[0].Update();
    // Phase, values and next step after Update are not known in advance, so a copy taken before
    // the growth serves as the measure.
    const XBrain before = brains[0];
    brains.SetSize(3);
    brains.SetCapacity(32); // relocated by assignment
    EXPECT_EQ(brains[1].GetVal(), 50);
    EXPECT_EQ(brains[1].GetPreviousVal(), 50);
    EXPECT_EQ(brains[1].GetPeriodicityWeight(), 50);
    EXPECT_EQ(brains[1].GetType(), eBrainNone);
    const XBrain& after = brains[0];
    EXPECT_EQ(after.GetVal(), before.GetVal());
    EXPECT_EQ(after.GetPreviousVal(), before.GetPreviousVal());
    EXPECT_EQ(after.GetPeriodicity(), 9);
    EXPECT_EQ(after.GetPeriodicityWeight(), 70);
    EXPECT_EQ(after.GetCenterVal(), 20);
    EXPECT_EQ(after.GetCenteringRate(), 4);
    EXPECT_EQ(after.GetType(), eBrainSine);
    EXPECT_EQ(after.GetId(), 6);
    EXPECT_EQ(after.GetPhase(), before.GetPhase());
    EXPECT_EQ(after.GetNextStepTick(), before.GetNextStepTick());
    // The vector's copy constructor is checked too, by the phase, which no setter in this test has
    // written.
    zqvector<XBrain> copy(brains);
    EXPECT_EQ(copy[0].GetPhase(), before.GetPhase());
}

TEST(CharactersTemplateInstanceTest, DramaVariablesRelocateByTheirAssignment)
{
    zqvector<DramaVariableToken> tokens;
    tokens.Append();
    EXPECT_EQ(tokens[0].m_Index, -1);
    EXPECT_EQ(tokens[0].m_Period, 60);
    tokens[0].m_Index = static_cast<DramaVariableIndex>(0);
    tokens[0].m_Period = 30;
    // The history is a vector inside the token, so the move has to carry a nested list and not
    // just plain fields.
    tokens[0].m_History.Append(400);
    tokens[0].m_History.Append(300);
    tokens.Reserve(16); // relocated by assignment: history and period go along
    tokens.Append();
    ASSERT_EQ(tokens[0].m_History.GetSize(), 2);
    EXPECT_EQ(tokens[0].m_History[1], 300);
    EXPECT_EQ(tokens[0].m_Period, 30);
    // The token added after the move starts with an empty history, so nothing of its neighbour's
    // two entries reaches it.
    EXPECT_EQ(tokens[1].m_History.GetSize(), 0);
}

} // namespace
