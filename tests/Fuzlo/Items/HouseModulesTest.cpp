// The house's last things made from their built modules: each potted
// plant's first frame; copies of the intercom, magnet, plant and bird
// modules without their strips or sound lists, or with them cut short,
// still make items that run; and a bunny whose script lacks its running
// action.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Bird.h"
#include "Items/Sprite_Bunny.h"
#include "Items/Sprite_Fridgeling.h"
#include "Items/Sprite_Plant.h"
#include "PackagesFixture.h"
#include "scpasm/ScriptAssembler.h"

namespace items {
namespace {

namespace fs = std::filesystem;

constexpr const char* cModules[] = {"Intercom", "Fridgeling", "Fernpot", "Sunbloom", "Wren Bird"};

class HouseModulesTest : public PackagesTest {
protected:
    static ToySprite* MakeNamed(const std::string& name, const XPoint& at)
    {
        return MakeItem(("\\Resource\\Voda\\" + name + ".toy").c_str(), 0, at);
    }
};

TEST_F(HouseModulesTest, EachPlantShowsItsOwnFirstFrame)
{
    Install("Fernpot");
    Install("Sunbloom");
    DownloadInfo::LoadAll();
    ToySprite* fern = MakeNamed("Fernpot", XPoint(200, 300));
    ToySprite* bloom = MakeNamed("Sunbloom", XPoint(400, 300));
    ASSERT_NE(dynamic_cast<Sprite_Plant_X1*>(fern), nullptr);
    ASSERT_NE(dynamic_cast<Sprite_Plant_X2*>(bloom), nullptr);
    ASSERT_NE(fern->GetFilmstrip(), nullptr);
    ASSERT_NE(bloom->GetFilmstrip(), nullptr);
    const short resting = fern->GetFilmstrip()->GetCommentIndex("RestingA");
    ASSERT_GT(resting, 0) << "the fern's art puts its resting group after other frames";
    EXPECT_EQ(fern->GetFilmstrip()->GetCurIndex(), resting);
    EXPECT_EQ(bloom->GetFilmstrip()->GetCurIndex(), 0);
}

// Each damage: strips removed, sound lists removed, strips and lists cut.
class DamagedHouseModulesTest : public HouseModulesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedHouseModulesTest, ItemsStillComeAndRunWithoutTheirArt)
{
    for (const char* name : cModules)
        Install(name, PackDamage(GetParam()));
    DownloadInfo::LoadAll();
    std::vector<ToySprite*> made;
    for (const char* name : cModules) {
        SCOPED_TRACE(name);
        ToySprite* toy = MakeNamed(name, XPoint(320, 300));
        EXPECT_NE(toy, nullptr);
        if (toy != nullptr && toy->GetGrabable())
            made.push_back(toy);
    }
    for (ToySprite* toy : made) {
        toy->SetGrabbing(g_CursorSprite, nullptr);
        toy->RunClicksGrabbed(nullptr);
        toy->SetGrabbing(nullptr, g_CursorSprite);
        toy->RunClicksDropped(nullptr, nullptr);
    }
    // The bird flies on with the pointer moving over the room.
    for (int i = 0; i < 200; ++i) {
        g_CursorSprite->SetDrawPointUnclipped(XPoint(40 + i * 3 % 600, 300));
        Frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedHouseModulesTest, ::testing::Values("NoStrips", "NoSoundLists", "CutShort"));

// The bunny's files with its script assembled from the text without the
// running action: frightened in the middle of the window, it has nothing
// to run with. Every frame ends, and it stays, fleeing, in the window.
TEST_F(HouseModulesTest, ABunnyWhoseScriptLacksItsRunningActionStaysWhenFrightened)
{
    const fs::path to = m_Sandbox.Program() / "FzlFiles" / "bunny";
    fs::create_directories(to);
    fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "bunny", to,
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream in(CUBBIT_BUNNY_SCRIPT_TEXT);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    const size_t run = text.find("action run 69");
    ASSERT_NE(run, std::string::npos);
    text.erase(run, text.find("end", run) + 3 - run);
    const scpasm::AssembleResult script = scpasm::AssembleText(text, (to / "bunny.txt").string());
    ASSERT_TRUE(script.ok) << (script.errors.empty() ? std::string() : script.errors.front());
    std::ofstream((to / "bunny.scp").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(script.bytes.data()), static_cast<std::streamsize>(script.bytes.size()));

    auto* bunny = new Sprite_Bunny;
    bunny->InitBunnyLnzAndScp("bunny", 0);
    bunny->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*bunny, -1);
    ASSERT_NE(bunny->GetFigureDescription(), nullptr);
    const XRect window = g_ShlGlobals->GetShlRect();
    bunny->SetDrawPointUnclipped(XPoint((window.left + window.right) / 2, (window.top + window.bottom) / 2));
    for (int32_t tick = 1; tick <= 14 * 20; ++tick) {
        g_CursorSprite->SetDrawPointUnclipped(bunny->GetDrawPoint());
        g_ShlGlobals->m_frameTick = tick;
        bunny->RunUpdate();
    }
    EXPECT_TRUE(bunny->GetFleeing());
    EXPECT_EQ(bunny->GetCurState(), eBunnyState_Locomote);
    EXPECT_FALSE(bunny->GetShouldIBeDeleted());
}

} // namespace
} // namespace items
