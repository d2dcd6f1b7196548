#pragma once
// Picture books: a book dropped, or a page turned, draws a baby over to
// look at it while the player reads (a baby dropped at the book stays
// put). It stays with the book page by page; when the book is carried
// off, or the baby finds itself away from it, it watches the book a moment
// and is content. A book put into a container ends it.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalPictureBook : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_PictureBook];
    static constexpr int cBookKind = 39;
    static constexpr int cLeastEnergy = 25;
    static constexpr int cScore = 500;
    static constexpr int cPriority = 98;
    BabyGoalPictureBook() : BabyLibraryGoal(eBabyGoal_PictureBook) {}
    BabyGoalPictureBook* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanPictureBook : public BabyLibraryPlan {
public:
    static constexpr int cReadStep = 4;
    static constexpr int cWatchStep = 36;
    BabyPlanPictureBook() : BabyLibraryPlan(eBabyPlan_PictureBook) {}
    BabyPlanPictureBook* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override { DeleteBabyPlanEmotion(character, token); }

    // Whether the baby is still with the book: facing into the room, its
    // top near the book's, beside it, and nobody holding the book.
    static bool StaysWithBook(BabySprite& baby, ZuraSprite& book);
};
