// Library lists and their holders: shared ownership of module handles, and
// the queue that holds handles until clean-up frees them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"

namespace fs = std::filesystem;

namespace {

using Handles = std::vector<plat::ModuleHandle>;

// Stand-ins for module handles. They are only queued and compared, never
// freed: the fixture empties the queue without freeing.
plat::ModuleHandle Fake(uintptr_t n)
{
    return reinterpret_cast<plat::ModuleHandle>(n);
}
const plat::ModuleHandle A = Fake(0x1001);
const plat::ModuleHandle B = Fake(0x2001);
const plat::ModuleHandle C = Fake(0x3001);

// An instance list up to (not including) its closing null.
Handles ListOf(const plat::ModuleHandle* list)
{
    Handles handles;
    while (*list != nullptr && handles.size() < 100)
        handles.push_back(*list++);
    return handles;
}

// The record argument of DoInitDownload is ignored by the holders tested
// here, so any storage serves as one.
alignas(8) const unsigned char g_AnyRecord[16] = {};
const LoadInfo& AnyRecord()
{
    return *reinterpret_cast<const LoadInfo*>(g_AnyRecord);
}

class LibraryListTest : public ::testing::Test {
protected:
    void SetUp() override { XLibraryList::s_DLLsToFree.RemoveAll(); }
    void TearDown() override { XLibraryList::s_DLLsToFree.RemoveAll(); }

    static Handles Queue()
    {
        const auto& queue = XLibraryList::s_DLLsToFree;
        return Handles(queue.GetData(), queue.GetData() + queue.GetSize());
    }
};

// Real data-only modules: files that hold nothing but a resource pack.
class LibraryListModuleTest : public LibraryListTest {
protected:
    void SetUp() override
    {
        LibraryListTest::SetUp();
        root = fs::temp_directory_path()
            / ("cubbit-liblist-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        LibraryListTest::TearDown();
        fs::remove_all(root);
    }

    // A module file whose string table holds the given strings.
    std::string MakeModule(const char* file, const std::vector<std::pair<uint32_t, std::string>>& strings)
    {
        plat::ResourcePackWriter writer;
        std::string error;
        for (const auto& [id, text] : strings) {
            EXPECT_TRUE(writer.Add(plat::ResKey::Number(plat::rt::String), plat::ResKey::Number(id),
                std::vector<uint8_t>(text.begin(), text.end()), error))
                << error;
        }
        const std::string path = (root / file).string();
        std::ofstream(path, std::ios::binary).flush();
        EXPECT_TRUE(plat::AttachPackToFile(path, writer.Build(), error)) << error;
        return path;
    }

    fs::path root;
};

} // namespace

TEST_F(LibraryListTest, CopiesQueueTheirHandlesOnlyWhenTheLastCopyIsGone)
{
    auto first = std::make_unique<XLibraryListSmall>(A, B);
    auto second = std::make_unique<XLibraryListSmall>(*first);
    std::unique_ptr<XLibraryList> third(XLibraryList::s_CopyInstanceList(second.get()));
    EXPECT_EQ(ListOf(third->GetInstanceList()), (Handles{A, B}));

    first.reset();
    second.reset();
    EXPECT_TRUE(Queue().empty());
    EXPECT_FALSE(XLibraryList::s_HaveDLLsToFree());

    third.reset();
    EXPECT_EQ(Queue(), (Handles{A, B}));
    EXPECT_TRUE(XLibraryList::s_HaveDLLsToFree());
}

TEST_F(LibraryListTest, SeparateLoadsOfOneModuleAreQueuedOnceEach)
{
    // Two lists made apart (two loads of the same module) are two rings.
    auto one = std::make_unique<XLibraryListSmall>(A, nullptr);
    auto other = std::make_unique<XLibraryListSmall>(A, nullptr);
    one.reset();
    other.reset();
    EXPECT_EQ(Queue(), (Handles{A, A}));
}

TEST_F(LibraryListTest, OnlyNonNullHandlesAreQueued)
{
    struct Case {
        plat::ModuleHandle h0, h1;
        Handles queued;
    } cases[] = {
        {A, nullptr, {A}},
        {nullptr, B, {B}},
        {nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        XLibraryList::s_DLLsToFree.RemoveAll();
        { XLibraryListSmall list(c.h0, c.h1); }
        EXPECT_EQ(Queue(), c.queued);
    }
}

TEST_F(LibraryListTest, LargeListKeepsAppendedModulesUntilItIsDeleted)
{
    auto small = std::make_unique<XLibraryListSmall>(A, nullptr);
    auto large = std::make_unique<XLibraryListLarge>(small.get(), 2);
    auto other = std::make_unique<XLibraryListSmall>(B, C);
    large->Append(other.get());
    EXPECT_EQ(ListOf(large->GetInstanceList()), (Handles{A, B, C}));

    small.reset();
    other.reset();
    EXPECT_TRUE(Queue().empty());

    // A clone of the large list holds the modules as well.
    std::unique_ptr<XLibraryList> clone(large->Clone());
    large.reset();
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(ListOf(clone->GetInstanceList()), (Handles{A, B, C}));

    clone.reset();
    EXPECT_EQ(Queue(), (Handles{A, B, C}));
}

TEST_F(LibraryListTest, LargeListAppendsWithoutComparingHandles)
{
    XLibraryListSmall small(A, B);
    XLibraryListLarge large(nullptr, 0);
    EXPECT_EQ(large.GetInstanceList()[0], nullptr);

    large.Append(nullptr);
    EXPECT_TRUE(ListOf(large.GetInstanceList()).empty());

    large.Append(&small).Append(&small);
    EXPECT_EQ(ListOf(large.GetInstanceList()), (Handles{A, B, A, B}));

    // Appending the list to itself doubles it.
    large.Append(&large);
    EXPECT_EQ(ListOf(large.GetInstanceList()), (Handles{A, B, A, B, A, B, A, B}));
}

TEST_F(LibraryListTest, LargeListAcceptsANegativeExpectedCount)
{
    XLibraryListSmall small(A, nullptr);
    XLibraryListLarge large(&small, -5);
    EXPECT_EQ(ListOf(large.GetInstanceList()), (Handles{A}));
}

TEST_F(LibraryListTest, HoldersWithoutAListGiveTheEmptyInstanceList)
{
    XDownload download;
    XDownloadBase base;
    EXPECT_EQ(download.GetInstanceList()[0], nullptr);
    EXPECT_EQ(base.GetInstanceList()[0], nullptr);
    EXPECT_EQ(download.GetLibraryListSmall(), nullptr);

    char tag[8] = "x";
    EXPECT_EQ(download.GetResourceTag(tag, 0), nullptr);
    EXPECT_STREQ(tag, "x"); // no room even for a terminator: left alone
}

TEST_F(LibraryListTest, DownloadTakesOverTheListItIsGiven)
{
    auto download = std::make_unique<XDownload>();
    download->InitDownload(AnyRecord(), new XLibraryListSmall(A, nullptr));
    EXPECT_EQ(ListOf(download->GetInstanceList()), (Handles{A}));
    ASSERT_NE(download->GetLibraryListSmall(), nullptr);

    // A second list replaces the first, whose module is then released.
    download->InitDownload(AnyRecord(), new XLibraryListSmall(B, nullptr));
    EXPECT_EQ(Queue(), (Handles{A}));

    download.reset();
    EXPECT_EQ(Queue(), (Handles{A, B}));
}

TEST_F(LibraryListTest, DownloadCopiesShareTheModules)
{
    auto original = std::make_unique<XDownload>();
    original->InitDownload(AnyRecord(), new XLibraryListSmall(A, B));

    auto copied = std::make_unique<XDownload>(*original);
    XDownload assigned;
    assigned = *original;
    XDownload copiedList;
    copiedList.CopyInstanceList(*original);
    for (const XDownload* d : {copied.get(), &assigned, &copiedList}) {
        EXPECT_NE(d->GetLibraryList(), original->GetLibraryList());
        EXPECT_EQ(ListOf(d->GetInstanceList()), (Handles{A, B}));
    }

    // Assigning a holder to itself keeps its modules held.
    XDownload& self = *copied;
    *copied = self;
    copied->CopyInstanceList(self);
    EXPECT_EQ(ListOf(copied->GetInstanceList()), (Handles{A, B}));

    original.reset();
    copied.reset();
    assigned = XDownload(); // holds nothing now
    EXPECT_TRUE(Queue().empty());
    copiedList.CopyInstanceList(XDownload());
    EXPECT_EQ(Queue(), (Handles{A, B}));
    EXPECT_EQ(copiedList.GetInstanceList()[0], nullptr);
}

TEST_F(LibraryListTest, DownloadBaseHoldsAClonePerHolder)
{
    XLibraryListSmall list(A, nullptr);
    auto base = std::make_unique<XDownloadBase>();
    base->SetLibraryList(&list);
    EXPECT_NE(base->GetLibraryList(), &list);
    EXPECT_EQ(ListOf(base->GetInstanceList()), (Handles{A}));

    auto copy = std::make_unique<XDownloadBase>(*base);
    XDownloadBase other;
    other.CopyInstanceList(*copy);
    base->SetLibraryList(base->GetLibraryList()); // its own list: still held
    EXPECT_EQ(ListOf(base->GetInstanceList()), (Handles{A}));

    base.reset();
    copy.reset();
    other.SetLibraryList(nullptr);
    EXPECT_EQ(other.GetInstanceList()[0], nullptr);
    EXPECT_TRUE(Queue().empty()); // the caller's list still holds the module
}

TEST_F(LibraryListTest, FreeingAnEmptyQueueDoesNothing)
{
    XLibraryList::s_DLLsToFree.Reserve(4);
    XLibraryList::s_FreeDLLs();
    XDownload::FreeDLLs();
    EXPECT_FALSE(XLibraryList::s_HaveDLLsToFree());
    EXPECT_EQ(XLibraryList::s_DLLsToFree.GetCapacity(), 4);
}

TEST_F(LibraryListModuleTest, FreeingTheQueueBalancesOneLoadPerEntry)
{
    const std::string path = MakeModule("sound.dat", {{1000, "x"}});
    const plat::ModuleHandle module = plat::LoadModuleAsData(path);
    ASSERT_NE(module, nullptr) << plat::LastModuleError();
    ASSERT_EQ(plat::LoadModuleAsData(path), module);
    ASSERT_EQ(plat::LoadModuleAsData(path), module);

    // Two loads whose lists are all gone; the third load is still in use.
    { XLibraryListSmall first(module, nullptr); }
    { XLibraryListSmall second(module, nullptr); }
    ASSERT_EQ(Queue(), (Handles{module, module}));
    const int32_t capacity = XLibraryList::s_DLLsToFree.GetCapacity();

    XDownload::FreeDLLs();
    EXPECT_FALSE(XLibraryList::s_HaveDLLsToFree());
    EXPECT_EQ(XLibraryList::s_DLLsToFree.GetCapacity(), capacity);
    EXPECT_TRUE(plat::ReleaseModule(module));  // the third load
    EXPECT_FALSE(plat::ReleaseModule(module)); // gone
}

TEST_F(LibraryListModuleTest, ResourceTagIsString1002OfThePrimaryModule)
{
    const plat::ModuleHandle tagged = plat::LoadModuleAsData(MakeModule("ball.toy", {{1002, "Ball"}}));
    const plat::ModuleHandle untagged = plat::LoadModuleAsData(MakeModule("plain.toy", {{1000, "x"}}));
    ASSERT_NE(tagged, nullptr);
    ASSERT_NE(untagged, nullptr);

    char buffer[16] = "junk";
    EXPECT_EQ(XDownload::s_GetResourceTag(tagged, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "Ball");
    EXPECT_EQ(XDownload::s_GetResourceTag(tagged, buffer, 3), buffer);
    EXPECT_STREQ(buffer, "Ba");
    EXPECT_EQ(XDownload::s_GetResourceTag(untagged, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");

    // Only the first handle of the instance list counts.
    XDownload download;
    download.InitDownload(AnyRecord(), new XLibraryListSmall(untagged, tagged));
    std::strcpy(buffer, "junk");
    EXPECT_EQ(download.GetResourceTag(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");
    // A list of its own stands for loads of its own.
    ASSERT_EQ(plat::LoadModuleAsData(plat::ModuleFileName(tagged)), tagged);
    ASSERT_EQ(plat::LoadModuleAsData(plat::ModuleFileName(untagged)), untagged);
    download.InitDownload(AnyRecord(), new XLibraryListSmall(tagged, untagged));
    EXPECT_STREQ(download.GetResourceTag(buffer, sizeof buffer), "Ball");

    download.InitDownload(AnyRecord(), nullptr);
    XDownload::FreeDLLs(); // balances all four loads
    EXPECT_FALSE(plat::ReleaseModule(tagged));
    EXPECT_FALSE(plat::ReleaseModule(untagged));
}
