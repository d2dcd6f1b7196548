// Film strip playback: group lookups, queueing groups forwards and
// backwards, the playback step with its repeat rate and the rectangle kept
// in step with the frames, random choices, and the limits of the queue.

#include <set>
#include <vector>

#include "FilmstripTestSupport.h"
#include "Platform/System/Random.h"
#include "Script/Stack.h"

namespace {

namespace fmt = filmstrip_format;

// Frame i has bounds (i, 2i, 10 + 2i, 5 + 3i): every frame differs in
// place and size. Groups: "Idle" 0-2, frames 3-9 in no group, "Walk" 10-14,
// and "Last" at 15, after which no frame ends a group.
XRect BoundsOf(int i)
{
    // Frame i is 10 + i wide and 5 + i high. Frame 4, for example, is (4, 8, 18, 17), which is 14
    // by 9.
    return XRect(i, 2 * i, 10 + 2 * i, 5 + 3 * i);
}

filmstrip_tool::Strip PlayStrip()
{
    filmstrip_tool::Strip s;
    s.canvasWidth = 128;
    s.canvasHeight = 128;
    for (int i = 0; i < 16; ++i)
        s.frames.push_back(MakeFrame(BoundsOf(i), [i](int, int) { return uint8_t(20 + i); }));
    // Only the first frame carries the name and the begin flag, and only the last the end flag. A
    // negative last leaves the group open, as for "Last".
    const auto group = [&](int first, const char* name, int last) {
        s.frames[size_t(first)].comment = name;
        s.frames[size_t(first)].flags |= fmt::cFlagBeginsGroup;
        if (last >= 0)
            s.frames[size_t(last)].flags |= fmt::cFlagEndsGroup;
    };
    group(0, "Idle", 2);
    group(10, "Walk", 14);
    group(15, "Last", -1);
    return s;
}

class FilmstripPlaybackTest : public FilmstripTest {
protected:
    void SetUp() override
    {
        FilmstripTest::SetUp();
        WriteStrip("Art/Play/Play.flm", PlayStrip());
        strip = std::make_unique<Filmstrip>();
        strip->LoadFilmstrip("\\Art\\Play\\Play.flm");
    }

    // The strip goes before the base class cleans up, so that its hold on the cached header is
    // gone by then.
    void TearDown() override
    {
        strip.reset();
        FilmstripTest::TearDown();
    }

    // The frames shown by Update until the queue runs dry.
    std::vector<int> PlayAll(XRect& r)
    {
        std::vector<int> shown;
        while (strip->Update(r))
            shown.push_back(strip->GetCurIndex());
        return shown;
    }

    std::unique_ptr<Filmstrip> strip;
};

TEST_F(FilmstripPlaybackTest, GroupsAreFoundByNameIgnoringCase)
{
    EXPECT_EQ(strip->GetCommentIndex("WALK"), 10);
    EXPECT_EQ(strip->GetCommentIndex("idle"), 0);
    EXPECT_EQ(strip->GetCommentIndex("Wal"), -1);
    char comment[16];
    EXPECT_TRUE(strip->GetComment(10, comment));
    EXPECT_STREQ(comment, "Walk");
    // Frame 11 belongs to "Walk", but the name is stored at the first frame only. On failure the
    // buffer becomes an empty string, so the old text does not linger.
    EXPECT_FALSE(strip->GetComment(11, comment));
    EXPECT_STREQ(comment, "");
    EXPECT_EQ(strip->GetBounds("walk"), BoundsOf(10));
    EXPECT_EQ(strip->GetBounds("nowhere"), BoundsOf(0)) << "an unknown name reads frame 0";
}

TEST_F(FilmstripPlaybackTest, GroupCountsRunToTheFrameThatEndsTheGroup)
{
    EXPECT_EQ(strip->GetCommentCount(10), 5);
    EXPECT_EQ(strip->GetCommentCount("Walk"), 5);
    EXPECT_EQ(strip->GetCommentCount(14), 1) << "the last frame of a group";
    EXPECT_EQ(strip->GetCommentCount(15), 1) << "no frame after it ends a group";
    // Counting starts at the given frame, whether or not a group begins there: from 5 the next end
    // flag is at 14, which makes 10 frames.
    EXPECT_EQ(strip->GetCommentCount(5), 10);
    EXPECT_EQ(strip->GetCommentCount(-1), 0) << "no frame -1 to read";
    EXPECT_EQ(strip->GetCommentCount("nowhere"), 0);
}

TEST_F(FilmstripPlaybackTest, GroupsPlayForwardsAndBackwards)
{
    XRect r;
    strip->PushGroup(10, false);
    EXPECT_EQ(strip->GetCurIndex(), 10) << "the first frame queued becomes current";
    EXPECT_EQ(PlayAll(r), (std::vector<int>{10, 11, 12, 13, 14}));

    Filmstrip other;
    other.LoadFilmstrip("\\Art\\Play\\Play.flm");
    other.PushGroup("walk", true);
    EXPECT_EQ(other.GetCurIndex(), 14);
    std::vector<int> shown;
    while (other.Update(r))
        shown.push_back(other.GetCurIndex());
    EXPECT_EQ(shown, (std::vector<int>{14, 13, 12, 11, 10}));

    // Pushes append to what is queued; a current index is kept.
    strip->PushGroup("Idle", false);
    strip->PushFrame(7);
    strip->PushGroup("Idle", true);
    strip->PushGroup("nowhere", false);
    strip->PushFrame("nowhere");
    // The two unknown names queue nothing, and the index is still 14 from the playback above.
    EXPECT_EQ(strip->GetCurIndex(), 14);
    EXPECT_EQ(PlayAll(r), (std::vector<int>{0, 1, 2, 7, 2, 1, 0}));
}

TEST_F(FilmstripPlaybackTest, RepeatRateHoldsEachFrame)
{
    XRect r;
    strip->SetRepeatRate(2);
    for (int f : {3, 4, 5, 6})
        strip->PushFrame(f);
    std::vector<int> newFrameOnCall;
    // PushFrame, unlike PushGroup, leaves the index at -1, so frame 3 counts as new on the first
    // call. A rate of 2 holds a frame for two more calls, so each takes three: the frames change
    // on calls 1, 4, 7 and 10, and call 12 uses up the last.
    int last = strip->GetCurIndex();
    for (int call = 1; call <= 12; ++call) {
        ASSERT_TRUE(strip->Update(r)) << call;
        if (strip->GetCurIndex() != last)
            newFrameOnCall.push_back(call);
        last = strip->GetCurIndex();
    }
    EXPECT_EQ(newFrameOnCall, (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(last, 6);
    EXPECT_FALSE(strip->Update(r));
}

TEST_F(FilmstripPlaybackTest, RectangleFollowsTheFramesOnOneCanvas)
{
    // Unpositioned: the first frame is centred on the rectangle.
    XRect r(100, 100, 140, 120);
    strip->Reset(false);
    strip->PushGroup("Idle", false);
    ASSERT_TRUE(strip->Update(r));
    EXPECT_EQ(r, XRect(115, 108, 125, 113)) << "centre (5, 2) of bounds (0, 0, 10, 5) moved to (120, 110)";
    EXPECT_TRUE(strip->GetPositioned());

    // Positioned: each frame moves by the difference of the top-left corners
    // and takes its size, so the canvas stays where it is.
    const XPoint canvas(r.left - BoundsOf(0).left, r.top - BoundsOf(0).top);
    // The canvas origin is (115, 108) here, since frame 0 sits at (0, 0). Frame 1 with bounds (1,
    // 2, 12, 8) must therefore land on (116, 110, 127, 116).
    for (int f = 1; f <= 2; ++f) {
        ASSERT_TRUE(strip->Update(r));
        XRect expected = BoundsOf(f);
        expected.Offset(canvas);
        EXPECT_EQ(r, expected) << f;
    }
    char group[cFilmstripGroupNameSize];
    EXPECT_STREQ(strip->GetCurrentGroup(group), "Idle");

    // An empty queue leaves everything but the positioned flag.
    strip->Reset(false);
    // Reset(false) clears the positioned flag; the Update on the empty queue sets it again without
    // touching r or the index.
    const XRect before = r;
    EXPECT_FALSE(strip->Update(r));
    EXPECT_EQ(r, before);
    EXPECT_EQ(strip->GetCurIndex(), 2);
    EXPECT_TRUE(strip->GetPositioned());
}

TEST_F(FilmstripPlaybackTest, MoveFrameRectAndCornerOffsets)
{
    XRect r(50, 60, 55, 61);
    // The new frame is passed first, then the old. The corner moves by (4 - 1, 8 - 2) = (3, 6),
    // and the size becomes the 14 by 9 of frame 4; the 5 by 1 size of r is dropped.
    strip->MoveFrameRect(r, 4, 1);
    // Frame 1 (1, 2, 12, 8) to frame 4 (4, 8, 18, 17).
    EXPECT_EQ(r, XRect(53, 66, 67, 75));

    strip->JumpCut(12);  // bounds (12, 24, 34, 41); "Walk" starts at (10, 20, 30, 35)
    // Each offset is a corner of frame 12 minus the same corner of frame 10: bottom right is (34 -
    // 30, 41 - 35) = (4, 6). The corner value 9, which is none of the four named ones, is treated
    // as bottom right.
    const struct {
        EFilmStripOffsetType corner;
        XPoint expected;
    } cases[] = {
        {eFilmStripOffset_TopLeft, XPoint(2, 4)},
        {eFilmStripOffset_TopRight, XPoint(4, 4)},
        {eFilmStripOffset_BottomLeft, XPoint(2, 6)},
        {eFilmStripOffset_BottomRight, XPoint(4, 6)},
        {EFilmStripOffsetType(9), XPoint(4, 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strip->get_current_frame_offset_point(c.corner, "Walk"), c.expected) << int(c.corner);
    EXPECT_EQ(strip->get_current_frame_offset_point(eFilmStripOffset_TopLeft, "nowhere"), XPoint(12, 24))
        << "measured from frame 0";
}

TEST_F(FilmstripPlaybackTest, JumpCutEmptiesTheQueueAndKeepsTheRectangle)
{
    XRect r(0, 0, 10, 5);
    strip->PushGroup("Walk", false);
    strip->JumpCut("Idle");
    EXPECT_EQ(strip->GetCurIndex(), 0);
    EXPECT_TRUE(strip->GetDone());
    EXPECT_FALSE(strip->Update(r));
    EXPECT_EQ(r, XRect(0, 0, 10, 5));
    strip->JumpCut("nowhere");
    EXPECT_EQ(strip->GetCurIndex(), 0);

    // Loading keeps the current index and group; the queue starts empty.
    strip->PushGroup("Walk", false);
    strip->SetCurrentGroup("Walk");
    strip->LoadFilmstrip("\\Art\\Play\\Play.flm");
    EXPECT_TRUE(strip->GetDone());
    EXPECT_EQ(strip->GetCurIndex(), 0);
    char group[cFilmstripGroupNameSize];
    EXPECT_STREQ(strip->GetCurrentGroup(group), "Walk");
}

TEST_F(FilmstripPlaybackTest, RandomChoiceShowsOneFrameBetweenItsBounds)
{
    // A fixed seed repeats the same choices on every run, so the later check that five different
    // frames turned up does not depend on chance.
    plat::SeedRandom(99);
    std::set<int> seen;
    XRect r;
    for (int trial = 0; trial < 100; ++trial) {
        Stack* queue = strip->GetPlaybackStack();
        // The marker word and the two bounds after it are one entry: a single Update takes the
        // three words, and the queue is empty afterwards. Both bounds can be chosen, so 3 to 7
        // gives five frames.
        queue->Push(Stack::cRandomChoiceWord);
        queue->Push(3);
        queue->Push(7);
        ASSERT_TRUE(strip->Update(r));
        ASSERT_GE(strip->GetCurIndex(), 3);
        ASSERT_LE(strip->GetCurIndex(), 7);
        seen.insert(strip->GetCurIndex());
        ASSERT_TRUE(strip->GetDone());
        strip->Reset(true);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(FilmstripPlaybackTest, QueuedFramesOutsideTheStripShowTheNearestFrame)
{
    XRect r;
    strip->PushFrame(99);
    strip->PushFrame(-7);
    // The strip has frames 0 to 15, so 99 is shown as 15 and -7 as 0. A group at 40 is read as
    // starting at 15, where the count is 1, so it adds one frame.
    strip->PushGroup(40, false);
    ASSERT_TRUE(strip->Update(r));
    EXPECT_EQ(strip->GetCurIndex(), 15);
    ASSERT_TRUE(strip->Update(r));
    EXPECT_EQ(strip->GetCurIndex(), 0);
    ASSERT_TRUE(strip->Update(r));
    EXPECT_EQ(strip->GetCurIndex(), 15) << "a group pushed past the end is the last frame's";
    EXPECT_FALSE(strip->Update(r));
    // Counting from -1 gives 0 frames, so nothing is queued, unlike PushFrame(-7), which still
    // shows frame 0.
    strip->PushGroup(-1, false);
    EXPECT_TRUE(strip->GetDone());
}

TEST_F(FilmstripPlaybackTest, GroupThatDoesNotFitTheQueueIsRefused)
{
    Stack* queue = strip->GetPlaybackStack();
    // Fills 251 of the 256 words. "Walk" needs five, so it fits once; after that neither the group
    // nor a single frame gets in.
    for (int i = 0; i < cFilmstripQueueWords - 5; ++i)
        strip->PushFrame(3);
    strip->PushGroup("Walk", false);
    EXPECT_EQ(queue->StackRemaining(), cFilmstripQueueWords) << "five frames fit exactly";
    strip->PushGroup("Walk", false);
    strip->PushFrame(4);
    EXPECT_EQ(queue->StackRemaining(), cFilmstripQueueWords) << "nothing beyond the 256 words";

    // Consumed words make room again.
    XRect r;
    // Five steps use up five words and leave 251, so "Walk" fits again and the count returns to
    // 256.
    for (int i = 0; i < 5; ++i)
        strip->Update(r);
    strip->PushGroup("Walk", true);
    EXPECT_EQ(queue->StackRemaining(), cFilmstripQueueWords);
    EXPECT_EQ(queue->GetStackVal(queue->GetStackSize() - 1), 10) << "the group went in last, backwards";
}

TEST_F(FilmstripPlaybackTest, ScaledRectangleKeepsTheFrameProportions)
{
    Filmstrip s;
    s.LoadEmptyFilmstrip(XSize(100, 50));
    // The smaller of the two scales is used and the result is centred. For 300 by 100 the scales
    // are 3 and 2; 2 gives 200 by 100, with 50 left over on each side.
    EXPECT_EQ(s.GetScaledRect(XRect(0, 0, 100, 100), 0), XRect(0, 25, 100, 75));
    EXPECT_EQ(s.GetScaledRect(XRect(0, 0, 300, 100), 0), XRect(50, 0, 250, 100));
    EXPECT_EQ(s.GetScaledRect(XRect(0, 0, 300, 100)), XRect(50, 0, 250, 100)) << "current frame -1 reads frame 0";

    Filmstrip none;
    none.LoadEmptyFilmstrip(XSize(0, 4));
    EXPECT_EQ(none.GetScaledRect(XRect(0, 0, 10, 10), 0), XRect(5, 5, 5, 5)) << "no division by a zero size";
}

} // namespace
