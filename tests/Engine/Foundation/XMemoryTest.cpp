/*
 * Tests XMemory, a block of memory that can be locked, purged, copied, read like a file and loaded
 * from disk or from resources in modules. The tests run from plain allocation through copies and
 * file-style reads to loading, and end with the lookup across real fixture modules. The base
 * fixture records the number of live memory handles before each test and compares it afterwards,
 * so a block or library list that is not released fails the test that left it. Errors come back in
 * two ways, as a returned ErrorType or thrown with details in XApex, and tests that provoke the
 * thrown kind clear the state again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Foundation/zqvector.h"
#include "support/TestSandbox.h"
#include "Platform/Backend.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/System/Memory.h"

namespace fs = std::filesystem;

namespace {

// A library list over given handles that it neither loads nor frees: tags
// that let tests tell lists apart, or modules the test itself holds.
class FakeList : public XLibraryList {
public:
    // The tag is turned into a handle and only ever compared, so it need not refer to a real
    // module. Delegating to the other constructor also keeps s_Live from being raised twice.
    explicit FakeList(uintptr_t tag) : FakeList(reinterpret_cast<plat::ModuleHandle>(tag)) {}
    explicit FakeList(plat::ModuleHandle module)
    {
        // Only the first slot is filled. The second stays null and ends the list, the same form as
        // the null-ended array given to XFindNamedResource further down.
        m_Handles[0] = module;
        ++s_Live;
    }
    // Written out because a copy has to raise s_Live too; a default copy would not, and the count
    // would drop below the true number when the copy is destroyed.
    FakeList(const FakeList& other) : XLibraryList(other)
    {
        m_Handles[0] = other.m_Handles[0];
        ++s_Live;
    }
    ~FakeList() override { --s_Live; }
    const plat::ModuleHandle* GetInstanceList() const override { return m_Handles; }
    // The new list belongs to the caller. XMemory keeps such a clone, and the zero check in
    // TearDown shows that it deletes it.
    FakeList* Clone() const override { return new FakeList(*this); }

    // Lists constructed minus lists destroyed, shared by all tests in the program. It must be back
    // at 0 when a test ends.
    static inline int s_Live = 0;

private:
    plat::ModuleHandle m_Handles[2] = {};
};

// Returns 0 when the block has no list, so tests use tags other than 0.
uintptr_t FirstTag(const XMemory& block)
{
    const XLibraryList* list = block.GetLibraryList();
    return list != nullptr ? reinterpret_cast<uintptr_t>(list->GetInstanceList()[0]) : 0;
}

// Sees every allocation and release, as the figure engine's blocks do.
class CountingMemory : public XMemory {
public:
    using XMemory::XAllocate;
    // Declaring this override would hide the base class's other overloads, so the using line above
    // brings them back. The text overload counts here as well, since it reaches this virtual
    // function for the actual allocation.
    void XAllocate(int32_t newSize, uint32_t flags) override
    {
        ++allocations;
        XMemory::XAllocate(newSize, flags);
    }
    // Counts calls made while the object is whole. A release from the base destructor would not be
    // seen, because the derived part no longer exists by then.
    void FreeMyMemory() override
    {
        ++releases;
        XMemory::FreeMyMemory();
    }
    int allocations = 0;
    int releases = 0;
};

// Copies GetSize() bytes instead of stopping at a zero, so terminators and embedded zeros show up
// in comparisons. A purged block locks as null and gives "<purged>"; the unlock that follows then
// does nothing. A lock the caller already holds is left in place.
std::string Contents(XMemory& block)
{
    const char* p = static_cast<const char*>(block.XLock());
    std::string s = p != nullptr ? std::string(p, static_cast<size_t>(block.GetSize())) : std::string("<purged>");
    block.XUnlock();
    return s;
}

class XMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        fs::create_directories(folder / "Art");
        NewGlobals(plat::ProgramModule());
        XApex::theirError = eErrNone;
        // Taken last, so that handles created while setting up the globals are part of the
        // baseline.
        liveHandles = plat::LiveMemoryHandleCount();
    }
    // Runs after the test body, when its local blocks and lists are gone, but before the fixture's
    // own members are destroyed. A fixture that holds an XMemory member must therefore empty it
    // before calling this.
    void TearDown() override
    {
        EXPECT_EQ(plat::LiveMemoryHandleCount(), liveHandles) << "a block was not freed";
        EXPECT_EQ(FakeList::s_Live, 0) << "a library list was not deleted";
    }

    // Takes a path with backslashes starting at the program folder; NativePath turns it into one
    // the platform can open. Binary mode keeps CR and LF as given, and the temporary stream closes
    // at the end of the statement, so the file is complete on return. The folder must exist, and
    // SetUp creates just Art.
    void Write(const char* relative, const std::string& bytes)
    {
        std::ofstream(plat::NativePath(folder.string() + relative), std::ios::binary) << bytes;
    }

    // Must be declared before folder, which is initialised from it; members are built in order of
    // declaration.
    TestSandbox sandbox{"xmemory"};
    const fs::path folder = sandbox.Program();
    size_t liveHandles = 0;
};

// ---- allocation and locking ----

TEST_F(XMemoryTest, ZeroByteAllocationIsAllocatedWithSizeZero)
{
    XMemory block;
    EXPECT_FALSE(block.IsAllocated());
    // Size 0 still counts as a block, with an address to lock. Tests for "nothing there" must use
    // IsAllocated and not the size.
    block.XAllocate(0, 0);
    EXPECT_TRUE(block.IsAllocated());
    EXPECT_EQ(block.GetSize(), 0);
    EXPECT_NE(block.XLock(), nullptr);
    block.XUnlock();
}

TEST_F(XMemoryTest, TwoLocksNeedTwoUnlocks)
{
    XMemory block;
    EXPECT_EQ(block.XLock(), nullptr); // nothing to lock
    EXPECT_FALSE(block.IsLocked());

    block.XAllocate(8, XMemory::cZeroInit);
    void* first = block.XLock();
    ASSERT_NE(first, nullptr);
    // Further locks only raise a count, so the address stays the same, and the block is unlocked
    // when the last one is undone.
    EXPECT_EQ(block.XLock(), first);
    block.XUnlock();
    EXPECT_TRUE(block.IsLocked());
    EXPECT_EQ(block.GetDerefMemory(), first);
    block.XUnlock();
    EXPECT_FALSE(block.IsLocked());
    EXPECT_EQ(block.GetDerefMemory(), nullptr);
    block.XUnlock(); // a third does nothing
    EXPECT_FALSE(block.IsLocked());
    // The surplus unlock must not leave the count below zero, so a single lock still works
    // normally afterwards.
    EXPECT_EQ(block.XLock(), first);
    block.XUnlock();
}

TEST_F(XMemoryTest, CopyingOverloadsFillTheBlock)
{
    XMemory block;
    block.XAllocate("text", 0);
    // Four letters plus the terminator, which the text overload copies too. The expected string
    // names its length, 5, to include that zero.
    EXPECT_EQ(block.GetSize(), 5);
    EXPECT_EQ(Contents(block), std::string("text", 5));
    EXPECT_FALSE(block.IsLocked());

    const unsigned char bytes[3] = {1, 2, 3};
    // The cast selects the overload that copies raw bytes of a given length.
    block.XAllocate(static_cast<const void*>(bytes), 3, XMemory::cZeroInit);
    EXPECT_EQ(Contents(block), std::string("\1\2\3", 3));

    // Locks and also zeroes the block. Combining the three bytes with OR gives 0 only if each of
    // them is 0.
    auto* p = static_cast<unsigned char*>(block.XLockClear());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0] | p[1] | p[2], 0);
    block.XUnlock();
}

TEST_F(XMemoryTest, ExhaustedMemoryRaisesErrorOneWithTheSize)
{
    plat::SetMemoryLimitForTesting(64);
    XMemory block;
    // 16 bytes fit the limit of 64, and the 100 asked for next do not. The old block is released
    // before the new one is requested, so after the failure the object is empty and does not hold
    // its former contents.
    block.XAllocate(16, 0);
    try {
        block.XAllocate(100, 0);
        FAIL() << "no error raised";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrOutOfMemory);
        EXPECT_STREQ(XApex::theirErrorParamString1, "100");
    }
    EXPECT_FALSE(block.IsAllocated()); // the old block went first
    EXPECT_EQ(block.GetSize(), 0);

    try {
        // A negative size is refused with the same error as too large a one. FAIL returns from the
        // test and throws nothing, so the catch below cannot swallow it.
        block.XAllocate(-1, 0);
        FAIL() << "no error raised";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrOutOfMemory);
    }
    XApex::ClearError();
}

TEST_F(XMemoryTest, PurgedBlockLocksAsNullUntilReloaded)
{
    XMemory block;
    block.XAllocate("keep", XMemory::cPurgeable);
    // Returns the number of blocks discarded, here the one unlocked purgeable block.
    EXPECT_EQ(plat::PurgeUnlockedDiscardableBlocks(), 1);
    EXPECT_EQ(block.XLock(), nullptr);
    EXPECT_FALSE(block.IsLocked());
    EXPECT_TRUE(block.IsAllocated()); // the owner reloads it
    // Allocating again is all the owner needs to do: the object drops the purged block and takes a
    // fresh one that locks as usual.
    block.XAllocate("back", XMemory::cPurgeable);
    EXPECT_EQ(Contents(block), std::string("back", 5));
}

TEST_F(XMemoryTest, LockedOrNonPurgeableBlocksSurviveThePurge)
{
    XMemory locked;
    locked.XAllocate("held", XMemory::cPurgeable);
    ASSERT_NE(locked.XLock(), nullptr);

    XMemory marked(nullptr);
    FakeList list(0x10);
    // Set before the allocation, because changing the list releases the block a memory object
    // holds.
    marked.SetLibraryList(&list);
    marked.XAllocate("mine", XMemory::cPurgeable);
    // The results, true and then false, are the setting in force before each call, so a caller can
    // restore it. After the second call the block is purgeable again, and it is FreeLibraryList
    // that protects it from the purge below.
    EXPECT_TRUE(marked.MarkPurgable(false));
    EXPECT_FALSE(marked.MarkPurgable(true));
    marked.FreeLibraryList(); // makes it not purgeable for good
    EXPECT_EQ(marked.GetLibraryList(), nullptr);

    EXPECT_EQ(plat::PurgeUnlockedDiscardableBlocks(), 0);
    EXPECT_STREQ(static_cast<const char*>(locked.GetDerefMemory()), "held");
    EXPECT_EQ(Contents(marked), std::string("mine", 5));
    locked.XUnlock();
}

TEST_F(XMemoryTest, FreeMyMemoryReleasesEveryLock)
{
    XMemory block;
    block.XAllocate(4, 0);
    block.XLock();
    block.XLock();
    // Two locks are still open here. Freeing drops them along with the block, so no matching
    // unlocks are needed afterwards.
    block.FreeMyMemory();
    EXPECT_FALSE(block.IsAllocated());
    EXPECT_FALSE(block.IsLocked());
    EXPECT_EQ(block.GetDerefMemory(), nullptr);
    EXPECT_EQ(block.GetSize(), 0);
    block.Purge(); // nothing left: no effect
}

TEST_F(XMemoryTest, EveryAllocationAndReleaseGoesThroughTheVirtualOperations)
{
    Write("\\Art\\data.bin", "0123456789");
    CountingMemory block;
    ASSERT_EQ(block.XLoadFromFile("\\Art\\data.bin", "rb", 0, false), eErrNone);
    // An empty object has nothing to release, so the first load counts one allocation and no
    // release. From then on each new allocation first releases the old block: 2 and 1, then 3 and
    // 2.
    EXPECT_EQ(block.allocations, 1);
    EXPECT_EQ(block.releases, 0);
    ASSERT_EQ(block.XLoadFromFile("\\Art\\data.bin", "rb", 0, false), eErrNone);
    EXPECT_EQ(block.allocations, 2);
    EXPECT_EQ(block.releases, 1);
    block.XAllocate("x", 0);
    EXPECT_EQ(block.allocations, 3);
    EXPECT_EQ(block.releases, 2);
    // Testing for a file releases the current block but allocates nothing, so only the release
    // count goes up and the object ends empty.
    EXPECT_EQ(block.TestLoadFromFile("\\Art\\data.bin", "rb", 0), eErrNone);
    EXPECT_EQ(block.releases, 3);
    EXPECT_FALSE(block.IsAllocated());
}

TEST_F(XMemoryTest, ConstructionAdvancesTheStartUpGauge)
{
    g_ShlGlobals->m_gaugeActive = 1;
    g_ShlGlobals->m_gaugeExpected = 0;
    // The gauge is compared with its earlier value because other constructions may have moved it
    // already. Both constructors, with and without a list argument, must advance it by one.
    const int32_t before = g_ShlGlobals->m_gaugeCount;
    {
        XMemory a;
        XMemory b(nullptr);
    }
    EXPECT_EQ(g_ShlGlobals->m_gaugeCount, before + 2);
    g_ShlGlobals->m_gaugeActive = 0;
}

TEST_F(XMemoryTest, LibraryListIsClonedAndReplaced)
{
    FakeList list(0x20);
    {
        XMemory block(&list);
        ASSERT_NE(block.GetLibraryList(), nullptr);
        // The object holds its own clone, so the caller's list can go away. That is why the tag is
        // compared and not the address.
        EXPECT_NE(block.GetLibraryList(), &list);
        EXPECT_EQ(FirstTag(block), 0x20u);

        block.XAllocate(4, 0);
        FakeList other(0x30);
        block.SetLibraryList(&other);
        EXPECT_FALSE(block.IsAllocated());
        EXPECT_EQ(FirstTag(block), 0x30u);
        // Passes the object the very list it holds. If that were deleted before being cloned, the
        // clone would be made from freed memory; the tag has to remain 0x30.
        block.SetLibraryList(block.GetLibraryList()); // its own list
        EXPECT_EQ(FirstTag(block), 0x30u);
        block.SetLibraryList(nullptr);
        EXPECT_EQ(block.GetLibraryList(), nullptr);
    }
    // Just the local list is left; the local named other and all clones have been destroyed with
    // the inner scope.
    EXPECT_EQ(FakeList::s_Live, 1);
}

// ---- copies ----

TEST_F(XMemoryTest, VectorGrowingWhileABlockIsLockedKeepsItWhole)
{
    FakeList list(0x40);
    zqvector<XMemory> blocks;
    blocks.Append().SetLibraryList(&list);
    blocks[0].XAllocate("payload", XMemory::cPurgeable);
    auto* address = static_cast<char*>(blocks[0].XLock());
    ASSERT_NE(address, nullptr);
    // Moves the read position off 0, so the check for 3 below shows that it travels with the
    // object.
    blocks[0].fseek(3, 0);

    // Appending this often forces the vector to move its elements to larger storage while the
    // first block is locked. These blocks are not purgeable, so they do not affect the purge
    // counts.
    for (int i = 0; i < 40; ++i)
        blocks.Append().XAllocate(16, 0);
    ASSERT_GT(blocks.GetCapacity(), 1);

    // Fetched anew, since a reference taken before the growth could point into the old storage.
    XMemory& moved = blocks[0];
    EXPECT_TRUE(moved.IsLocked());
    EXPECT_EQ(moved.GetDerefMemory(), address);
    EXPECT_EQ(moved.GetSize(), 8);
    EXPECT_EQ(moved.ftell(), 3);
    EXPECT_EQ(FirstTag(moved), 0x40u);
    EXPECT_STREQ(address, "payload");
    // Still locked as far as the platform is concerned.
    plat::PurgeUnlockedDiscardableBlocks();
    EXPECT_STREQ(address, "payload");

    moved.XUnlock();
    EXPECT_FALSE(moved.IsLocked());
    // A count of 1 shows that a single unlock was enough. Had the move left an additional platform
    // lock behind, the block would have survived this purge.
    EXPECT_EQ(plat::PurgeUnlockedDiscardableBlocks(), 1);
    EXPECT_EQ(moved.XLock(), nullptr);
}

TEST_F(XMemoryTest, CopyBesideItsSourceSharesTheBytesAndOutlivesIt)
{
    FakeList list(0x50);
    auto* source = new XMemory(&list);
    source->XAllocate("abc", 0);
    char* p = static_cast<char*>(source->XLock());

    XMemory copy(*source);
    // The source was locked when copied, so the copy begins locked at the same address, although
    // its library list is a separate clone.
    EXPECT_TRUE(copy.IsLocked());
    EXPECT_EQ(copy.GetDerefMemory(), p);
    EXPECT_EQ(FirstTag(copy), 0x50u);
    EXPECT_NE(copy.GetLibraryList(), source->GetLibraryList());

    // Each holds its own lock.
    copy.XUnlock();
    EXPECT_FALSE(copy.IsLocked());
    EXPECT_TRUE(source->IsLocked());

    p[0] = 'X';
    // Deletes the source while it is still locked. The bytes must live on for the copy, including
    // the "X" written through the source's pointer, so the last holder is the one that frees them.
    delete source;
    EXPECT_EQ(Contents(copy), std::string("Xbc", 4));
}

TEST_F(XMemoryTest, AssignmentReleasesTheOldBlockAndTakesTheNew)
{
    XMemory source;
    source.XAllocate("new", 0);
    CountingMemory target;
    target.XAllocate("old", 0);

    // Assigning through the base reference runs XMemory's own operator. The release it makes is
    // still counted, because it goes through the virtual FreeMyMemory.
    XMemory& base = target;
    base = source;
    EXPECT_EQ(target.releases, 1);
    EXPECT_EQ(Contents(target), std::string("new", 4));
    XMemory& same = target;
    // Assigns the object to itself through a second name. Releasing the old block without care
    // would lose the contents that are about to be taken over.
    base = same;
    EXPECT_EQ(Contents(target), std::string("new", 4));

    // Reloading one copy leaves the other's contents alone.
    source.XAllocate("other", 0);
    EXPECT_EQ(Contents(target), std::string("new", 4));

    XMemory empty;
    base = empty;
    EXPECT_FALSE(target.IsAllocated());
}

// ---- reading the block as a file ----

class XMemoryReadTest : public XMemoryTest {
protected:
    void TearDown() override
    {
        // The block is a fixture member and outlives TearDown, so without this the handle count in
        // the base class would report it as not freed.
        block.Purge();
        XMemoryTest::TearDown();
    }
    void Fill(const std::string& bytes)
    {
        // The length comes from the string object, so texts with zero bytes inside are stored in
        // full, and no terminator is added.
        block.XAllocate(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
    }
    XMemory block;
};

TEST_F(XMemoryReadTest, FreadCopiesWholeElementsUpToTheEnd)
{
    Fill("0123456789");
    char buffer[16] = {};
    // Asks for 3 times 4, that is 12 bytes, of which 10 exist. The result counts whole elements,
    // 10 / 4 = 2, while the position moves by all 10 bytes.
    EXPECT_EQ(block.fread(buffer, 4, 3), 2u); // 10 bytes copied: two whole elements
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(block.ftell(), 10);
    EXPECT_FALSE(block.IsLocked()); // locked for the call only

    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(block.fread(buffer, 1, 4), 0u);
    EXPECT_EQ(buffer[0], '#');

    block.rewind();
    // A zero size or count returns 0 without dividing by the size and without moving the position.
    EXPECT_EQ(block.fread(buffer, 0, 4), 0u);
    EXPECT_EQ(block.fread(buffer, 3, 0), 0u);
    EXPECT_EQ(block.ftell(), 0);
}

TEST_F(XMemoryReadTest, SeekOriginsAndPositionsOutsideTheBlock)
{
    Fill("0123456789");
    char buffer[8];
    struct Case {
        int32_t start;
        int32_t offset;
        int origin;
        int32_t expected;
    } cases[] = {
        {0, 4, 0, 4},
        {0, 40, 0, 40},       // no cap from the start
        {4, 3, 1, 7},
        {4, 30, 1, 10},       // capped at the size
        {4, -9, 1, -5},       // below 0 is kept
        {4, 999, 2, 10},      // the offset is not used
        {4, -3, 2, 10},
        {4, 2, 7, 4},         // unknown origin: no change
    };
    for (const Case& c : cases) {
        // Places the start position absolutely. An offset from the start is taken as it is, and
        // the loop below relies on this to get outside the block.
        block.fseek(c.start, 0);
        EXPECT_EQ(block.fseek(c.offset, c.origin), 0);
        EXPECT_EQ(block.ftell(), c.expected) << c.offset << " from " << c.origin;
    }

    // Covers positions past the end, below 0 and at both limits of the type, where adding a length
    // could overflow. Reads there must return nothing and leave the position alone.
    for (int32_t outside : {40, -5, INT32_MIN, INT32_MAX}) {
        block.fseek(outside, 0);
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(block.fread(buffer, 1, 4), 0u);
        EXPECT_EQ(block.fgets(buffer, sizeof buffer), nullptr);
        EXPECT_EQ(block.ftell(), outside);
    }
}

TEST_F(XMemoryReadTest, FgetsSplitsLongLinesAndFoldsLineEnds)
{
    // The length is given because the text contains a zero byte: 33 bytes of lines, the zero, and
    // 4 more, 38 in total.
    Fill(std::string("abcdefghijklmnopqrst\nab\r\ncd\n\ref\r\n\0tail", 38));
    ASSERT_NE(block.XLock(), nullptr);
    char buffer[32];
    // A buffer of 8 takes 7 characters and the terminator. The first line of 20 letters thus comes
    // in parts of 7, 7 and 6, and only the last part carries the line end.
    ASSERT_NE(block.fgets(buffer, 8), nullptr);
    EXPECT_STREQ(buffer, "abcdefg");
    ASSERT_NE(block.fgets(buffer, 8), nullptr);
    EXPECT_STREQ(buffer, "hijklmn");
    ASSERT_NE(block.fgets(buffer, 32), nullptr);
    EXPECT_STREQ(buffer, "opqrst\n");
    ASSERT_EQ(block.fgets(buffer, 32), buffer);
    EXPECT_STREQ(buffer, "ab\n");
    block.fgets(buffer, 32);
    EXPECT_STREQ(buffer, "cd\n");  // LF CR
    block.fgets(buffer, 32);
    EXPECT_STREQ(buffer, "ef\n");  // CR LF
    EXPECT_EQ(block.fgets(buffer, 32), nullptr); // a zero byte ends the text
    EXPECT_STREQ(buffer, "");
    block.XUnlock();
}

TEST_F(XMemoryReadTest, FgetsAtTheEndAndWithTinyBuffers)
{
    Fill("xy");
    char buffer[4] = "zzz";
    // There is room for the terminator only, so the result is an empty string and not null, and no
    // character is consumed: the later call still reads "xy".
    EXPECT_EQ(block.fgets(buffer, 1), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(block.fgets(buffer, 0), nullptr);
    ASSERT_EQ(block.fgets(buffer, 4), buffer); // unlocked: locked for the call
    EXPECT_STREQ(buffer, "xy");
    EXPECT_FALSE(block.IsLocked());
    EXPECT_EQ(block.fgets(buffer, 4), nullptr);
}

// ---- files ----

TEST_F(XMemoryTest, FileWithTerminatorFlagGetsOneZeroByteMore)
{
    Write("\\Art\\ten.txt", "0123456789");
    XMemory block;
    // The terminator flag makes the block one byte larger than the file, 10 + 1 = 11, with the
    // last byte zero.
    ASSERT_EQ(block.XLoadFromFile("\\Art\\ten.txt", "rb", XMemory::cAddTerminator, true), eErrNone);
    EXPECT_EQ(block.GetSize(), 11);
    EXPECT_EQ(Contents(block), std::string("0123456789\0", 11));
    EXPECT_FALSE(block.IsLocked());
}

TEST_F(XMemoryTest, TextModeFileLosesItsCarriageReturns)
{
    Write("\\Art\\lines.txt", "a\r\nb");
    XMemory block;
    ASSERT_EQ(block.XLoadFromFile("\\Art\\lines.txt", "rt", 0, true), eErrNone);
    // The block keeps the file's length; what the text read did not fill is zero.
    EXPECT_EQ(Contents(block), std::string("a\nb\0", 4));
    ASSERT_EQ(block.XLoadFromFile("\\Art\\lines.txt", "rb", 0, true), eErrNone);
    EXPECT_EQ(Contents(block), "a\r\nb");
}

TEST_F(XMemoryTest, MissingDataRaisesOrReturnsFourteen)
{
    XMemory block;
    block.XAllocate(4, 0);
    // The last argument decides how failure is reported: false returns the code with no error
    // pending, true throws it and leaves the path in the parameter string. Either way the previous
    // block is gone.
    EXPECT_EQ(block.XLoadFromFile("\\Art\\none.bmp", "rb", 0, false), eErrAssetNotFound);
    EXPECT_FALSE(block.IsAllocated());
    EXPECT_EQ(XApex::theirError, eErrNone);
    try {
        block.XLoadFromFile("\\Art\\none.bmp", "rb", 0, true);
        FAIL() << "no error raised";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrAssetNotFound);
        EXPECT_STREQ(XApex::theirErrorParamString1, "\\Art\\none.bmp");
    }
    XApex::ClearError();
    // The inner functions report their own reason, here eErrFileNotFound, whereas XLoadFromFile
    // sums up a failed search as eErrAssetNotFound.
    EXPECT_EQ(block.XReallyLoadFromFile("\\Art\\none.bmp", "rb", 0), eErrFileNotFound);
    EXPECT_EQ(block.XReallyLoadFromResource("\\Art\\none.bmp", "rb", XMemory::cFilesOnly), eErrAssetNotFound);
    EXPECT_EQ(block.XReallyLoadFromResource("", "rb", 0), eErrAssetNotFound);
}

TEST_F(XMemoryTest, ResourcesOnlyNeverOpensTheFile)
{
    Write("\\Art\\disk.bmp", "disk");
    XMemory block;
    // The file exists on disk, so the failure can come only from the flag.
    EXPECT_EQ(block.XReallyLoadFromFile("\\Art\\disk.bmp", "rb", XMemory::cResourcesOnly), eErrFileNotFound);
    EXPECT_EQ(block.XLoadFromFile("\\Art\\disk.bmp", "rb", XMemory::cResourcesOnly, false), eErrAssetNotFound);
    EXPECT_EQ(block.TestLoadFromFile("\\Art\\disk.bmp", "rb", XMemory::cResourcesOnly), eErrFileNotFound);
    // Both bits set restrict nothing.
    const uint32_t both = XMemory::cResourcesOnly | XMemory::cFilesOnly;
    EXPECT_EQ(block.XLoadFromFile("\\Art\\disk.bmp", "rb", both, false), eErrNone);
    EXPECT_EQ(block.TestLoadFromFile("\\Art\\disk.bmp", "rb", both), eErrNone);
}

TEST_F(XMemoryTest, TestLoadFindsFilesButNotFolders)
{
    Write("\\Art\\here.txt", "x");
    XMemory block;
    block.XAllocate(4, 0);
    // The name is written in another case than on disk and is still found. A successful test also
    // drops the block the object held.
    EXPECT_EQ(block.TestLoadFromFile("\\Art\\HERE.TXT", "rt", 4), eErrNone);
    EXPECT_FALSE(block.IsAllocated());
    EXPECT_EQ(block.TestLoadFromFile("\\Art\\gone.txt", "rt", 4), eErrFileNotFound);
    // The folder exists, but it is not a file that could be loaded and so counts as missing.
    EXPECT_EQ(block.TestLoadFromFile("\\Art", "rb", XMemory::cFilesOnly), eErrFileNotFound);
    EXPECT_EQ(block.XLoadFromFile("\\Art", "rb", XMemory::cFilesOnly, false), eErrAssetNotFound);
}

TEST_F(XMemoryTest, LoadThatRunsOutOfMemoryLeavesTheBlockEmpty)
{
    Write("\\Art\\big.bin", std::string(200, 'b'));
    plat::SetMemoryLimitForTesting(100);
    XMemory block;
    // The 200-byte file exceeds the limit of 100. The inner load catches the error, clears it and
    // returns its code; the outer call at the end reports eErrAssetNotFound instead.
    EXPECT_EQ(block.XReallyLoadFromFile("\\Art\\big.bin", "rb", 0), eErrOutOfMemory);
    EXPECT_FALSE(block.IsAllocated());
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_EQ(XApex::lastClearedError, eErrOutOfMemory);
    EXPECT_EQ(block.XLoadFromFile("\\Art\\big.bin", "rb", 0, false), eErrAssetNotFound);
}

TEST_F(XMemoryTest, FuzlofopenRaisesOnlyWhenAsked)
{
    Write("\\Art\\open.txt", "o");
    FILE* f = Fuzlofopen("\\Art\\open.txt", "rb", true);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A native full path is used as it is.
    const std::string full = folder.string() + "/Art/open.txt";
    f = Fuzlofopen(full.c_str(), "rb", false);
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    EXPECT_EQ(Fuzlofopen("\\Art\\shut.txt", "rb", false), nullptr);
    EXPECT_EQ(XApex::theirError, eErrNone);
    try {
        Fuzlofopen("\\Art\\shut.txt", "rb", true);
        FAIL() << "no error raised";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrFileNotFound);
        // The message names the full path that was tried, the program folder plus the name passed
        // in, with its backslashes kept.
        EXPECT_EQ(std::string(XApex::theirErrorParamString1), folder.string() + "\\Art\\shut.txt");
    }
    XApex::ClearError();
}

TEST_F(XMemoryTest, OverLongPathCountsAsNotFound)
{
    Write("\\Art\\open.txt", "o");
    std::string path;
    // Each "\\." names the folder it is in, so the path grows past the limit yet still leads to
    // the same file. The check that it exists makes sure the refusal is due to the length.
    while (path.size() < static_cast<size_t>(cMaxPath))
        path += "\\.";
    path += "\\Art\\open.txt";
    ASSERT_TRUE(fs::exists(plat::NativePath(folder.string() + path)));

    EXPECT_EQ(Fuzlofopen(path.c_str(), "rb", false), nullptr);
    EXPECT_THROW(Fuzlofopen(path.c_str(), "rb", true), ErrorType);
    XApex::ClearError();
    XMemory block;
    EXPECT_EQ(block.XLoadFromFile(path.c_str(), "rb", 0, false), eErrAssetNotFound);
    EXPECT_EQ(block.TestLoadFromFile(path.c_str(), "rb", 0), eErrFileNotFound);
}

TEST_F(XMemoryTest, FuzloStringIsCutToTheBufferAndEnded)
{
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    GetFuzloString(5529, buffer, sizeof buffer);
    // Nine characters and the terminator fill the 10 bytes exactly. The "#" filling beforehand
    // would show if the terminator were missing.
    EXPECT_STREQ(buffer, "Unable To");
    GetFuzloString(4, buffer, sizeof buffer); // no such string
    EXPECT_STREQ(buffer, "");
}

// ---- the lookup in modules ----

// The fixture modules, opened as data: Fixture.toy holds TXT "Note" (the
// bytes a, CR, LF, b) and BMP "Picture"; FixtureRez.dll holds WAV "Chime",
// BMP "Palette" and bitmap 504; FixtureSnd.dll holds WAV "Chime" (other
// bytes) and WAV "Bell".
class XMemoryLookupTest : public XMemoryTest {
protected:
    void SetUp() override
    {
        // The base comes first because it creates the globals whose module lists the tests fill.
        XMemoryTest::SetUp();
        toy = Open("Fixture.toy");
        rez = Open("FixtureRez.dll");
        snd = Open("FixtureSnd.dll");
    }
    void TearDown() override
    {
        // The lists are emptied before the modules are released, so the globals never hold a
        // handle to a released module.
        g_ShlGlobals->m_resourceModules.RemoveAll();
        g_ShlGlobals->m_soundModules.RemoveAll();
        for (plat::ModuleHandle m : {toy, rez, snd})
            if (m != nullptr)
                plat::ReleaseModule(m);
        XMemoryTest::TearDown();
    }
    // A failed load is recorded but does not stop the test, which is why TearDown checks each
    // handle for null before releasing it.
    static plat::ModuleHandle Open(const char* name)
    {
        plat::ModuleHandle m = plat::LoadModuleAsData(std::string(CUBBIT_FIXTURE_MODULE_DIR) + "/" + name);
        EXPECT_NE(m, nullptr) << name << ": " << plat::LastModuleError();
        return m;
    }

    // Loads in the given search order and returns the contents, or the code.
    std::string Load(XMemory& block, const char* name, bool filesFirst, const char* mode = "rb")
    {
        // The setting stays as it is after the call, so each use passes its own search order.
        g_ShlGlobals->m_filesFirst = filesFirst;
        ErrorType code = block.XLoadFromFile(name, mode, 0, false);
        return code == eErrNone ? Contents(block) : "error " + std::to_string(code);
    }

    plat::ModuleHandle toy = nullptr;
    plat::ModuleHandle rez = nullptr;
    plat::ModuleHandle snd = nullptr;
};

TEST_F(XMemoryLookupTest, SearchOrderChoosesBetweenDiskAndModules)
{
    g_ShlGlobals->m_resourceModules.Append(rez);
    Write("\\Art\\palette.bmp", "disk palette");
    XMemory block;
    // Disk and module hold the same name with different contents, so the text returned tells where
    // the data came from.
    EXPECT_EQ(Load(block, "\\Art\\palette.bmp", true), "disk palette");
    EXPECT_EQ(Load(block, "\\Art\\palette.bmp", false), "BM resource-module palette");
    // Names and types are found without regard to case.
    EXPECT_EQ(Load(block, "\\Art\\PALETTE.Bmp", false), "BM resource-module palette");

    // Whichever comes first, the other place stands in when it lacks the data.
    fs::remove(folder / "Art" / "palette.bmp");
    EXPECT_EQ(Load(block, "\\Art\\palette.bmp", true), "BM resource-module palette");
    Write("\\Art\\only.bmp", "disk only");
    EXPECT_EQ(Load(block, "\\Art\\only.bmp", false), "disk only");
}

TEST_F(XMemoryLookupTest, SoundModulesServeWavesOnly)
{
    g_ShlGlobals->m_soundModules.Append(snd);
    g_ShlGlobals->m_resourceModules.Append(rez);
    XMemory block;
    // Both modules hold a "Chime"; for a wave the sound modules win. Name and type come from the
    // file part of the path, "chime" and "wav".
    EXPECT_EQ(Load(block, "\\Sound\\chime.wav", false), "sound-module chime");
    EXPECT_EQ(Load(block, "\\Sound\\Bell.WAV", false), "sound-module bell");

    // A BMP held only by a sound module is not found there.
    g_ShlGlobals->m_soundModules.Append(toy);
    EXPECT_EQ(Load(block, "\\Art\\picture.bmp", false), "error 14");
    g_ShlGlobals->m_resourceModules.Append(toy);
    EXPECT_EQ(Load(block, "\\Art\\picture.bmp", false), "BM fixture picture");
}

TEST_F(XMemoryLookupTest, LibraryListIsSearchedFirst)
{
    g_ShlGlobals->m_soundModules.Append(snd);
    FakeList list(rez);
    XMemory block(&list);
    // The block's own list goes even before the sound modules, so the same name now gives the wave
    // from the resource module.
    EXPECT_EQ(Load(block, "\\Sound\\chime.wav", false), "resource-module chime");

    plat::ModuleHandle module = nullptr;
    plat::ResourceHandle resource = nullptr;
    // Searched in order up to the null entry. The first module has no such wave, so the search
    // moves on to the second, and the module found is returned together with the resource.
    const plat::ModuleHandle order[] = {toy, rez, nullptr};
    XMemory::XFindNamedResource("\\Sound\\chime.wav", module, resource, order);
    EXPECT_EQ(module, rez);
    EXPECT_NE(resource, nullptr);
    XMemory::XFindNamedResource("\\Sound\\nothing.wav", module, resource, order);
    // Both outputs still held the earlier match before this call; a failed search must reset them
    // so that no stale handle is used.
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(resource, nullptr);
}

TEST_F(XMemoryLookupTest, TextResourceDropsCarriageReturnsAndEndsWithZero)
{
    FakeList list(toy);
    XMemory block(&list);
    ASSERT_EQ(block.XReallyLoadFromResource("\\Scripts\\note.txt", "rt", 0), eErrNone);
    // The resource has 4 bytes. Text mode drops the CR, leaving 3, and adds a zero, so the size is
    // 4 again; binary mode returns the bytes unchanged with no terminator.
    EXPECT_EQ(block.GetSize(), 4);
    EXPECT_EQ(Contents(block), std::string("a\nb\0", 4));
    ASSERT_EQ(block.XReallyLoadFromResource("\\Scripts\\note.txt", "rb", 0), eErrNone);
    EXPECT_EQ(Contents(block), "a\r\nb");
    EXPECT_FALSE(block.IsLocked());

    // Missing: error 4 comes back with the error state cleared.
    EXPECT_EQ(block.XReallyLoadFromResource("\\Scripts\\none.txt", "rt", 0), eErrResourceNotFound);
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_EQ(XApex::lastClearedError, eErrResourceNotFound);
}

TEST_F(XMemoryLookupTest, FilesOnlyTestIgnoresModulesThatHoldTheName)
{
    FakeList list(toy);
    XMemory block(&list);
    // The name exists in the list's module but not on disk, so restricting the test to files must
    // fail. The terminator flag does not limit the search, and the module is found with it.
    EXPECT_EQ(block.TestLoadFromFile("\\Scripts\\note.txt", "rt", XMemory::cFilesOnly), eErrFileNotFound);
    EXPECT_EQ(block.TestLoadFromFile("\\Scripts\\note.txt", "rt", XMemory::cAddTerminator), eErrNone);
    EXPECT_EQ(block.TestLoadFromFile("\\Scripts\\note.txt", "rt", XMemory::cResourcesOnly), eErrNone);
    EXPECT_FALSE(block.IsAllocated()); // nothing was loaded
    EXPECT_EQ(block.XLoadFromFile("\\Scripts\\note.txt", "rt", XMemory::cFilesOnly, false), eErrAssetNotFound);
}

TEST_F(XMemoryLookupTest, NumberedResourceComesFromTheListsFirstModule)
{
    FakeList list(rez);
    XMemory block(&list);
    const plat::ResName bitmap = plat::ResName::Number(plat::rt::Bitmap);
    // Here the type and the name are both numbers, so no path is taken apart; the list's first
    // module is asked for bitmap 504.
    ASSERT_EQ(block.XLoadResource(bitmap, 504, 0, true), eErrNone);
    EXPECT_EQ(Contents(block), "BM bitmap 504");

    EXPECT_EQ(block.XLoadResource(bitmap, 505, 0, false), eErrResourceNotFound);
    EXPECT_EQ(XApex::theirError, eErrNone);
    try {
        block.XLoadResource(bitmap, 505, 0, true);
        FAIL() << "no error raised";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrResourceNotFound);
        EXPECT_EQ(XApex::theirError, eErrResourceNotFound);
        // The missing number is reported as decimal text in the place where other errors put a
        // path.
        EXPECT_STREQ(XApex::theirErrorParamString1, "505");
    }
    XApex::ClearError();

    // Without a list the program module is asked; it has no such bitmap.
    XMemory plain;
    EXPECT_EQ(plain.XLoadResource(bitmap, 505, 0, false), eErrResourceNotFound);
}

} // namespace
