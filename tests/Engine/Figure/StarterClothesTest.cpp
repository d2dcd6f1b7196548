// The starter clothes on the starter baby, through the figure viewer's
// dressing mode run headless: the modules are catalogued and read, every
// item goes on and comes off leaving the baby's description as it was, the
// baby's glue ball keeps its place, and the dressed baby is drawn against
// golden checksums.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Figure/ClothingTestSupport.h"
#include "Engine/Figure/StarterBabyFixture.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "FigureViewerDress.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Script/ScriptSprite.h"
#include "support/PortPixels.h"

namespace {

// Background, port side and poses all feed the golden checksums at the end: changing one of them
// means new golden values.
constexpr int cClothesBackground = 138;
// The drawing port and the dresser's size share this side, which is also why the glue ball is
// expected at 240 / 2 = 120 in both directions.
constexpr int cClothesPortSide = 240;

constexpr int32_t cDiaper = eViewerItem_Diaper;
constexpr int32_t cShirt = eViewerItem_Shirt;
constexpr int32_t cSocks = eViewerItem_Socks;
constexpr int32_t cCap = eViewerItem_Cap;

// SetUp puts the baby and every garment's files into the sandbox before a test makes its dresser.
// The tests then work on the dresser's description through Toggle, Drop and Undress, and only the
// golden test draws into the port.
class StarterClothesTest : public ::testing::Test {
protected:
    // Declared before the port, so the sandbox is destroyed after it.
    TestSandbox sandbox{"starterclothes"};
    std::unique_ptr<XDrawPort> port;

    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        std::vector<std::string> names;
        for (const FigureViewerGarment& g : FigureViewerStarterClothes())
            names.push_back(g.name);
        fixture::InstallStarterClothes(sandbox, names);
        port = fixture::MakeGoldenPort(cClothesPortSide);
    }

    void TearDown() override
    {
        // The test's own dresser is a local and already gone here. The list of modules to free is
        // static, so entries left in it would carry over into the next test.
        port.reset();
        XLibraryList::s_DLLsToFree.RemoveAll();
    }

    std::unique_ptr<FigureViewerDresser> Dresser(const FigureViewerPose& pose = FigureViewerPose{})
    {
        return std::make_unique<FigureViewerDresser>(FigureViewerBaby(), XSize(cClothesPortSide, cClothesPortSide), pose);
    }

    // Reads whatever the port holds now, so a checksum to be compared later must be taken before
    // the next Draw.
    uint32_t Checksum() { return testsupport::PortChecksum(*port, testsupport::ChecksumRows::PictureFromTop); }
};

TEST_F(StarterClothesTest, ModulesAreCataloguedAsClothingFrom15000)
{
    auto dresser = Dresser();
    const struct {
        int16_t id;
        const char* module;
    } expected[] = {{15000, "\\Resource\\Clothes\\Plainfold.clo"}, {15001, "\\Resource\\Clothes\\Stripetee.clo"},
        {15002, "\\Resource\\Clothes\\Toasties.clo"}, {15003, "\\Resource\\Clothes\\Bobblecap.clo"}};
    for (const auto& e : expected) {
        // Clothing is looked up under the same load type as toys; IsClothingSpec is what tells the
        // two apart.
        const LoadInfo* info = DownloadInfo::FindClassLoadInfo(eLoadType_Voda, e.id);
        ASSERT_NE(info, nullptr) << e.id;
        EXPECT_TRUE(info->IsClothingSpec());
        EXPECT_STREQ(info->itsDLLName, e.module);
    }
}

TEST_F(StarterClothesTest, EveryItemReadsWithItsSlotAndKind)
{
    auto dresser = Dresser();
    ASSERT_EQ(dresser->ItemCount(), 4);
    for (int32_t i = 0; i < dresser->ItemCount(); ++i) {
        // Garment i is checked against item i, so the garment list and the dresser's indexes must
        // keep the same order.
        const FigureViewerGarment& g = FigureViewerStarterClothes()[size_t(i)];
        const ClothingInfo* item = dresser->ItemOf(i);
        ASSERT_NE(item, nullptr) << g.name;
        EXPECT_EQ(item->GetSlot(), g.slot) << g.name;
        EXPECT_EQ(item->GetDLLFileName(), "\\Resource\\Clothes\\" + g.name + ".clo");
        EXPECT_EQ(item->GetLNZFileName(), "\\Art\\Sprites\\Voda\\" + g.name + "\\" + g.name + ".clz");
    }
    // The cast gives null for an item of another class, so it checks the kind as well as opening
    // the fields below.
    const auto* shirt = dynamic_cast<const FlatClothingInfo*>(dresser->ItemOf(cShirt));
    ASSERT_NE(shirt, nullptr);
    ASSERT_EQ(shirt->GetTextures().GetSize(), 1);
    EXPECT_NE(shirt->GetTextures()[0].GetTexture(), nullptr) << "the stripes come from the module";
    EXPECT_EQ(shirt->m_Lines.GetSize(), 1);
    const auto* cap = dynamic_cast<const AddClothingInfo*>(dresser->ItemOf(cCap));
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->m_Balls.GetSize(), 4);
    EXPECT_EQ(cap->m_Lines.GetSize(), 1);
    // Ball 1 of the cap names ball 68 as its colour source; the ball test below checks the colour
    // that results.
    EXPECT_EQ(cap->m_ColorSources[1], 68);
    // The baby's own fit for the cap.
    const ClothingAdjustment* fit = dresser->Description().GetClothingAdjustment();
    ASSERT_NE(fit, nullptr);
    EXPECT_TRUE(fit->IsSet(eClothType_Hat));
}

TEST_F(StarterClothesTest, EachItemGoesOnAndComesOffLeavingTheBabyAsItWas)
{
    auto dresser = Dresser();
    const std::string bare = Describe(dresser->Description());
    for (int32_t i = 0; i < dresser->ItemCount(); ++i) {
        SCOPED_TRACE(FigureViewerStarterClothes()[size_t(i)].name);
        ASSERT_TRUE(dresser->Toggle(i));
        EXPECT_TRUE(dresser->IsWorn(i));
        // Without this check, a Toggle that reported success but changed nothing would pass the
        // comparison with the bare text.
        EXPECT_NE(Describe(dresser->Description()), bare);
        ASSERT_TRUE(dresser->Toggle(i));
        EXPECT_FALSE(dresser->IsWorn(i));
        EXPECT_EQ(Describe(dresser->Description()), bare);
    }
    // All four on, then off in another order, and all at once.
    for (int32_t i : {cDiaper, cShirt, cSocks, cCap})
        ASSERT_TRUE(dresser->Toggle(i));
    // The shirt went on second but comes off first, so each item must undo its own changes while
    // others are still worn, not just the latest ones.
    for (int32_t i : {cShirt, cCap, cDiaper, cSocks})
        ASSERT_TRUE(dresser->Toggle(i));
    EXPECT_EQ(Describe(dresser->Description()), bare);
    for (int32_t i : {cCap, cSocks, cShirt, cDiaper})
        ASSERT_TRUE(dresser->Toggle(i));
    EXPECT_EQ(dresser->Undress(), 4);
    EXPECT_EQ(Describe(dresser->Description()), bare);
}

TEST_F(StarterClothesTest, ItemsChangeTheBallsTheirTextsName)
{
    auto dresser = Dresser();
    // A reference, so reads after a Toggle see the dressed baby, while the numbers saved below
    // stay those of the bare one.
    Linez& d = dresser->Description();
    const int32_t added = d.GetNumAddedOrbel();
    const int32_t textures = d.m_Textures.GetSize();
    // Added balls are numbered after the real ones, so this is added ball 7 in whole-figure
    // numbering.
    const int32_t bellyButton = d.GetNumRealOrbel() + 7;
    const int32_t skin = d.m_Color[87];
    ASSERT_TRUE(dresser->Toggle(cShirt));
    EXPECT_EQ(d.m_Color[87], 64);
    EXPECT_EQ(d.m_Color[bellyButton], 64) << "the belly button is under the shirt";
    EXPECT_EQ(d.m_Textures.GetSize(), textures + 1);
    // The old count is the index of the appended texture: with 3 textures before, they hold 0 to 2
    // and the shirt's is 3.
    EXPECT_EQ(d.GetTextureInfo(87).m_TextureIndex, textures);
    EXPECT_TRUE(d.GetClothing()->IsAClothingBall(87));
    // The shirt's line is given with its ends the other way round.
    bool fuller = false;
    // The whole list is searched, so the test doesn't depend on where the line stands; both ends
    // and the start thickness must match in one entry.
    for (int32_t i = 0; i < d.m_NumLinez; ++i)
        fuller |= d.m_Linez[i].m_StartBall == 31 && d.m_Linez[i].m_EndBall == 11 && d.m_Linez[i].m_StartThickness == 100;
    EXPECT_TRUE(fuller);
    ASSERT_TRUE(dresser->Toggle(cCap));
    EXPECT_EQ(d.GetNumAddedOrbel(), added + 4);
    // The first ball the cap appends. m_AddBalls leaves out the real balls, so the cap's second
    // ball is added + 1 there.
    const int32_t crown = d.GetNumRealOrbel() + added;
    EXPECT_EQ(d.GetBodyArea(crown), eBodyArea_ExtraHead);
    EXPECT_EQ(d.m_AddBalls[added + 1].m_Color, d.m_Color[68]) << "the bobble takes the iris colour";
    // The cap stays on, so the shirt's colour and texture must be undone beneath a later item.
    ASSERT_TRUE(dresser->Toggle(cShirt));
    EXPECT_EQ(d.m_Color[87], skin);
    // The shirt's texture was the list's last entry (the cap brings none):
    // taking the shirt off shortens the list again.
    EXPECT_EQ(d.m_Textures.GetSize(), textures);
}

TEST_F(StarterClothesTest, GlueBallKeepsItsPlaceThroughKeysClicksAndTurns)
{
    auto dresser = Dresser();
    const XPoint glue = dresser->GluePoint();
    EXPECT_EQ(glue.x, cClothesPortSide / 2);
    EXPECT_EQ(glue.y, cClothesPortSide / 2);
    ASSERT_TRUE(dresser->Toggle(cCap));
    // The cap brings four more balls, yet the figure must not shift in the port.
    EXPECT_EQ(dresser->GluePoint(), glue);
    ASSERT_TRUE(dresser->Toggle(cDiaper));
    EXPECT_EQ(dresser->GluePoint(), glue);
    // A click drops the selected item: the shirt goes on wherever it falls,
    // a second diaper does not (its slot is taken).
    EXPECT_TRUE(dresser->Drop(cShirt, XPoint(glue.x, glue.y - 10)));
    EXPECT_TRUE(dresser->IsWorn(cShirt));
    EXPECT_FALSE(dresser->Drop(cDiaper, glue));
    EXPECT_EQ(dresser->GluePoint(), glue);
    FigureViewerPose turned;
    turned.yaw = 40;
    turned.frame = 1;
    dresser->SetPose(turned);
    EXPECT_EQ(dresser->GluePoint(), glue);
    // Cap, diaper and shirt; the refused second diaper is not counted.
    EXPECT_EQ(dresser->Undress(), 3);
    EXPECT_EQ(dresser->GluePoint(), glue);
    // An index outside the four items changes nothing.
    EXPECT_FALSE(dresser->Toggle(7));
    EXPECT_FALSE(dresser->Drop(-1, glue));
}

TEST_F(StarterClothesTest, DressedBabyMatchesItsGoldenPoses)
{
    struct Case {
        FigureViewerPose pose;
        uint32_t checksum;
    };
    const Case cases[] = {
        {FigureViewerPose{0, 0, 0, 0, 52, 0}, 758339893u},
        {FigureViewerPose{2, 40, 0, 0, 52, 0}, 1968406407u},
    };
    for (const Case& c : cases) {
        // A new dresser for each pose, so the first drawing is of a bare baby.
        auto dresser = Dresser(c.pose);
        dresser->Draw(*port, cClothesBackground);
        const uint32_t bare = Checksum();
        // The socks are left out, so these checksums don't cover them.
        for (int32_t i : {cDiaper, cShirt, cCap})
            ASSERT_TRUE(dresser->Toggle(i));
        dresser->Draw(*port, cClothesBackground);
        // Tells clothes that were not drawn at all from a picture that merely differs from the
        // golden one.
        EXPECT_NE(Checksum(), bare) << "frame " << c.pose.frame;
        EXPECT_EQ(Checksum(), c.checksum) << "frame " << c.pose.frame << " got " << Checksum();
    }
}

} // namespace
