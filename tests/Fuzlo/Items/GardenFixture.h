#pragma once
// The garden items' world: the item tests' room made a garden of our own
// (a patch where seeds take root, windows the tests fill, indoor or not),
// and the hole strips and clump figures the tests need in the program
// folder.

#include <filesystem>
#include <string>
#include <vector>

#include "ItemsFixture.h"
#include "World/DownloadArea.h"

namespace items {

class TestGarden : public DownloadArea {
public:
    TestGarden() { m_AdjRegions.SetSize(cAreaAdjCount); }
    bool GetIsIndoor() const override { return m_Indoor; }
    // Region 2, the garden patch, made of the rectangle.
    void SetGarden(const XRect& patch) { m_AdjRegions[2].RealAppend(patch); }
    bool m_Indoor = false;
};

class GardenTest : public ItemsTest {
protected:
    Area* NewRoom() override { return new TestGarden; }
    TestGarden& Garden() { return static_cast<TestGarden&>(*m_Room); }

    // The strip of the rows as the hole strip of the surface code.
    void WriteHoleStrip(const std::string& code, const std::vector<StripRow>& rows)
    {
        WriteStrip("Hole_" + code, rows);
        const std::filesystem::path from = m_Sandbox.Program() / "Art" / "Sprites" / "Items";
        const std::filesystem::path to = m_Sandbox.Program() / "Art" / "Sprites" / "Hole";
        std::filesystem::create_directories(to);
        for (const char* ext : {".flm", ".flh"})
            std::filesystem::copy_file(from / ("Hole_" + code + ext), to / ("Hole_" + code + ext),
                std::filesystem::copy_options::overwrite_existing);
    }

    // The starter clumps' figures in the program folder.
    void InstallClumps()
    {
        std::filesystem::create_directories(m_Sandbox.Program() / "FzlFiles");
        std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Dirt",
            m_Sandbox.Program() / "FzlFiles" / "Dirt",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    // A frame of the world's clock.
    static void NextFrame() { ++g_ShlGlobals->m_frameTick; }
};

} // namespace items
