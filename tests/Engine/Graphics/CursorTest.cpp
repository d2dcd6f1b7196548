// The animated pointer: sequence chains, the stored action, the rate, the
// override and the conditions under which the window's image changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Graphics/XCursor.h"
#include "Platform/Backend.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Input/Cursor.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Script/Stack.h"
#include "support/TestSandbox.h"

namespace {

// A 2 x 2 cursor image whose hot spot is (1, 0).
std::vector<uint8_t> TinyCursorImage()
{
    // Made at its full size and then given its header: growing a vector
    // with resize() draws a false overflow warning from GCC 12 at -O3.
    const uint8_t header[] = {'C', 'C', 'U', 'R', 1, 0, 2, 0, 2, 0, 1, 0, 0, 0, 0, 0};
    // Ties the literal header to the size the platform expects, because the copy below must fill
    // exactly the header and leave the pixels at 0xFF.
    static_assert(sizeof header == plat::kCursorHeaderSize);
    std::vector<uint8_t> bytes(plat::kCursorHeaderSize + 2 * 2 * 4, 0xFF);
    std::copy(std::begin(header), std::end(header), bytes.begin());
    return bytes;
}

// The words sequence s queues: its frames and its end type.
std::vector<int32_t> Words(CursorSequence s)
{
    // Entry 0 of a table row is not queued, so reading starts at entry 1 and stops before the -1
    // that ends the row. Sequence 8 gives 120, 121, 122, 123 and then its end type, 2.
    std::vector<int32_t> words;
    for (int i = 1; kCursorSequenceTable[s][i] != -1; ++i)
        words.push_back(kCursorSequenceTable[s][i]);
    return words;
}

// Joins the words with nothing between them, because a chain of sequences is queued as one
// unbroken run.
std::vector<int32_t> Concat(std::initializer_list<CursorSequence> sequences)
{
    std::vector<int32_t> all;
    for (CursorSequence s : sequences) {
        std::vector<int32_t> w = Words(s);
        all.insert(all.end(), w.begin(), w.end());
    }
    return all;
}

// Gives each test a cursor working on a headless backend, with images stored under
// cCursorResourceBase plus the type. Tests compare three views of the cursor: the queued words,
// the current type, and the image the backend really shows, which lags behind while changes are
// blocked.
class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the globals and the window are made, and kept so that tests can read
        // what was shown and count the calls.
        backend = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        // A data module holding an image for every type the table shows.
        plat::ResourcePackWriter writer;
        std::string error;
        for (int type = 0; type < cCursorNudgeCount; ++type) {
            if (type == 8)
                continue;   // type 8 has no image
            ASSERT_TRUE(writer.Add(plat::ResKey::Number(plat::rt::Cursor),
                                   plat::ResKey::Number(static_cast<uint32_t>(cCursorResourceBase + type)),
                                   TinyCursorImage(), error))
                << error;
        }
        std::vector<uint8_t> pack = writer.Build();
        // The pack starts at offset 0 of the file, and the trailer written after it records that
        // offset and the pack's size.
        std::vector<uint8_t> trailer = plat::MakePackTrailer(0, static_cast<uint32_t>(pack.size()));
        std::string path = (sandbox.Root() / "Cursors.rez").string();
        {
            // The inner block closes the stream, so the file is complete on disk before the module
            // is loaded from it.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
            out.write(reinterpret_cast<const char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
        }
        module = plat::LoadModuleAsData(path);
        ASSERT_NE(module, nullptr) << plat::LastModuleError();

        window = plat::CreateMainWindow("cursor", 640, 480);
        ASSERT_NE(window, nullptr);
        // Points the instance at the data module with the images. The lines below set up a state
        // in which image changes are allowed: the application active and the mouse inside the
        // window. All of it is in place before InitCursor runs.
        g_ShlGlobals->m_hInstance = module;
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
        g_ShlGlobals->m_appActive = true;
        g_ShlGlobals->m_mouseHistory[0] = XPoint(10, 10);
        cursor = new XCursor;
        ASSERT_EQ(cursor->InitCursor(), eErrNone);
    }

    void TearDown() override
    {
        // The cursor goes first, while window and module still exist, because its destructor sets
        // the arrow again. Deleting null is harmless, which the test that deletes the cursor
        // itself relies on.
        delete cursor;
        plat::DestroyMainWindow(window);
        plat::ReleaseModule(module);
    }

    // The words waiting in the queue.
    std::vector<int32_t> Queued() const
    {
        std::vector<int32_t> words;
        // The next word to play is at the stack pointer and the last one just before the stack
        // size, so reading upwards gives playing order. Nothing is taken off the queue.
        Stack* stack = cursor->GetStack();
        for (int i = stack->GetStackPtr(); i < stack->GetStackSize(); ++i)
            words.push_back(stack->GetStackVal(i));
        return words;
    }

    // Runs frames until nothing is queued or left to repeat; the types
    // stepped to, in order.
    std::vector<int32_t> RunToEnd()
    {
        std::vector<int32_t> shown;
        // The limit ends the loop even if the repeats never run out. The comparison in the test
        // then fails instead of the run hanging.
        for (int frame = 0; frame < 2000; ++frame) {
            if (cursor->IsCursorStackEmpty() && cursor->GetRepeatCount() == 0)
                break;
            // Tested before Update, which may empty the queue. A frame that starts with an empty
            // queue while repeats are still due is not recorded as a step.
            bool step = !cursor->IsCursorStackEmpty();
            cursor->Update();
            if (step)
                shown.push_back(cursor->GetCurrentType());
        }
        return shown;
    }

    // The cursor type the platform shows now (-1 for none).
    int ShownType() const
    {
        plat::CursorFacts facts;
        if (!plat::GetCursorFacts(backend->ShownCursor(), facts))
            return -1;
        // A cursor with image data came from the pack, so its resource number is turned back into
        // a type. One without is a system cursor, such as the arrow, and is reported by its system
        // number.
        return facts.image != nullptr ? facts.resourceId - cCursorResourceBase : facts.systemId;
    }

    TestSandbox sandbox{"cursor"};
    plat::HeadlessBackend* backend = nullptr;
    plat::ModuleHandle module = nullptr;
    plat::WindowHandle window = nullptr;
    XCursor* cursor = nullptr;
};

TEST_F(CursorTest, InitRecordsEachSequencesEnds)
{
    // Lengths and end types are read from the sequence table during InitCursor. Sequence 12 leads
    // from 2 to 3, which the chain and repeat tests below build on, while 23 both starts and ends
    // at 8.
    EXPECT_EQ(cursor->GetSequenceLength(0), 7);
    EXPECT_EQ(cursor->GetSequenceLength(19), 25);
    EXPECT_EQ(cursor->GetSequenceStart(12), 2);
    EXPECT_EQ(cursor->GetSequenceEnd(12), 3);
    EXPECT_EQ(cursor->GetSequenceStart(23), 8);
    EXPECT_EQ(cursor->GetSequenceEnd(23), 8);
    EXPECT_EQ(cursor->GetRestingType(), 0);
    EXPECT_EQ(cursor->GetStack()->GetAllocatedCount(), cCursorStackSize);
}

// An empty list of sequences covers two cases, a target that cannot be reached and one that is
// already the resting type. Both leave the queue empty.
struct ChainCase {
    CursorType from;
    CursorType to;
    std::vector<CursorSequence> sequences;
};

TEST_F(CursorTest, TransitionQueuesTheFirstShortestChain)
{
    // The chain from 5 to 3 passes through two other types: sequence 1 leads to 0, sequence 8 on
    // to 2, and sequence 12 to 3.
    const ChainCase cases[] = {
        {0, 2, {8}},
        {5, 2, {1, 8}},
        {5, 3, {1, 8, 12}},
        {0, 8, {}},      // nothing leads to 8
        {6, 7, {5, 21}},
        {0, 0, {}},      // already resting there
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The jump puts the cursor at the start type without playing any frames and drops what the
        // previous case left in the queue.
        cursor->JumpCutToCursor(c.from, false);
        cursor->PushTransitionToNeutral(c.to);
        std::vector<int32_t> expected;
        for (CursorSequence s : c.sequences) {
            std::vector<int32_t> w = Words(s);
            expected.insert(expected.end(), w.begin(), w.end());
        }
        EXPECT_EQ(Queued(), expected);
        // The resting type becomes the target in every case, even for 8, where no words were
        // queued to get there.
        EXPECT_EQ(cursor->GetRestingType(), c.to);
    }
}

TEST_F(CursorTest, TransitionAfterFullResetJumpsStraightToTarget)
{
    cursor->PushTransitionToNeutral(2);
    // A reset with 0 empties the queue and also forgets the resting type. With no type to start
    // from there is no chain to look up, so the next transition shows its target at once instead
    // of queueing frames.
    cursor->ResetStack(0);
    EXPECT_EQ(cursor->GetRestingType(), cCursorNone);
    cursor->PushTransitionToNeutral(5);
    EXPECT_TRUE(cursor->IsCursorStackEmpty());
    EXPECT_EQ(cursor->GetCurrentType(), 5);
    EXPECT_EQ(ShownType(), 5);
}

TEST_F(CursorTest, RateStepsOnFirstThenEveryRateFrames)
{
    cursor->SetRate(3);
    cursor->PushTransitionToNeutral(2);   // 120, 121, 122, 123, 2
    std::vector<int> stepFrames;
    std::vector<int32_t> types;
    // With a rate of 3 the five words fall on frames 1, 4, 7, 10 and 13. Frame 16 would be the
    // next step, so running that far proves that nothing follows the last word.
    for (int frame = 1; frame <= 16; ++frame) {
        int before = cursor->GetStack()->GetStackPtr();
        cursor->Update();
        // A step takes one word off the queue, so a moved stack pointer tells a step from a frame
        // that only waits.
        if (cursor->GetStack()->GetStackPtr() != before) {
            stepFrames.push_back(frame);
            types.push_back(ShownType());
        }
    }
    EXPECT_EQ(stepFrames, (std::vector<int>{1, 4, 7, 10, 13}));
    EXPECT_EQ(types, Words(8));
}

TEST_F(CursorTest, StoredActionPlaysRepeatsTimesThenRests)
{
    // The cursor rests at 0 and sequence 10 starts at 2, so sequence 8 is queued first to lead
    // there. Only sequence 10 repeats; the way to it plays once.
    cursor->PushStoredAction(10, 3);
    EXPECT_EQ(RunToEnd(), Concat({8, 10, 10, 10}));
    EXPECT_EQ(cursor->GetRestingType(), 2);
    EXPECT_EQ(cursor->GetRepeatCount(), 0);
}

TEST_F(CursorTest, StoredActionWithNoOrOneRepeatPlaysOnce)
{
    // A count of 0 does not suppress the action: it plays once, just as a count of 1 does.
    for (int repeats : {0, 1}) {
        SCOPED_TRACE(repeats);
        cursor->JumpCutToCursor(2, false);
        cursor->PushStoredAction(14, repeats);   // 2 -> 3, then 14 at 3
        EXPECT_EQ(RunToEnd(), Concat({12, 14}));
    }
}

TEST_F(CursorTest, ResetWithNonZeroFinishesThePlayButStopsRepeats)
{
    cursor->JumpCutToCursor(2, false);
    cursor->PushStoredAction(10, 5);
    // The cursor already rests at 2, so no transition comes first and the four updates play the
    // first four words of sequence 10.
    for (int i = 0; i < 4; ++i)
        cursor->Update();
    cursor->ResetStack(1);
    std::vector<int32_t> rest = RunToEnd();
    std::vector<int32_t> w10 = Words(10);
    // The rest of the current play still runs, from its fifth word on, and the four plays that
    // were due after it are dropped.
    EXPECT_EQ(rest, std::vector<int32_t>(w10.begin() + 4, w10.end()));
    EXPECT_EQ(cursor->GetRestingType(), 2);
}

// A push while a stored action has repeats to come moves the queue's words
// to the front; the repeats still start at the stored sequence's first word.
TEST_F(CursorTest, PushDuringStoredActionKeepsRepeatsOnTheStoredWords)
{
    cursor->PushStoredAction(10, 3);
    std::vector<int32_t> shown;
    // Eight frames cover the five words of sequence 8 and the first three of sequence 10, so the
    // push below arrives in the middle of the first play.
    for (int i = 0; i < 8; ++i) {
        cursor->Update();
        shown.push_back(cursor->GetCurrentType());
    }
    cursor->Push(16);   // 0 -> 0 frames, queued after the stored sequence
    std::vector<int32_t> rest = RunToEnd();
    shown.insert(shown.end(), rest.begin(), rest.end());
    // A repeat replays everything from the stored sequence's first word to the end of the queue.
    // The pushed sequence 16 therefore follows each of the three plays of 10, not just the first.
    EXPECT_EQ(shown, Concat({8, 10, 16, 10, 16, 10, 16}));
}

TEST_F(CursorTest, PushDropsWordsBeyondTheQueuesRoom)
{
    cursor->JumpCutToCursor(2, false);
    // Offers twenty times as many words as the queue has places, so most of these pushes find no
    // room.
    for (int i = 0; i < cCursorStackSize; ++i)
        cursor->Push(11);   // 20 words each
    EXPECT_EQ(cursor->GetStack()->GetStackSize(), cCursorStackSize);
}

TEST_F(CursorTest, JumpCutWithForgetSetsTheImageAgain)
{
    cursor->JumpCutToCursor(3, false);
    // Counts the calls that reached the platform. Jumping to a type that is already shown makes
    // none, unless the second argument asks for the shown image to be forgotten first.
    int sets = backend->CursorSetCount();
    cursor->JumpCutToCursor(3, false);
    EXPECT_EQ(backend->CursorSetCount(), sets);
    cursor->JumpCutToCursor(3, true);
    EXPECT_EQ(backend->CursorSetCount(), sets + 1);
    EXPECT_EQ(ShownType(), 3);
}

TEST_F(CursorTest, OverrideFreezesTheImageUntilRestore)
{
    cursor->Override(cCursorWait);
    EXPECT_EQ(ShownType(), plat::idc::Wait);
    cursor->PushTransitionToNeutral(2);
    // The queue goes on playing behind the override: two updates step to 120 and then 121 while
    // the window keeps the wait cursor.
    cursor->Update();
    cursor->Update();
    EXPECT_EQ(cursor->GetCurrentType(), 121);
    EXPECT_EQ(ShownType(), plat::idc::Wait);
    // Restore shows the type the queue has reached by now, not the one that was shown when the
    // override began.
    cursor->Restore();
    EXPECT_EQ(ShownType(), 121);
    EXPECT_EQ(cursor->GetShownImage(), 121);
}

TEST_F(CursorTest, TypeWithoutImageLeavesTheShownImage)
{
    cursor->JumpCutToCursor(390, false);
    // Type 8 has no image in the pack. Both the recorded image and the one on the window stay at
    // 390, so the two still agree.
    cursor->ChangeCursorImage(8);
    EXPECT_EQ(cursor->GetShownImage(), 390);
    EXPECT_EQ(ShownType(), 390);
}

TEST_F(CursorTest, OffsetNudgesByTheShownImagesHotSpot)
{
    cursor->JumpCutToCursor(301, false);
    XPoint p(100, 100);
    // The point is changed in place, by 10 to the left and 19 down for type 301. The arrow leaves
    // it alone.
    cursor->OffsetPointALittle(p);
    EXPECT_EQ(p, XPoint(90, 119));
    cursor->JumpCutToCursor(cCursorArrow, false);
    p = XPoint(100, 100);
    cursor->OffsetPointALittle(p);
    EXPECT_EQ(p, XPoint(100, 100));
}

TEST_F(CursorTest, ImageChangesOnlyWhenTheWindowMayShowIt)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and change only
        // the globals passed to them.
        void (*set)(CShlGlobals&);
        bool shown;
    };
    // Inactivity blocks the change in window mode but not in mode 4. The mouse at x = 640 is the
    // first column outside the 640-wide rectangle, so this case also checks that the right edge is
    // exclusive.
    const Case cases[] = {
        {"inactive", [](CShlGlobals& s) { s.m_appActive = false; }, false},
        {"minimised", [](CShlGlobals& s) { s.m_minimized = true; }, false},
        {"inactive in mode 4", [](CShlGlobals& s) { s.m_appActive = false; s.m_shlMode = eShlModeOther; }, true},
        {"screen saver", [](CShlGlobals& s) { s.m_inScreenSaver = true; }, false},
        {"mouse outside", [](CShlGlobals& s) { s.m_mouseHistory[0] = XPoint(640, 10); }, false},
        {"ordinary", [](CShlGlobals&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly set arrow, which works only because the globals were put
        // back after the case before.
        cursor->JumpCutToCursor(cCursorArrow, true);
        c.set(*g_ShlGlobals);
        cursor->ChangeCursorImage(5);
        EXPECT_EQ(ShownType(), c.shown ? 5 : plat::idc::Arrow);
        EXPECT_EQ(cursor->GetShownImage(), c.shown ? 5 : cCursorArrow);
        g_ShlGlobals->m_appActive = true;
        g_ShlGlobals->m_minimized = false;
        g_ShlGlobals->m_inScreenSaver = false;
        g_ShlGlobals->m_shlMode = eShlModeWindow;
        g_ShlGlobals->m_mouseHistory[0] = XPoint(10, 10);
    }
}

TEST_F(CursorTest, MouseOutsideChangesOnlyTheClassCursor)
{
    // With the mouse outside, the class cursor takes the new image, but nothing is recorded as
    // shown and the stored handle stays null.
    g_ShlGlobals->m_mouseHistory[0] = XPoint(-1, 10);
    cursor->ChangeCursorImage(6);
    plat::CursorFacts facts;
    ASSERT_TRUE(plat::GetCursorFacts(plat::GetWindowClassCursor(window), facts));
    EXPECT_EQ(facts.resourceId, cCursorResourceBase + 6);
    EXPECT_EQ(cursor->GetShownImage(), cCursorNone);
    EXPECT_EQ(g_ShlGlobals->m_hCursor, nullptr);
}

TEST_F(CursorTest, ModeFourSetsThePointerWhereItIs)
{
    g_ShlGlobals->m_shlMode = eShlModeOther;
    backend->SetCursorPosition(33, 44);
    cursor->ChangeCursorImage(1);
    // In this mode an image change also sets the pointer position once. It is set to where it
    // already was, so the count goes up and the coordinates do not change.
    EXPECT_EQ(backend->PointerWarpCount(), 1);
    int32_t x = 0;
    int32_t y = 0;
    plat::GetPointerPosition(x, y);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
}

TEST_F(CursorTest, SetCursorPositionMovesFromTheClientOrigin)
{
    // Receives the screen position of the window's client origin, to which the requested point (5,
    // 7) is added.
    plat::Point origin;
    ASSERT_TRUE(plat::ClientToScreenPoint(window, origin));
    EXPECT_TRUE(cursor->SetCursorPosition(XPoint(5, 7)));
    int32_t x = 0;
    int32_t y = 0;
    plat::GetPointerPosition(x, y);
    EXPECT_EQ(x, origin.x + 5);
    EXPECT_EQ(y, origin.y + 7);
    // A successful move also releases the pointer's clipping, once.
    EXPECT_EQ(backend->PointerClipReleaseCount(), 1);
}

TEST_F(CursorTest, SetCursorPositionRefusedWhileNotFree)
{
    void (*blocks[])(CShlGlobals&) = {
        [](CShlGlobals& s) { s.m_appActive = false; },
        [](CShlGlobals& s) { s.m_interfaceActive = 1; },
        [](CShlGlobals& s) { s.m_minimized = true; },
    };
    // One condition is set at a time and undone before the next, which shows that each is enough
    // to refuse the move.
    for (auto block : blocks) {
        block(*g_ShlGlobals);
        EXPECT_FALSE(cursor->SetCursorPosition(XPoint(5, 7)));
        g_ShlGlobals->m_appActive = true;
        g_ShlGlobals->m_interfaceActive = 0;
        g_ShlGlobals->m_minimized = false;
    }
    // A refusal leaves the pointer alone: no move reached the platform in any of the three cases.
    EXPECT_EQ(backend->PointerWarpCount(), 0);
}

TEST_F(CursorTest, DestructionRestoresTheArrow)
{
    cursor->JumpCutToCursor(4, false);
    delete cursor;
    // Cleared so that TearDown does not delete the cursor a second time.
    cursor = nullptr;
    EXPECT_EQ(ShownType(), plat::idc::Arrow);
}

} // namespace
