// The shipped add-ons listed from their resources: every module the build
// puts in the program's add-on folders carries the mark of the default
// reader, and the records read from its pack without running it are the
// very records its own "GetLoadInfo" gives; a module without the mark is
// listed through its code as before, and none is loaded as code until one
// of its items is made.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

const fs::path cShipped = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource";
const fs::path cFixtures = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons";

struct AddonKind {
    const char* folder;
    const char* extension;
    ELoadType type;
};

const AddonKind cKinds[] = {
    {"Voda", ".toy", eLoadType_Voda},
    {"Clothes", ".clo", eLoadType_Voda},
    {"Personalities", ".pers", eLoadType_Personality},
    {"ZedUzozad", ".chest", eLoadType_ZedUzozad},
    {"Area", ".env", eLoadType_Area},
};

class ShippedCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        XLibraryList::s_DLLsToFree.RemoveAll();
        NewGlobals(plat::ProgramModule());
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        XApex::ClearError();
    }

    // Whether the dynamic loader holds the file as code.
    static bool LoadedAsCode(const fs::path& file)
    {
        void* handle = dlopen(fs::canonical(file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose(handle);
        return handle != nullptr;
    }

    static void ExpectSameRecords(const DownloadInfo& code, const DownloadInfo& resources)
    {
        ASSERT_EQ(code.GetSize(), resources.GetSize());
        for (int32_t i = 0; i < code.GetSize(); ++i) {
            const LoadInfo& a = code[i];
            const LoadInfo& b = resources[i];
            SCOPED_TRACE(a.itsDLLName + std::string(" item ") + std::to_string(a.itsItemIndex));
            EXPECT_EQ(a.itsClassID, b.itsClassID);
            EXPECT_STREQ(a.itsName, b.itsName);
            EXPECT_STREQ(a.itsBreedName, b.itsBreedName);
            EXPECT_STREQ(a.GetVisualBreedName(), b.GetVisualBreedName());
            EXPECT_STREQ(a.itsDLLName, b.itsDLLName);
            EXPECT_EQ(a.itsItemIndex, b.itsItemIndex);
            EXPECT_EQ(a.itsExtra, b.itsExtra);
            EXPECT_EQ(a.itsLoadType, b.itsLoadType);
            EXPECT_EQ(a.itsFlags, b.itsFlags);
            EXPECT_EQ(a.itsVersion, b.itsVersion);
            EXPECT_EQ(0, std::memcmp(&a.itsGUID, &b.itsGUID, sizeof a.itsGUID));
            EXPECT_STREQ(a.itsText, b.itsText);
            EXPECT_EQ(a.itsByte, b.itsByte);
            EXPECT_EQ(a.itsValue, b.itsValue);
        }
    }

    TestSandbox sandbox{"shipped-catalogue"};
};

TEST_F(ShippedCatalogueTest, EveryShippedAddonListsTheRecordsOfItsOwnCodeFromItsResources)
{
    int modules = 0;
    for (const AddonKind& kind : cKinds) {
        if (!fs::is_directory(cShipped / kind.folder))
            continue;
        const fs::path into = sandbox.Program() / "Resource" / kind.folder;
        fs::create_directories(into);
        DownloadInfo fromCode;
        DownloadInfo fromResources;
        for (const fs::directory_entry& entry : fs::directory_iterator(cShipped / kind.folder)) {
            if (entry.path().extension() != kind.extension)
                continue;
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            fs::copy_file(entry.path(), into / name, fs::copy_options::overwrite_existing);
            const std::string path = std::string("\\Resource\\") + kind.folder + "\\" + name;
            ASSERT_TRUE(XDownload::GetLoadInfoFromResources(fromResources, kind.type, path.c_str()))
                << "the build marks every add-on it ships";
            EXPECT_FALSE(LoadedAsCode(into / name)) << "listed without running it";
            XDownload::GetLoadInfoFromCode(fromCode, kind.type, path.c_str());
            ++modules;
        }
        ExpectSameRecords(fromCode, fromResources);
        EXPECT_GT(fromResources.GetSize(), 0) << kind.folder;
    }
    if (modules == 0)
        GTEST_SKIP() << "no add-ons built in " << cShipped;
    EXPECT_EQ(XApex::theirError, eErrNone);
}

// A module the build did not mark (its "GetLoadInfo" may be its own) is not
// read from its resources: the scan runs its code, as the add-on contract
// says.
TEST_F(ShippedCatalogueTest, AnUnmarkedModuleIsListedThroughItsCode)
{
    const fs::path unmarked = cFixtures / "Alpha.toy";
    if (!fs::exists(unmarked))
        GTEST_SKIP() << "no unmarked fixture module at " << unmarked;
    const fs::path into = sandbox.Program() / "Resource" / "Voda";
    fs::create_directories(into);
    fs::copy_file(cFixtures / "Alpha.toy", into / "Alpha.toy", fs::copy_options::overwrite_existing);
    DownloadInfo fromResources;
    EXPECT_FALSE(XDownload::GetLoadInfoFromResources(fromResources, eLoadType_Voda, "\\Resource\\Voda\\Alpha.toy"));
    EXPECT_EQ(fromResources.GetSize(), 0);
    EXPECT_FALSE(LoadedAsCode(into / "Alpha.toy"));
    DownloadInfo scanned;
    XDownload::GetLoadInfoFromDLL(scanned, eLoadType_Voda, "\\Resource\\Voda\\Alpha.toy");
    EXPECT_GT(scanned.GetSize(), 0);
    EXPECT_TRUE(LoadedAsCode(into / "Alpha.toy")) << "listed by its own code";
}

} // namespace
