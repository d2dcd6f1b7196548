// The palette demo's frame, run with the headless backend on the starter
// content's palette: golden checksums of the 8-bit picture and of the
// screen it reaches.

#include <filesystem>

#include "DrawPortTestSupport.h"
#include "PaletteDemoDraw.h"
#include "support/PortPixels.h"

namespace {

class PaletteDemoTest : public DrawPortTest {};

TEST_F(PaletteDemoTest, FrameMatchesTheGoldenChecksums)
{
    for (const char* name : {"palette.bmp", "pal.out"}) {
        std::filesystem::create_directories(sandbox.Program() / "Art");
        std::filesystem::copy_file(std::filesystem::path(CUBBIT_STARTER_ART_DIR) / name,
                                   sandbox.Program() / "Art" / name);
    }
    window = plat::CreateMainWindow("palette", cPaletteDemoWidth, cPaletteDemoHeight);
    ASSERT_NE(window, nullptr);
    g_ShlGlobals->mHwndCurrent = window;
    g_ShlGlobals->SetShlRect(XRect(0, 0, cPaletteDemoWidth, cPaletteDemoHeight));

    PaletteDemoScene scene;
    ASSERT_TRUE(scene.ShowFrame());
    const plat::ScreenSurface* surface = plat::WindowSurface(window);
    ASSERT_NE(surface, nullptr);

    // A change of the palette source, of the fills, copies or outlines, or of
    // the way to the screen changes these.
    EXPECT_EQ(testsupport::PortChecksum(scene.Picture(), testsupport::ChecksumRows::PictureFromTop), 2139523117u);
    EXPECT_EQ(plat::SurfaceChecksum(*surface), 2908102797u);
}

} // namespace
