// Reading a picture book: a baby dropped at a book settles in front of it,
// beside the other babies, and asks for the book; at the book it answers a
// page word the player says as the page asks, once per page, says a page
// word of its own only when it is sure of it, and is done after a while.
#include "TalkFixture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <type_traits>
#include <set>

#include "Behaviours/Books.h"
#include "Items/Sprite_PicBook.h"
#include "Items/Sprite_Picture_Book_Base.h"
#include "Objects/Sprite_Util.h"
#include "Objects/ToySprite.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cCountAction = 478; // played once per unit of a reaction's count
constexpr int cReadAction = 2; // the usual reading action
constexpr int cPointAction = 401; // pointing into the book
constexpr int cBookGlideFrames = 25; // the glide onto the spot by the book

// A book whose open page names the test's concepts and answers with the
// test's reaction; pages turn as the test says.
class PageBook : public Sprite_Picture_Book_Base {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void GetCurrentPageConcepts(zqvector<WordConceptIndex>& concepts) const override
    {
        for (const WordConceptIndex wordConcept : m_Concepts)
            concepts.Append(wordConcept);
    }
    void GetCurrentPagePictureBookReaction(PictureBookReaction& reaction) const override
    {
        if (m_Reaction.m_Concept != eWordConcept_None)
            reaction.m_Concept = m_Reaction.m_Concept;
        if (m_Reaction.m_Word.m_Phonemes.GetSize() > 0)
            reaction.m_Word = m_Reaction.m_Word;
        if (m_Reaction.m_Repeat != -1)
            reaction.m_Repeat = m_Reaction.m_Repeat;
        if (m_Reaction.m_Script != -1)
            reaction.m_Script = m_Reaction.m_Script;
    }
    std::vector<WordConceptIndex> m_Concepts;
    PictureBookReaction m_Reaction;
};

class NumbersBook : public Sprite_PicBook_X3 {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A reader whose chances the test may fix by percentage, and whose view of
// other sprites' drawn rectangles the test may give.
class Reader : public TalkBaby {
public:
    using TalkBaby::TalkBaby;
    bool percentChance(int percent) const override
    {
        const auto it = m_Chances.find(percent);
        return it != m_Chances.end() ? it->second : TalkBaby::percentChance(percent);
    }
    XRect GetSpriteDrawRect1(ZuraSprite* sprite) override
    {
        const auto it = m_Rects.find(sprite);
        return it != m_Rects.end() ? it->second : TalkBaby::GetSpriteDrawRect1(sprite);
    }
    std::map<int, bool> m_Chances;
    std::map<ZuraSprite*, XRect> m_Rects;
};

class BookReadingTest : public TalkTest {
protected:
    static constexpr auto cThree = eWordConceptIndex_three;
    static constexpr auto cThreePhrase = static_cast<VoiceRecWordIndex>(9);

    void SetUp() override
    {
        TalkTest::SetUp();
        g_Dictionary.AddEntry(cThree, {{eBabyTalkPhoneme_da}}, {cThreePhrase});
    }

    Reader* MakeReader(XPoint at = XPoint(320, 300), int16_t id = 300)
    {
        Reader* baby = StarterBaby<Reader>(id, at);
        baby->m_ChoosesGoals = false;
        baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(2));
        baby->GetFuzloInfo()->m_learnedWords.Clear();
        return baby;
    }

    // A book around `at`, 80 by 60 unless the test says.
    template <class Book = PageBook>
    Book* BookAt(XPoint at, XPoint half = XPoint(40, 30))
    {
        auto* book = new Book;
        // A fresh book is given its kind when the game initialises it.
        if constexpr (std::is_base_of_v<Sprite_Picture_Book_Base, Book>)
            book->SetAdjValue(eAdjVoda, Sprite_Picture_Book_Base::cItemKind);
        book->SetDrawRect(XRect(at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y));
        g_Oberon.AddZura(*book);
        g_Oberon.MoveZuraToHere(*book, -1);
        return book;
    }

    // The baby starts reading the sprite.
    static void Read(Reader& baby, ZuraSprite* book)
    {
        baby.PictureBook1(book);
        ASSERT_EQ(baby.GetCurState(), eBabyState_PictureBook);
    }

    // One frame of the reading state alone.
    static void Step(Reader& baby)
    {
        ++g_ShlGlobals->m_frameTick;
        baby.Dispatch(false, false);
    }

    // The player says a phrase of the concept in this frame.
    static void HearNow(Reader& baby, VoiceRecWordIndex phrase, WordConceptIndex heard)
    {
        Hear(baby, phrase);
        baby.m_heardConcept = heard;
    }

    // The reading actions 2 and 401 as sitting actions of three frames, in
    // place of the starter's (the watching action 2 rests in the drinking
    // sit, which a sitting baby reaches through a transition first), so
    // each action's end falls on a known frame.
    void InstallReadingActions()
    {
        std::ifstream in(CUBBIT_BABY_SCRIPT_TEXT, std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        // Without the starter's reading and tickling actions (tickle.txt).
        std::string text = std::regex_replace(read.str(), std::regex("\naction [A-Za-z0-9]+ 2 from[^\n]*\n(?:[^\n]*\n)*?end\n"),
            "\n", std::regex_constants::format_first_only);
        text = std::regex_replace(text, std::regex("\ninclude \"tickle.txt\"\n"), "\n");
        for (const int action : {cReadAction, cPointAction}) {
            const std::string n = std::to_string(action);
            text += "\naction read" + n + " " + n + " from sit to sit\n  variant\n    fSit fSit fSit\nend\n";
        }
        const scpasm::AssembleResult assembled = scpasm::AssembleText(text, CUBBIT_BABY_SCRIPT_TEXT);
        ASSERT_TRUE(assembled.ok) << (assembled.errors.empty() ? "" : assembled.errors.front());
        std::ofstream out(m_Sandbox.Program() / "FzlFiles" / "Baby" / "baby.scp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(assembled.bytes.data()),
            static_cast<std::streamsize>(assembled.bytes.size()));
    }

    static int Pushed(const Reader& baby, int action)
    {
        return static_cast<int>(std::count(baby.m_Pushed.begin(), baby.m_Pushed.end(), action));
    }

    static int ConceptRequests(const Reader& baby, WordConceptIndex wordConcept)
    {
        int n = 0;
        for (const BabyVocalizationRequest& request : baby.GetVocalizationRequests())
            n += request.sound == -1 && request.word == wordConcept ? 1 : 0;
        return n;
    }
};

TEST_F(BookReadingTest, TheSpotIsInFrontOfTheBookOrAsideFromTheOtherBabies)
{
    Reader* ava = MakeReader(XPoint(100, 100));
    Reader* ben = MakeReader(XPoint(600, 100), 301);
    Reader* cy = MakeReader(XPoint(600, 150), 302);
    PageBook* book = BookAt(XPoint(400, 300)); // spot (400, 360)
    const XRect away(0, 0, 10, 10);
    const XRect onSpot(380, 340, 420, 380);
    const XRect onLeft(250, 340, 380, 420);
    const XRect onAll(250, 340, 550, 420);
    struct Case {
        const char* name;
        bool others;
        XRect first, last;
        XRect spots; // where the spot may be (right and bottom included)
    };
    const Case cases[] = {
        {"no other baby", false, away, away, XRect(400, 360, 400, 360)},
        {"others away", true, away, away, XRect(400, 360, 400, 360)},
        {"one on the spot", true, onSpot, onSpot, XRect(290, 380, 310, 390)},
        {"the spot and the left taken", true, onSpot, onLeft, XRect(490, 380, 510, 390)},
        {"all three taken", true, onSpot, onAll, XRect(300, 410, 500, 440)},
    };
    for (const Case& c : cases) {
        ava->m_Rects = {{ben, c.first}, {cy, c.last}};
        for (Reader* other : {ben, cy})
            if (c.others)
                g_Oberon.MoveZuraToHere(*other, -1);
            else
                g_Oberon.MoveZuraToArea(*other, "Limbo", -1);
        for (int draw = 0; draw < 20; ++draw) {
            const XPoint spot = BabyStateDroppedAtBook::ChooseSpot(*ava, *book);
            EXPECT_TRUE(spot.x >= c.spots.left && spot.x <= c.spots.right && spot.y >= c.spots.top &&
                        spot.y <= c.spots.bottom)
                << c.name << " " << spot.x << "," << spot.y;
        }
    }
}

TEST_F(BookReadingTest, DroppedAtTheBookTheBabyTurnsItsBackSlidesAndAsksToReadIt)
{
    struct Case {
        const char* name;
        int facing;
        bool bookStays;
    };
    for (const Case& c : {Case{"facing right", 40, true}, Case{"facing left", -40, true}, Case{"book gone", 40, false}}) {
        Reader* ava = MakeReader();
        // The babies of the cases before are well away.
        for (FrameBaby* other : m_Babies)
            ava->m_Rects[other] = XRect(0, 0, 1, 1);
        PageBook* book = BookAt(XPoint(330, 250));
        Turn(*ava, c.facing);
        ava->m_dropTarget = book;
        ava->m_heldSleepLevel = 40;
        // Held, its goals were paused.
        ava->GetGoalManager()->SetGoalProcessingFlag(false);
        ava->NewState(eBabyState_DroppedAtBook);
        ASSERT_EQ(ava->GetCurState(), eBabyState_DroppedAtBook) << c.name;
        EXPECT_TRUE(ava->m_justDropped) << c.name;
        const int turnTo = BabyFields(*ava).m_stateValue1;
        EXPECT_TRUE(c.facing > 0 ? turnTo >= 120 && turnTo <= 127 : turnTo >= -127 && turnTo <= -120)
            << c.name << " " << turnTo;
        EXPECT_EQ(ava->m_statePoint1, XTPoint<int>(330, 310)) << c.name;
        if (!c.bookStays)
            delete book;
        const bool slid = FramesUntil([&] { return ava->m_glideFrames == cBookGlideFrames; }, 100);
        EXPECT_TRUE(slid) << c.name;
        if (slid) {
            EXPECT_EQ(ava->m_glideTarget, XTPoint<int>(330, 310)) << c.name;
        }
        EXPECT_FALSE(ava->m_justDropped) << c.name;
        ASSERT_TRUE(FramesUntil([&] { return ava->GetCurState() != eBabyState_DroppedAtBook; }, 200)) << c.name;
        EXPECT_EQ(ava->m_dropTarget.Get(), nullptr) << c.name;
        EXPECT_EQ(ava->m_heldSleepLevel, 0) << c.name;
        if (c.bookStays) {
            EXPECT_EQ(ava->GetCurState(), eBabyState_PictureBook) << c.name;
            EXPECT_EQ(Active(*ava).m_Index, eBabyGoal_PictureBook) << c.name;
            EXPECT_EQ(Active(*ava).m_Subject.Get(), book) << c.name;
        } else {
            EXPECT_NE(Active(*ava).m_Index, eBabyGoal_PictureBook) << c.name;
            EXPECT_NE(ava->GetCurState(), eBabyState_DroppedAtBook) << c.name;
        }
    }
}

TEST_F(BookReadingTest, AHeardPageWordIsPraisedAndAnsweredAsThePageAsks)
{
    struct Case {
        const char* name;
        std::vector<WordConceptIndex> concepts;
        WordConceptIndex sayConcept;
        bool sayWord;
        int repeat;
        int script;
        int trainings;
        int counts; // pushes of the counting action
        int scripts; // pushes of the page's action
    };
    const Case cases[] = {
        {"a concept", {cBlock}, cBlock, false, -1, -1, 1, 0, 0},
        {"a word", {cPoop, cBlock}, eWordConcept_None, true, -1, -1, 1, 0, 0},
        {"a count", {cBlock}, eWordConcept_None, false, 3, -1, 1, 3, 0},
        {"a count beyond the most", {cBlock}, eWordConcept_None, false, 100000, -1, 1,
            BabyStatePictureBook::cMaxRepeat, 0},
        {"an action", {cBlock}, eWordConcept_None, false, -1, 600, 1, 0, 1},
        {"listed twice", {cBlock, cBlock}, eWordConcept_None, false, 2, -1, 2, 4, 0},
        {"not on the page", {cPoop}, cBlock, false, 2, -1, 0, 0, 0},
    };
    int oneTraining = -1;
    for (const Case& c : cases) {
        Reader* ava = MakeReader();
        Knows(*ava, m_BlockWord, 30);
        PageBook* book = BookAt(XPoint(330, 250));
        book->m_Concepts = c.concepts;
        book->m_Reaction.m_Concept = c.sayConcept;
        if (c.sayWord)
            book->m_Reaction.m_Word =
                BabyTalkWordToken(m_BlockWord2, {eBabyTalkPhoneme_ga, eBabyTalkPhoneme_ga}, 10);
        book->m_Reaction.m_Repeat = c.repeat;
        book->m_Reaction.m_Script = c.script;
        Read(*ava, book);
        Step(*ava);
        ava->m_Pushed.clear();
        ava->ClearVocalizationRequests();
        ava->m_CurrentVocalization.Clear();
        HearNow(*ava, cBlockPhrase, cBlock);
        Step(*ava);
        const bool answered = c.trainings > 0;
        const int trained = Strength(*ava, m_BlockWord) - 30;
        if (c.trainings == 0) {
            EXPECT_EQ(trained, 0) << c.name;
        } else if (c.trainings == 1) {
            EXPECT_GT(trained, 0) << c.name;
            oneTraining = trained;
        } else {
            EXPECT_GT(trained, oneTraining) << c.name;
        }
        EXPECT_EQ(ConceptRequests(*ava, cBlock), answered && c.sayConcept != eWordConcept_None ? 1 : 0) << c.name;
        if (c.sayWord) {
            EXPECT_EQ(ava->m_CurrentVocalization.m_Word.m_Index, m_BlockWord2) << c.name;
        }
        EXPECT_EQ(Pushed(*ava, cCountAction), c.counts) << c.name;
        EXPECT_EQ(Pushed(*ava, 600), c.scripts) << c.name;
        EXPECT_EQ(BabyFields(*ava).m_stateValue4, 0) << c.name;
        ava->m_heardConcept = -1;
    }
}

TEST_F(BookReadingTest, AWordHeardOnceAnsweredOrAtASpriteThatIsNoBookIsIgnored)
{
    Reader* ava = MakeReader();
    Knows(*ava, m_BlockWord, 30);
    PageBook* book = BookAt(XPoint(330, 250));
    book->m_Concepts = {cBlock};
    book->m_Reaction.m_Repeat = 2;
    Read(*ava, book);
    Step(*ava);
    BabyFields(*ava).m_stateFlag2 = true;
    ava->m_Pushed.clear();
    HearNow(*ava, cBlockPhrase, cBlock);
    Step(*ava);
    EXPECT_EQ(Pushed(*ava, cCountAction), 0);
    EXPECT_EQ(Strength(*ava, m_BlockWord), 30);

    // A toy read as a book: page 0, no answer, and the looks aside go to
    // either side of it.
    Reader* ben = MakeReader(XPoint(320, 300), 301);
    Knows(*ben, m_BlockWord, 30);
    WordToy* toy = ToyAt(XPoint(200, 250), cBlock);
    Read(*ben, toy);
    EXPECT_EQ(BabyFields(*ben).m_stateValue2, 0);
    ben->m_Pushed.clear();
    HearNow(*ben, cBlockPhrase, cBlock);
    Step(*ben);
    EXPECT_FALSE(BabyFields(*ben).m_stateFlag2);
    EXPECT_EQ(Strength(*ben, m_BlockWord), 30);
    ben->m_heardConcept = -1;
    std::set<int> lookedAt;
    for (int i = 0; i < 40; ++i) {
        BabyFields(*ben).m_stateFlag3 = true;
        Step(*ben);
        if (BabyFields(*ben).m_stateValue1 != 2)
            lookedAt.insert(ben->m_utilSprite3->GetDrawPoint().x);
    }
    EXPECT_EQ(lookedAt, (std::set<int>{150, 250}));
}

TEST_F(BookReadingTest, TheNumbersBookCountsToThePageOpen)
{
    NumbersBook* book = BookAt<NumbersBook>(XPoint(330, 250));
    for (const int page : {0, 1, 3, 5, 6}) {
        book->SetCurrentPageNumber(page);
        zqvector<WordConceptIndex> concepts;
        concepts.Append(cBlock);
        book->GetCurrentPageConcepts(concepts);
        PictureBookReaction reaction;
        book->GetCurrentPagePictureBookReaction(reaction);
        const bool open = page >= 1 && page <= 5;
        ASSERT_EQ(concepts.GetSize(), open ? 2 : 1) << page;
        if (open) {
            EXPECT_EQ(concepts[1], eWordConceptIndex_one + page - 1) << page;
        }
        EXPECT_EQ(reaction.m_Repeat, open ? page : -1) << page;
        EXPECT_EQ(reaction.m_Concept, eWordConcept_None) << page;
    }
    Reader* ava = MakeReader();
    book->SetCurrentPageNumber(3);
    Read(*ava, book);
    EXPECT_EQ(BabyFields(*ava).m_stateValue2, 3);
    Step(*ava);
    ava->m_Pushed.clear();
    HearNow(*ava, cThreePhrase, cThree);
    Step(*ava);
    EXPECT_EQ(Pushed(*ava, cCountAction), 3);
}

TEST_F(BookReadingTest, APageWordIsSaidUnaskedOnlyWhenTheBabyIsSureOfIt)
{
    struct Case {
        const char* name;
        int strength; // -1: the baby never learned the word
        bool says;
    };
    for (const Case& c : {Case{"unknown", -1, false}, Case{"unsure", 40, false}, Case{"sure", 60, true}}) {
        Reader* ava = MakeReader();
        if (c.strength >= 0) {
            Knows(*ava, m_BlockWord, c.strength);
            Knows(*ava, m_BlockWord2, 10);
        }
        PageBook* book = BookAt(XPoint(330, 250));
        book->m_Concepts = {cBlock};
        book->m_Reaction.m_Concept = cBlock;
        // Always a try at talking, never a babble instead, never done.
        ava->m_Chances = {{3, true}, {2, true}, {50, false}, {25, false}};
        Read(*ava, book);
        for (int i = 0; i < 40; ++i) {
            ava->m_CurrentVocalization.Clear();
            Step(*ava);
        }
        EXPECT_EQ(ConceptRequests(*ava, cBlock) > 0, c.says) << c.name;
        // One a frame from the 14th frame on the page (the entry frame is
        // the first).
        const auto& requests = ava->GetVocalizationRequests();
        if (c.says) {
            EXPECT_EQ(static_cast<int>(requests.size()), 41 - 13) << c.name;
        }
    }
}

TEST_F(BookReadingTest, ANewPageRestartsItsClockAndTheBookEndsAfterAWhileWithoutWords)
{
    // Facing into the room beside the book, so the plan keeps it reading.
    Reader* ava = MakeReader(XPoint(250, 200));
    PageBook* book = BookAt(XPoint(300, 230), XPoint(5, 5));
    Turn(*ava, 100);
    ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PictureBook, 99, book, g_EmptySprite, 1, -1, -1));
    ASSERT_EQ(ava->GetCurState(), eBabyState_PictureBook);
    BabyFields fields(*ava);
    Frames(3);
    book->SetCurrentPageNumber(book->GetCurrentPageNumber() + 1);
    Frames(1);
    EXPECT_EQ(fields.m_stateValue2, 2);
    EXPECT_EQ(fields.m_stateValue3, 0);
    // A word heard lately keeps the baby at the book however long the page.
    fields.m_stateValue3 = 300;
    for (int i = 0; i < 100; ++i) {
        fields.m_stateValue4 = 0;
        Frames(1);
    }
    EXPECT_EQ(ava->GetCurState(), eBabyState_PictureBook);
    EXPECT_EQ(Active(*ava).m_Index, eBabyGoal_PictureBook);
    // Quiet for 30 seconds: the reading step succeeds and the book's goal
    // is over.
    fields.m_stateValue4 = 500;
    EXPECT_TRUE(FramesUntil([&] { return Active(*ava).m_Index != eBabyGoal_PictureBook; }, 600));
}

TEST_F(BookReadingTest, NoActionIsChosenTwiceInOneFrame)
{
    InstallReadingActions();
    Reader* ava = MakeReader();
    PageBook* book = BookAt(XPoint(330, 250));
    Read(*ava, book);
    int chosen = 0;
    for (int frame = 0; frame < 150; ++frame) {
        ava->m_Pushed.clear();
        Step(*ava);
        ava->Dispatch(false, false);
        const int now = Pushed(*ava, cReadAction) + Pushed(*ava, cPointAction);
        EXPECT_LE(now, 1) << frame;
        chosen += now;
    }
    EXPECT_GT(chosen, 0);
}

} // namespace
} // namespace behaviourtest
