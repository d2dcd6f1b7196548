#pragma once
// Wanting and seeking: a baby with a wish (m_currentWant) it cannot see
// turns to the player and fusses, saying the word for it now and then,
// looks about the room and crawls off to search, until an item of the
// wanted concept turns up (searched every tenth frame), the wish goes or it
// gives up. A found item is played with at once: music for a musical item,
// play otherwise. A wish for food may turn into crying for it; a wish for
// the player is met by being picked up and never crawls off.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalWantAndSeekSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_WantAndSeekSprite];
    // The concept of the player (a wish for being picked up).
    static constexpr int cPlayerConcept = 31;
    static constexpr int cBlocksConcept = 96;
    // The drama variables that pace the wish for the player and the goal.
    static constexpr int cPlayerWishDrama = 8;
    static constexpr int cSeekDrama = 5;
    // A new baby: its first three minutes of frames.
    static constexpr int cNewBabyFrames = 2520;
    static constexpr int cFoundPriority = 98;
    BabyGoalWantAndSeekSprite() : BabyLibraryGoal(eBabyGoal_WantAndSeekSprite) {}
    BabyGoalWantAndSeekSprite* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanWantAndSeekSprite : public BabyLibraryPlan {
public:
    static constexpr int cAskAction = 294;
    static constexpr int cRefuseOfferAction = 347;
    static constexpr int cSearchEveryFrames = 10;
    // The offsets of the crawl point in the baby's own frame, and the
    // band of the display the point stays in.
    static constexpr int cCrawlSpread = 300;
    static constexpr int cDisplaySideMargin = 100;
    static constexpr int cBelowHorizon = 50;
    static constexpr int cDisplayBottomMargin = 150;
    BabyPlanWantAndSeekSprite() : BabyLibraryPlan(eBabyPlan_WantAndSeekSprite) {}
    BabyPlanWantAndSeekSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override { DeleteBabyPlanEmotion(character, token); }

    // The crawl point for the offset (dx, dy) in the baby's own frame,
    // clamped into the display's band below the horizon.
    static XPoint CrawlPoint(BabySprite& baby, int dx, int dy);
};
