#pragma once
// Picture books: a book dropped, or a page turned, draws a baby over to
// look at it while the player reads (a baby dropped at the book stays
// put). It stays with the book page by page; when the book is carried
// off, or the baby finds itself away from it, it watches the book a moment
// and is content. A book put into a container ends it.
//
// A baby the player drops on a book settles in front of it with its back
// to the viewer (DroppedAtBook) and asks for the book goal; its plan reads
// the book (PictureBook): the baby looks at the page and at the player,
// babbles, says its word for the page when it is sure of it, and when the
// player says a word of the page it is praised for it and answers as the
// page asks. It is done after a while on one page without a word heard.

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

// Working fields: m_stateValue1 the rotation to turn to, the baby's
// m_statePoint1 the spot in front of the book.
class BabyStateDroppedAtBook : public BabyLibraryState {
public:
    static constexpr int cSitAtBookScript = 538;
    static constexpr int cGuidedBall = 24;
    static constexpr int cGlideFrames = 25;
    static constexpr int cSpotBelowBook = 30;
    static constexpr int cGoalPriority = 99;
    BabyStateDroppedAtBook() : BabyLibraryState(eBabyState_DroppedAtBook) {}
    BabyStateDroppedAtBook* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // The spot in front of the book, moved aside when another baby of the
    // room covers it (the first and the last other baby found).
    static XPoint ChooseSpot(BabySprite& baby, ZuraSprite& book);
};

// Working fields: m_stateValue1 the look mode (0 left of the book, 1 right
// of it, 2 at the player), m_stateValue2 the page last seen, m_stateValue3
// frames on this page, m_stateValue4 frames since a heard concept,
// m_stateFlag2 answered a word on this page, m_stateFlag3 look again; the
// baby's third utility sprite is the marker it looks at.
class BabyStatePictureBook : public BabyLibraryState {
public:
    static constexpr int cReadScript = 2;
    static constexpr int cPointScript = 401;
    static constexpr int cLaughScript = 675;
    static constexpr int cCountScript = 478;
    static constexpr int cLookAside = 50;
    // Add-on books are trusted with no more than these.
    static constexpr int cMaxPageConcepts = 8;
    static constexpr int cMaxRepeat = 10;
    // 15 seconds on a page, 30 without a heard word.
    static constexpr int cPageFrames = 210;
    static constexpr int cQuietFrames = 420;
    BabyStatePictureBook() : BabyLibraryState(eBabyState_PictureBook) {}
    BabyStatePictureBook* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

private:
    static void Talk(BabySprite& baby, ZuraSprite* book, int secondsSincePhrase);
    static void AnswerHeardWord(BabySprite& baby, ZuraSprite& book);
    static void Look(BabySprite& baby);
};
