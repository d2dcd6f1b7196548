// The starter toy chests that the content build installs: the catalogue
// lists both from their modules, and the options dialog paints each one's
// thumbnail while the player scrolls from one to the other.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "World/Sprite_Case.h"
#include "OptionsFixture.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

namespace fs = std::filesystem;
namespace go = general_options;

const fs::path cChestFolder = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "ZedUzozad";
const std::vector<std::string> cStarterChests = {"Basket", "Frog", "Hippo", "Red"};

// What the dialog shows for the chosen chest: whether a thumbnail was
// painted, the name, and the colours inside the thumbnail's frame.
struct Choice {
    bool painted = false;
    std::string name;
    std::set<uint32_t> colours;
};

Choice PaintedChoice(plat::WindowHandle dialog)
{
    Choice choice;
    choice.painted = PaintChestChoiceInto(dialog, [&](uint32_t pixel) { choice.colours.insert(pixel); });
    choice.name = plat::GetDialogItemText(dialog, go::ChestName);
    return choice;
}

class StarterChestsTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        const fs::path target = m_Sandbox.Program() / "Resource" / "ZedUzozad";
        fs::create_directories(target);
        for (const std::string& name : cStarterChests)
            fs::copy_file(cChestFolder / (name + ".chest"), target / (name + ".chest"));
        DownloadInfo::LoadAll();
    }
};

TEST_F(StarterChestsTest, TheCatalogueListsEveryChestByItsFileName)
{
    const DownloadInfo& catalogue = DownloadInfo::GetZedUzozadInfo();
    ASSERT_EQ(catalogue.GetSize(), 4);
    std::set<std::string> names;
    std::set<int> classes;
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        const LoadInfo& chest = catalogue[i];
        SCOPED_TRACE(chest.itsName);
        names.insert(chest.itsName);
        classes.insert(chest.itsClassID);
        EXPECT_EQ(chest.itsLoadType, eLoadType_ZedUzozad);
        // The dialog opens "\Resource\ZedUzozad\<name>.chest", and the world
        // compares the chosen kind with the visual breed name.
        EXPECT_EQ(std::string(chest.itsDLLName), std::string("\\Resource\\ZedUzozad\\") + chest.itsName + ".chest");
        EXPECT_STREQ(chest.GetVisualBreedName(), chest.itsName);
        // The hippo's module carries the package record of its kind.
        if (std::string(chest.itsName) == "Hippo") {
            EXPECT_EQ(chest.itsClassID, 20001);
            EXPECT_EQ(chest.itsFlags, 0x3u);
        }
    }
    EXPECT_EQ(names, (std::set<std::string>(cStarterChests.begin(), cStarterChests.end())));
    EXPECT_EQ(classes.size(), 4u);
}

TEST_F(StarterChestsTest, TheDialogPaintsEachThumbnailWhileScrollingBetweenThem)
{
    Sprite_Case::set_case_instance_type(cStarterChests[0].c_str());
    std::vector<Choice> shown;
    const auto look = [&](plat::WindowHandle d) { shown.push_back(PaintedChoice(d)); };
    Run(plat::DialogAnswer{{}, plat::kIdCancel, 0, {},
                           {look, plat::ScrollControl(go::ChestScroll, plat::scroll::LineDown), look,
                            plat::ScrollControl(go::ChestScroll, plat::scroll::LineUp), look}});
    ASSERT_EQ(shown.size(), 3u);
    const std::vector<std::string> expected = {cStarterChests[0], cStarterChests[1], cStarterChests[0]};
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].name, expected[i]);
        EXPECT_TRUE(shown[i].painted);
        // A drawn picture, more than the frame and its blank face.
        EXPECT_GE(shown[i].colours.size(), 8u);
    }
    EXPECT_NE(shown[0].colours, shown[1].colours) << "each chest has its own picture";
    EXPECT_EQ(shown[0].colours, shown[2].colours);
}

} // namespace
