// The block module "\Resource\Voda\Block.toy" as block play finds it in a
// sandbox program folder: the starter module makes a block started as a
// toy; missing, damaged (refused by the module check), with no item, with a
// factory that raises or one that makes another class, there is no block
// and nothing wrongly made is kept (the sanitizers watch for leaks).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BabyWorldFixture.h"

#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "support/DamagedModules.h"

namespace babyworld {
namespace {

namespace fs = std::filesystem;
namespace dm = damaged_modules;

class BabyBlockModuleTest : public BabyWorldTest {
protected:
    void SetUp() override
    {
        BabyWorldTest::SetUp();
        m_SavedMaker = BabySprite::s_blockMaker;
        BabySprite::s_blockMaker = [] {
            return XDownload::DLLNew(eLoadType_Voda, Sprite_Block_Bucket_X1::cBlockModule, 0);
        };
        fs::create_directories(Voda());
    }

    void TearDown() override
    {
        BabySprite::s_blockMaker = m_SavedMaker;
        BabyWorldTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
        XApex::ClearError();
    }

    fs::path Voda() const { return m_Sandbox.Program() / "Resource" / "Voda"; }
    fs::path Module() const { return Voda() / "Block.toy"; }
    static fs::path Starter() { return fs::path(CUBBIT_STARTER_CONTENT_DIR); }

    std::function<XDownload*()> m_SavedMaker;
};

TEST_F(BabyBlockModuleTest, TheStarterModuleMakesABlockStartedAsAToy)
{
    fs::copy_file(Starter() / "Resource" / "Voda" / "Block.toy", Module());
    DownloadInfo::LoadAll();
    std::unique_ptr<Sprite_Block_X1> block(BabySprite::MakeBlock());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetAdjValue(eAdjVoda), Sprite_Block_X1::cItemKind);
}

TEST_F(BabyBlockModuleTest, ABrokenModuleMakesNoBlock)
{
    const dm::Bytes good = dm::ReadFile(Starter() / "Resource" / "Voda" / "Block.toy");
    const fs::path fixtures = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons";
    struct Case {
        std::string what;
        dm::Bytes bytes; // written after the catalogue is read (empty: no file at all)
        fs::path module; // a module put in its place before the catalogue is read
    };
    std::vector<Case> cases;
    cases.push_back({"missing", {}, {}});
    cases.push_back({"cut inside the code", dm::Bytes(good.begin(), good.begin() + std::ptrdiff_t(dm::ElfEnd(good) / 2)), {}});
    for (const dm::Damage& d : dm::HeaderDamages(good))
        cases.push_back({d.name, d.bytes, {}});
    cases.push_back({"no item", {}, fixtures / "Empty.toy"});
    cases.push_back({"a factory that raises", {}, fixtures / "Annex.env"});
    cases.push_back({"another class", {}, Starter() / "Resource" / "Voda" / "Shakelet.toy"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
        fs::remove(Module());
        if (!c.bytes.empty()) {
            fs::copy_file(Starter() / "Resource" / "Voda" / "Block.toy", Module());
            DownloadInfo::LoadAll();
            fs::remove(Module());
            dm::WriteFile(Module(), c.bytes);
        } else {
            if (!c.module.empty())
                fs::copy_file(c.module, Module());
            DownloadInfo::LoadAll();
        }
        Sprite_Block_X1* block = nullptr;
        ASSERT_NO_THROW(block = BabySprite::MakeBlock());
        EXPECT_EQ(block, nullptr);
        XApex::ClearError();
    }
}

} // namespace
} // namespace babyworld
