// The behaviour tokens as elements of the engine's arrays: the goal
// manager's slots, to-do list and goal history. New elements start as the
// tokens' default construction; relocation assigns each token (its smart
// pointers re-aimed) and destroys the old one.
#include <gtest/gtest.h>

#include "Characters/BehaviorTokens.h"
#include "Foundation/zqvector.h"

namespace {

class TokenTarget : public ZuraSprite {
};

TEST(CharactersTemplateInstanceTest, GoalTokensRelocateWithTheirAims)
{
    auto* target = new TokenTarget;
    TokenTarget other;
    zqvector<GoalToken> slots;
    slots.SetCapacity(1);
    slots.Append(GoalToken(3, 40, target, &other, 1, 2, 3));
    slots[0].m_PlanToken.m_WorkSprite = target;
    slots.Reserve(8); // relocated by assignment
    slots.Append();
    EXPECT_EQ(slots[1].m_Index, -1);
    EXPECT_EQ(slots[1].m_PlanToken.m_Step, -1);
    EXPECT_TRUE(slots[1].m_BehaviorFlag1);
    slots.SetCapacity(20);
    ASSERT_EQ(slots.GetSize(), 2);
    EXPECT_EQ(slots[0].m_Subject.Get(), target);
    EXPECT_EQ(slots[0].m_PlanToken.m_WorkSprite.Get(), target);
    // The relocated pointers still hear of the target's end.
    delete target;
    EXPECT_EQ(slots[0].m_Subject.Get(), nullptr);
    EXPECT_EQ(slots[0].m_PlanToken.m_WorkSprite.Get(), nullptr);
    EXPECT_EQ(slots[0].m_Object.Get(), &other);
}

TEST(CharactersTemplateInstanceTest, RequestsAndHistoryEntriesAreCopiedWhole)
{
    TokenTarget sprite;
    zqvector<GoalRequestToken> todo;
    todo.Append(GoalRequestToken(9, 2, 30, &sprite, nullptr, 4, 5, 6));
    todo.SetSize(3);
    EXPECT_EQ(todo[2].m_Score, -1);
    EXPECT_EQ(todo[0].m_Score, 9);
    EXPECT_EQ(todo[0].m_Subject.Get(), &sprite);

    zqvector<GoalHistoryToken> history;
    history.Reserve(2);
    history.Append(GoalHistoryToken(7, XTimestamp(500)));
    history.SetCapacity(16);
    EXPECT_EQ(history[0].m_Goal, 7);
    EXPECT_EQ(static_cast<int32_t>(history[0].m_Started), 500);
}

} // namespace
