// The emotion manager: order and unique ids, merging, the top-priority and
// only-if-first rules, a full list, deletion, decay and dispatch, and the
// watch-window lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Characters/EmotionManager.h"
#include "Foundation/CShlGlobals.h"
#include "MindFixture.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Dialog.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace {

using mindtest::MindItem;

// A character that names its emotions "E<id>" (none for id 13), logs
// dispatches, and may have a watch window.
class FeelingCharacter : public CharacterSprite {
public:
    // Differs on purpose from the class id 12 that the watch-window test puts in the load info, so
    // that test shows which of the two the title prints.
    int16_t GetClassID() const override { return 3; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    // Logs the unique id, not the emotion id, so the update test can tell which stored token was
    // dispatched and in what order.
    void DispatchEmotions(EmotionToken& emotion) override { m_Dispatched.push_back(emotion.m_UniqueID); }
    const char* GetEmotionStringName(int id) override
    {
        if (id == 13)
            return nullptr;
        // The text lives in a member because the caller gets a bare pointer. The next call
        // overwrites it, so a name must be used before another is asked for.
        m_Name = "E" + std::to_string(id);
        return m_Name.c_str();
    }
    // Stores a plain pointer and takes no ownership. The test must pass nullptr before its window
    // goes out of scope, as the owner outlives it.
    void OpenWatchWindow(WatchWindow* window) { m_EmotionWatchWindow = window; }

    zqvector<XBrain> m_Brains;
    std::vector<int> m_Dispatched;
    std::string m_Name;
};

// Puts id and priority first because nearly every test sets just those; the token's constructor
// wants subject and object before priority. Two calls that rely on the defaults differ only in id
// and priority, which matters wherever a merge is expected or must be avoided.
EmotionToken Feeling(int id, int priority, ZuraSprite* subject = nullptr, ZuraSprite* object = nullptr,
    int strength = 10, int duration = 140, int decay = 1, bool onlyIfFirst = false)
{
    return EmotionToken(id, subject, object, priority, strength, duration, decay, onlyIfFirst);
}

class EmotionTest : public ::testing::Test {
protected:
    // Binds the manager to its owner and starts the unique ids at 1, which the literal ids in the
    // tests depend on.
    void SetUp() override { m_Manager.InitEmotions(&m_Owner); }

    // (emotion id, unique id) of the stored emotions, in slot order.
    std::vector<std::pair<int, int>> List() const
    {
        std::vector<std::pair<int, int>> list;
        for (int i = 0; i < m_Manager.GetEmotionCount(); ++i)
            list.emplace_back(m_Manager.GetEmotion(i).m_Index, m_Manager.GetEmotion(i).m_UniqueID);
        return list;
    }

    FeelingCharacter m_Owner;
    EmotionManager m_Manager;
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(EmotionTest, PriorityOrderNewerFirstAmongEqualsAndIdsInStoringOrder)
{
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(1, 75)), 1);
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(2, 50)), 2);
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(3, 75)), 3);
    // Emotion 3 ties with emotion 1 at 75 and goes in front of it; emotion 2 at 50 stays last
    // although it was stored before 3.
    EXPECT_EQ(List(), (Pairs{{3, 3}, {1, 1}, {2, 2}}));
    EXPECT_EQ(m_Manager.GetCurrentEmotion().m_Index, 3);
    EXPECT_EQ(m_Manager.GetCurrentMood(), MoodToken(10, 0));
    m_Manager.SetCurrentMood(MoodToken(-30, 1));
    EXPECT_EQ(m_Manager.GetCurrentMood(), MoodToken(-30, 1));

    // InitEmotions starts the ids again.
    m_Manager.InitEmotions(&m_Owner);
    // An empty list still has a current emotion to read: a blank token with index -1.
    EXPECT_EQ(m_Manager.GetCurrentEmotion().m_Index, -1);
    EXPECT_EQ(m_Manager.GetCurrentMood(), MoodToken(10, 0));
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(4, 50)), 1);
}

TEST_F(EmotionTest, AMergeRaisesOnlyTheLargerValuesAndKeepsTheId)
{
    MindItem toy(40);
    m_Manager.AddEmotion(Feeling(5, 50, &toy, nullptr, 60, 100));
    // Same priority but newer, so it takes slot 0 and pushes emotion 5 to slot 1, where the test
    // then looks for it.
    m_Manager.AddEmotion(Feeling(6, 50));
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(5, 50, &toy, nullptr, 20, 300)), 1);
    // A reference into the slot, not a copy, so it also shows the second merge, which leaves the
    // token in place. The additions further down shift the slots, so it is not read after them.
    const EmotionToken& stored = m_Manager.GetEmotion(1);
    EXPECT_EQ(stored.m_Strength, 60);
    EXPECT_EQ(stored.m_Duration, 300);
    // Strength and duration are compared separately: 60/100 merged with 20/300 gave 60/300, and
    // merging 90/10 into that gives 90/300.
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(5, 50, &toy, nullptr, 90, 10)), 1);
    EXPECT_EQ(stored.m_Strength, 90);
    EXPECT_EQ(stored.m_Duration, 300);
    // Another object, priority, decay kind or flag is another emotion.
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(5, 50, &toy, &toy)), 3);
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(5, 50, &toy, nullptr, 10, 140, 2)), 4);
    EXPECT_EQ(m_Manager.GetEmotionCount(), 4);
    // Equality leaves the unique id out.
    EmotionToken copy = m_Manager.GetEmotion(0);
    EXPECT_EQ(copy.m_UniqueID, m_Manager.GetEmotion(0).m_UniqueID);
    copy.m_UniqueID = 99;
    EXPECT_TRUE(copy == m_Manager.GetEmotion(0));
    copy.Clear();
    EXPECT_TRUE(copy == EmotionToken());
    // Needs its own check, since the comparison above would pass with any unique id.
    EXPECT_EQ(copy.m_UniqueID, -1);
}

TEST_F(EmotionTest, TopPriorityAndOnlyIfFirstRules)
{
    // Once an emotion of priority 100 is on top, the following additions return -1. The identical
    // one is refused too, so this rule comes before merging.
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(1, 100)), 1);
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(1, 100)), -1); // even an identical one
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(2, 100)), -1);
    // Only-if-first below a higher priority: refused.
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(3, 75, nullptr, nullptr, 10, 140, 1, true)), -1);
    EXPECT_EQ(List(), (Pairs{{1, 1}}));

    m_Manager.InitEmotions(&m_Owner);
    m_Manager.AddEmotion(Feeling(1, 50));
    // Only-if-first at the top pushes the former top down.
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(2, 75, nullptr, nullptr, 10, 140, 1, true)), 2);
    EXPECT_EQ(List(), (Pairs{{2, 2}, {1, 1}}));
    // An only-if-first top emotion is replaced, not pushed down.
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(3, 75)), 3);
    // Emotion 2 was on top with its only-if-first flag set, so emotion 3 of equal priority takes
    // its place. Without the flag the list would have kept all three.
    EXPECT_EQ(List(), (Pairs{{3, 3}, {1, 1}}));
}

TEST_F(EmotionTest, TheThirtyFirstIsRefusedWithTheWarningUnlessItMerges)
{
    // Static, so the hook's lambda can reach it without a capture and still convert to a plain
    // function pointer. It outlives the test, hence the clear before use.
    static std::vector<std::string> printed;
    printed.clear();
    SetDsPrintHookForTesting([](const char* text) { printed.emplace_back(text); });
    for (int i = 0; i < EmotionManager::cMaxEmotions; ++i)
        EXPECT_EQ(m_Manager.AddEmotion(Feeling(100 + i, 50)), i + 1);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(7, 50)), -1);
    // A null name is printed as empty text, which leaves the space before the comma in the second
    // warning.
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(13, 50)), -1); // no name
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "## WARNING: Cannot add emotion E7, list is full!!");
    EXPECT_EQ(printed[1], "## WARNING: Cannot add emotion , list is full!!");
    // Matches the first stored emotion in all but duration, so it merges and returns that one's id
    // 1. Merging needs no free slot.
    EXPECT_EQ(m_Manager.AddEmotion(Feeling(100, 50, nullptr, nullptr, 10, 500)), 1);
    EXPECT_EQ(m_Manager.GetEmotionCount(), EmotionManager::cMaxEmotions);
    // The hook is global; left in place, it would go on collecting the output of later tests.
    SetDsPrintHookForTesting(nullptr);
}

TEST_F(EmotionTest, DeletionBySlotIdAndSprite)
{
    MindItem toy(40), ball(41);
    m_Manager.AddEmotion(Feeling(1, 50, &toy));
    m_Manager.AddEmotion(Feeling(2, 50, &ball, &toy));
    m_Manager.AddEmotion(Feeling(3, 50, &ball));
    m_Manager.AddEmotion(Feeling(4, 50));
    // The slots hold 4, 3, 2, 1 here, newest first. Removing slot 0 moves the others up by one and
    // leaves a blank token at the end.
    m_Manager.DeleteEmotion(0);
    EXPECT_EQ(List(), (Pairs{{3, 3}, {2, 2}, {1, 1}}));
    EXPECT_EQ(m_Manager.GetEmotion(EmotionManager::cMaxEmotions - 1).m_UniqueID, -1);
    // Blank slots carry the unique id -1, so a delete by -1 must not match one of them; 42 was
    // never given out.
    m_Manager.DeleteEmotionByID(-1);
    m_Manager.DeleteEmotionByID(42);
    EXPECT_EQ(List(), (Pairs{{3, 3}, {2, 2}, {1, 1}}));
    // The strength comes first and the unique id second. Values of 101 and -1 are ignored rather
    // than clamped, while 100 is still accepted.
    m_Manager.SetEmotionStrengthByID(101, 2);
    m_Manager.SetEmotionStrengthByID(-1, 2);
    EXPECT_EQ(m_Manager.GetEmotion(1).m_Strength, 10);
    m_Manager.SetEmotionStrengthByID(100, 2);
    EXPECT_EQ(m_Manager.GetEmotion(1).m_Strength, 100);
    // The toy is the subject of emotion 1 and the object of emotion 2, so both go. They sit in
    // neighbouring slots, which shows that removing one does not hide the next.
    m_Manager.DeleteAllEmotionsWithSprite(&toy);
    EXPECT_EQ(List(), (Pairs{{3, 3}}));
    m_Manager.DeleteEmotionByID(3);
    EXPECT_EQ(m_Manager.GetEmotionCount(), 0);
}

TEST_F(EmotionTest, UpdateDeletesWithoutDispatchAndSkipsTheEmotionThatMovedUp)
{
    m_Manager.AddEmotion(Feeling(1, 75, nullptr, nullptr, 10, 1, 1));  // counts down to 0
    m_Manager.AddEmotion(Feeling(2, 75, nullptr, nullptr, 10, 0, 2));  // lasting, duration 0
    m_Manager.AddEmotion(Feeling(3, 50, nullptr, nullptr, 10, 5, 1));
    m_Manager.AddEmotion(Feeling(4, 50, nullptr, nullptr, 10, 5, 2));
    // Slots: 2 (kind 2, 0), 1 (kind 1, 1), 4, 3.
    m_Manager.UpdateEmotions();
    // Slot 0 deleted; 1 moved up and was skipped; slot 1 (now 4) dispatched,
    // then 3.
    EXPECT_EQ(m_Owner.m_Dispatched, (std::vector<int>{4, 3}));
    EXPECT_EQ(List(), (Pairs{{1, 1}, {4, 4}, {3, 3}}));
    m_Manager.UpdateEmotions();
    EXPECT_EQ(m_Owner.m_Dispatched, (std::vector<int>{4, 3, 3}));
    // Emotion 1 still had duration 1 because the first update skipped it. Now it reaches 0 and is
    // deleted undispatched, and emotion 4 moves up and is skipped in turn.
    EXPECT_EQ(List(), (Pairs{{4, 4}, {3, 3}}));
    // Decay kind 2 does not count down, so emotion 4 keeps its 5; emotion 3 has kind 1 and went
    // from 5 to 4 to 3.
    EXPECT_EQ(m_Manager.GetEmotion(0).m_Duration, 5);
    EXPECT_EQ(m_Manager.GetEmotion(1).m_Duration, 3);
}

TEST_F(EmotionTest, WatchWindowLinesWithAndWithoutObject)
{
    NewGlobals(plat::ProgramModule());
    MindItem empty(1);
    empty.SetSName("Empty");
    g_EmptySprite = &empty;
    // On the heap, because the test destroys it while two stored emotions still refer to it.
    auto* toy = new MindItem(40);
    toy->SetSName("Ball");
    m_Owner.SetSName("Tibby");
    m_Owner.GetLoadInfo().itsClassID = 12;
    WatchWindow window;
    window.InitWatchWindow(1, -1);
    ASSERT_NE(window.m_hWnd, nullptr);
    m_Owner.OpenWatchWindow(&window);

    m_Manager.AddEmotion(Feeling(7, 50, toy, &empty, 10, 28));
    m_Manager.AddEmotion(Feeling(8, 75, &empty, toy, 10, 14));
    const auto line = [&](int i) { return plat::GetDialogItemText(window.m_hWnd, WatchWindow::cFirstLineItem + i); };
    EXPECT_EQ(line(0), "EMOTIONS of Tibby (12)");
    // The fields are slot, unique id, name, duration, subject and object. Emotion 8 was added
    // second but has priority 75, so it is in slot 0.
    EXPECT_EQ(line(1), "0 (2): E8 of 14 of Empty with Ball");
    EXPECT_EQ(line(2), "1 (1): E7 of 28 of Ball");
    // An unused line is overwritten with 41 spaces, not with an empty string.
    EXPECT_EQ(line(3), std::string(41, ' '));
    // A destroyed sprite is written as the empty sprite.
    delete toy;
    m_Manager.DoEmotionsWatchWindow();
    // The destroyed object still gets its "with" part, unlike emotion 7, whose object is the empty
    // sprite itself and is left out.
    EXPECT_EQ(line(1), "0 (2): E8 of 14 of Empty with Empty");
    EXPECT_EQ(line(2), "1 (1): E7 of 28 of Empty");
    // Window and empty sprite are locals that die before the fixture's owner and manager, so both
    // pointers are dropped here.
    m_Owner.OpenWatchWindow(nullptr);
    g_EmptySprite = nullptr;
}

} // namespace
