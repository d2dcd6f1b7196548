// The cat and the dog of our own as the content build leaves them: each
// breed loads with its species and breed values, the long breeds' morphs
// reshape the shared animations as their descriptions say, and the viewer's
// breeds view draws the four side by side.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "Engine/Figure/StarterBabyFixture.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "FigureViewerPaint.h"
#include "Graphics/XDrawPort.h"
#include "support/PortPixels.h"

namespace {

constexpr int cBreedsBackground = 138;

// Copies the breeds' folders of the program folder into the sandbox's.
void InstallPets(TestSandbox& sandbox)
{
    for (const char* folder : {"Cat", "Dog"}) {
        const std::filesystem::path to = sandbox.Program() / "FzlFiles" / folder;
        std::filesystem::create_directories(to);
        std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_PROGRAM_DIR) / "FzlFiles" / folder, to,
            std::filesystem::copy_options::recursive);
    }
}

class PetBreedsTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"petbreeds"};

    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        InstallPets(sandbox);
        plat::SeedRandom(7);
        XDrawPort::sStaticCirclesInited = false;
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
    }
};

// A breed standing in its first frame, as its expanded frame shows it.
struct Standing {
    explicit Standing(const FigureViewerSource& source) : figure(source), state(figure.StateOf(FullSize())) {}
    // The pets' art is drawn at full size.
    static FigureViewerPose FullSize()
    {
        FigureViewerPose pose;
        pose.scale = 256;
        return pose;
    }

    XPointRot3_16 Ball(int b) { return figure.Figure().GetBallRotation(state, b); }
    double Distance(int a, int b)
    {
        const XPointRot3_16 p = Ball(a);
        const XPointRot3_16 q = Ball(b);
        return std::hypot(double(p.x) - q.x, double(p.y) - q.y, double(p.z) - q.z);
    }
    // Across the toes of a paw: first to last.
    double Spread(int first, int last) { return Distance(first, last); }

    FigureViewerFigure figure;
    BallState state;
};

} // namespace

TEST_F(PetBreedsTest, EachBreedLoadsWithItsSpeciesAndBreedValues)
{
    struct Expected {
        ESpecies species;
        const char* name;
        int body, face, ears, front, hind, head, feet;
    };
    const Expected expected[] = {
        {eSpecies_Cat, "Tabby", 0, 0, 100, 0, 0, 100, 100},
        {eSpecies_Cat, "Lanky", 16, 5, 150, 8, 12, 115, 130},
        {eSpecies_Dog, "Mutt", 0, 0, 100, 0, 0, 100, 100},
        {eSpecies_Dog, "Hound", 20, 10, 140, 12, 14, 115, 125},
    };
    const auto& breeds = FigureViewerPetBreeds();
    ASSERT_EQ(breeds.size(), std::size(expected));
    for (size_t i = 0; i < breeds.size(); ++i) {
        FigureViewerFigure breed(breeds[i]);
        const Linez& l = breed.Description();
        const Expected& e = expected[i];
        EXPECT_EQ(l.GetSpecies(), e.species) << e.name;
        EXPECT_STREQ(l.m_BreedName, e.name);
        EXPECT_EQ(l.GetNumRealOrbel(), 67) << e.name;
        EXPECT_EQ(breed.FrameCount(), 6) << e.name;
        EXPECT_EQ(l.m_BodyExtension, e.body) << e.name;
        EXPECT_EQ(l.m_FaceExtension, e.face) << e.name;
        EXPECT_EQ(l.m_EarExtension, e.ears) << e.name;
        EXPECT_EQ(l.m_LegExtension[0], e.front) << e.name;
        EXPECT_EQ(l.m_LegExtension[1], e.hind) << e.name;
        EXPECT_EQ(l.m_HeadEnlargement[0], e.head) << e.name;
        EXPECT_EQ(l.m_FeetEnlargement[0], e.feet) << e.name;
        // The long breeds read the plain one as their base: the colours
        // and eyes come from there.
        EXPECT_GE(l.GetREye(), 0) << e.name;
    }
}

TEST_F(PetBreedsTest, LongBreedsAreReshapedAsTheirDescriptionsSay)
{
    // Balls of each species: body front and back, a front leg's paw and
    // shoulder, a hind leg's paw and hip, head centre, an ear tip, a muzzle
    // tip, a front paw's first and last toe.
    struct Balls {
        int chest, hind, frontPaw, shoulder, hindPaw, hip, head, earTip, muzzleRoot, muzzleTip, toe0, toe2;
    };
    const Balls cat{6, 3, 22, 38, 41, 25, 24, 9, 29, 37, 16, 18};
    const Balls dog{50, 49, 13, 18, 12, 19, 52, 6, 53, 55, 9, 11};
    const auto& breeds = FigureViewerPetBreeds();
    for (int species = 0; species < 2; ++species) {
        const Balls& b = species == 0 ? cat : dog;
        Standing plain(breeds[size_t(2 * species)]);
        Standing longer(breeds[size_t(2 * species + 1)]);
        const Linez& l = longer.figure.Description();
        SCOPED_TRACE(l.m_BreedName);

        // Body: the hind body moves the extension further from the chest
        // (within a unit or two of truncation and the legs' own shifts).
        EXPECT_NEAR(longer.Distance(b.chest, b.hind) - plain.Distance(b.chest, b.hind), l.m_BodyExtension, 2.5);
        // Legs: each of the three segments above the paw grows by its
        // increment, so paw to shoulder (hip) grows by about the
        // extension's 2.2 times.
        EXPECT_GT(longer.Distance(b.frontPaw, b.shoulder) - plain.Distance(b.frontPaw, b.shoulder),
            1.5 * l.m_LegExtension[0]);
        EXPECT_GT(longer.Distance(b.hindPaw, b.hip) - plain.Distance(b.hindPaw, b.hip), 1.5 * l.m_LegExtension[1]);
        // Muzzle: longer by the face extension, the head spread wider first.
        EXPECT_GT(longer.Distance(b.muzzleRoot, b.muzzleTip), plain.Distance(b.muzzleRoot, b.muzzleTip));
        // Ears reach further from the head's centre; the toes spread wider.
        EXPECT_GT(longer.Distance(b.head, b.earTip), 1.2 * plain.Distance(b.head, b.earTip));
        EXPECT_GT(longer.Spread(b.toe0, b.toe2), 1.1 * plain.Spread(b.toe0, b.toe2));
        // The whole figure stands taller and longer.
        longer.figure.Figure().GetCartesianCoordinates(longer.state);
        plain.figure.Figure().GetCartesianCoordinates(plain.state);
        EXPECT_GT(longer.state.m_Bounds.right - longer.state.m_Bounds.left,
            plain.state.m_Bounds.right - plain.state.m_Bounds.left);
        EXPECT_GT(longer.state.m_Bounds.bottom - longer.state.m_Bounds.top,
            plain.state.m_Bounds.bottom - plain.state.m_Bounds.top);
    }
}

TEST_F(PetBreedsTest, BreedsViewDrawsEachBreedInItsOwnCell)
{
    constexpr XSize cSize(480, 360);
    XDrawPort port;
    const XRect all(0, 0, cSize.cx, cSize.cy);
    port.XInitPort(&all, 8, true, true, false);
    FigureViewerBreeds breeds;
    ASSERT_EQ(breeds.Count(), 4);
    FigureViewerPose pose;
    pose.scale = 256; // the pets' art is drawn at full size
    pose.frame = 2;   // walking
    breeds.Draw(port, pose, cBreedsBackground);
    for (int32_t i = 0; i < breeds.Count(); ++i) {
        const XRect cell = FigureViewerBreeds::Cell(i, cSize);
        long drawn = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                drawn += testsupport::PortPixel(port, x, y) != cBreedsBackground;
        EXPECT_GT(drawn, 1500) << "breed " << i;
        // Nothing at the cell's edges: each breed fits its cell.
        for (int x = cell.left; x < cell.right; ++x) {
            EXPECT_EQ(testsupport::PortPixel(port, x, cell.top), cBreedsBackground) << i;
            EXPECT_EQ(testsupport::PortPixel(port, x, cell.bottom - 1), cBreedsBackground) << i;
        }
    }
}
