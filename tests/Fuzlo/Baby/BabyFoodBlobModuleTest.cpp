// The food blob module "\Resource\Voda\Food Blob.toy" as the bite finds it
// in a sandbox program folder: the starter module makes a blob that carries
// the food (the feeding demo's test sees its figure); missing, damaged
// (refused by the module check), with no item, with a factory that raises
// or one that makes another class, the bite goes on without a blob, the
// hand-held food stays, and nothing wrongly made is kept (the sanitizers
// watch for leaks).
#include <filesystem>
#include <string>
#include <vector>

#include "BabyWorldFixture.h"

#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Items/Sprite_FoodBlob.h"
#include "support/DamagedModules.h"

namespace babyworld {
namespace {

namespace fs = std::filesystem;
namespace dm = damaged_modules;

class BabyFoodBlobModuleTest : public BabyWorldTest {
protected:
    void SetUp() override
    {
        BabyWorldTest::SetUp();
        m_SavedMaker = BabySprite::s_foodBlobMaker;
        // The program's own maker: the module by name.
        BabySprite::s_foodBlobMaker = [] {
            return XDownload::DLLNew(eLoadType_Voda, Sprite_FoodBlob::cModule, 0);
        };
        fs::create_directories(Voda());
        m_Baby->m_stateFlagA = true;
    }

    void TearDown() override
    {
        BabySprite::s_foodBlobMaker = m_SavedMaker;
        BabyWorldTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
        XApex::ClearError();
    }

    fs::path Voda() const { return m_Sandbox.Program() / "Resource" / "Voda"; }
    fs::path Blob() const { return Voda() / "Food Blob.toy"; }
    static fs::path Starter() { return fs::path(CUBBIT_STARTER_CONTENT_DIR); }

    // The starter module and its figure in the sandbox, catalogued.
    void InstallStarterBlob()
    {
        fs::copy_file(Starter() / "Resource" / "Voda" / "Food Blob.toy", Blob());
        const fs::path figure = m_Sandbox.Program() / "FzlFiles" / "FoodBlob";
        fs::create_directories(figure);
        fs::copy(Starter() / "FzlFiles" / "FoodBlob", figure, fs::copy_options::overwrite_existing);
        DownloadInfo::LoadAll();
    }

    // Food held to the open mouth: the bite by hand.
    WorldToy* Bite()
    {
        WorldToy* food = MakeToy(XPoint(330, 280));
        food->SetAdjValue(eAdjEdible, 100);
        food->SetAdjValue(eAdjFlavor, 3);
        food->SetWordConceptIndex(static_cast<WordConceptIndex>(110));
        m_Baby->m_targetSprite = food;
        m_Baby->m_stateFlagA = true;
        m_Baby->PossiblyChompDownOnFood(*m_Baby, true, 5);
        return food;
    }

    std::function<XDownload*()> m_SavedMaker;
};

TEST_F(BabyFoodBlobModuleTest, TheStarterModuleMakesABlobThatCarriesTheFood)
{
    InstallStarterBlob();
    WorldToy* food = Bite();
    auto* blob = dynamic_cast<Sprite_FoodBlob*>(m_Baby->m_chewingSprite.Get());
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->GetAdjValue(eAdjType), 6);
    EXPECT_EQ(blob->GetAdjValue(eAdjVoda), Sprite_FoodBlob::cItemType);
    EXPECT_EQ(blob->GetAdjValue(eAdjFlavor), 3);
    EXPECT_EQ(blob->GetWordConceptIndex(), 110);
    EXPECT_EQ(blob->GetInHost(), g_Oberon.GetArea("Limbo"));
    EXPECT_TRUE(food->GetShouldIBeDeleted());
    EXPECT_GE(m_Baby->m_chewCount, 4);
}

TEST_F(BabyFoodBlobModuleTest, ABrokenModuleLeavesTheBiteWithoutABlobAndTheFoodInTheHand)
{
    const dm::Bytes good = dm::ReadFile(Starter() / "Resource" / "Voda" / "Food Blob.toy");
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
        fs::remove(Blob());
        if (!c.bytes.empty()) {
            // Catalogued whole, then replaced: the module check refuses it.
            fs::copy_file(Starter() / "Resource" / "Voda" / "Food Blob.toy", Blob());
            DownloadInfo::LoadAll();
            fs::remove(Blob());
            dm::WriteFile(Blob(), c.bytes);
        } else {
            if (!c.module.empty())
                fs::copy_file(c.module, Blob());
            DownloadInfo::LoadAll();
        }
        m_Baby->SetChewingSprite(nullptr);
        WorldToy* food = nullptr;
        ASSERT_NO_THROW(food = Bite());
        XApex::ClearError();
        EXPECT_EQ(m_Baby->m_chewingSprite.Get(), nullptr);
        EXPECT_GE(m_Baby->m_chewCount, 4);
        EXPECT_FALSE(food->GetShouldIBeDeleted());
        // The hand is emptied all the same.
        EXPECT_EQ(m_Baby->m_targetSprite.Get(), g_CursorSprite);
        food->SetShouldIBeDeleted(true);
        g_Oberon.FixShouldIBeDeleted();
    }
}

} // namespace
} // namespace babyworld
