// Picture books: the filter answering a book's drop or page turn at high
// priority, the walk skipped when dropped at the book, the book carried
// off watched, and a book put away ending the plan.
#include "ItemFixture.h"

#include "Behaviours/Books.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cWatchStep = 36; // watching the book once it is lost
constexpr int cBookKind = 39; // item kind of picture books

// A baby the test holds facing into the room, held or not by its own hand.
class BookBaby : public HandBaby {
public:
    using HandBaby::HandBaby;
    ZuraSprite* GetSpriteHoldingSprite1(ZuraSprite* sprite) override
    {
        return sprite == m_HeldBook ? m_Holder : HandBaby::GetSpriteHoldingSprite1(sprite);
    }
    ZuraSprite* m_HeldBook = nullptr;
    ZuraSprite* m_Holder = nullptr;
};

class BooksTest : public ItemTest {
protected:
    BookBaby* Baby()
    {
        BookBaby* baby = StarterBaby<BookBaby>(300, XPoint(250, 200));
        baby->m_ChoosesGoals = false;
        return baby;
    }
    RoomToy* Book(XPoint at)
    {
        RoomToy* book = ToyAt(at);
        book->SetAdjValue(eAdjVoda, cBookKind);
        return book;
    }
    static int BookScore(BabySprite& baby, GoalSearchContext context, int event, ZuraSprite* subject, int& priority)
    {
        XTSmartPtr<ZuraSprite*> s(subject);
        XTSmartPtr<ZuraSprite*> o(g_CursorSprite);
        int p1 = -1;
        int p2 = -1;
        int p3 = -1;
        priority = -1;
        return SBehaviorRegistry::GetGoal(eBabyGoal_PictureBook)
            ->Filter(baby, context, static_cast<EventName>(event), priority, s, o, p1, p2, p3);
    }
};

TEST_F(BooksTest, ABooksDropOrPageTurnDrawsTheBabyAtHighPriority)
{
    BookBaby* ava = Baby();
    RoomToy* book = Book(XPoint(400, 330));
    RoomToy* ball = ToyAt(XPoint(400, 330));
    struct Case {
        const char* name;
        GoalSearchContext context;
        int event;
        ZuraSprite* subject;
        int energy;
        int score;
    };
    const Case cases[] = {
        {"dropped", eSearch_Event, 17, book, 80, 500},
        {"a page turned", eSearch_Event, 13, book, 80, 500},
        {"another event", eSearch_Event, 3, book, 80, 0},
        {"not a book", eSearch_Event, 17, ball, 80, 0},
        {"nothing to do", eSearch_Idle, 17, book, 80, 0},
        {"tired", eSearch_Event, 17, book, 24, 0},
    };
    for (const Case& c : cases) {
        SetEnergy(*ava, c.energy);
        int priority = -1;
        EXPECT_EQ(BookScore(*ava, c.context, c.event, c.subject, priority), c.score) << c.name;
        if (c.score > 0) {
            EXPECT_EQ(priority, 98) << c.name;
        }
    }
}

TEST_F(BooksTest, DroppedAtTheBookTheBabyReadsWithoutWalking)
{
    BookBaby* ava = Baby();
    // Well out of reach.
    RoomToy* book = Book(XPoint(600, 450));
    for (const int atBook : {1, 0}) {
        ava->m_Entered.clear();
        ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PictureBook, 99, book, g_EmptySprite, atBook, -1, -1));
        ASSERT_EQ(Active(*ava).m_PlanToken.m_Index, eBabyPlan_PictureBook);
        EXPECT_EQ(Active(*ava).m_PlanToken.m_Step / 4, atBook != 0 ? 1 : 0) << atBook;
        EXPECT_EQ(ava->GetCurState() == eBabyState_PictureBook, atBook != 0) << atBook;
        ava->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        ava->NewState(eBabyState_None);
    }
}

TEST_F(BooksTest, ABookCarriedOffIsWatchedAndAPutAwayBookEndsThePlan)
{
    BookBaby* ava = Baby();
    // Beside the baby's head, the baby facing into the room.
    RoomToy* book = Book(XPoint(300, 230));
    Turn(*ava, 100);
    ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PictureBook, 99, book, g_EmptySprite, 1, -1, -1));
    Frames(2);
    ASSERT_EQ(Active(*ava).m_PlanToken.m_Step, 5) << "reads while it stays with the book";
    ava->m_HeldBook = book;
    ava->m_Holder = g_CursorSprite;
    Frames(1);
    EXPECT_EQ(Active(*ava).m_PlanToken.m_Step / 4, cWatchStep / 4);
    EXPECT_EQ(ava->GetCurState(), eBabyState_Metascript);
    // Put into a box while watched: the plan fails.
    ava->m_InContainer.insert(book);
    Frames(2);
    EXPECT_NE(Active(*ava).m_Index, eBabyGoal_PictureBook);
}

} // namespace
} // namespace behaviourtest
