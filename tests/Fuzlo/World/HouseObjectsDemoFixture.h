#pragma once
// The fixture of the house-objects demo's headless tests: a sandbox program
// folder holding the starter content (art, characters, add-on modules), a
// headless window of the demo's size, and a run of the whole script with
// the checksums of its frames.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "HouseObjectsDemoScene.h"

class HouseObjectsDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path bin(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* folder : {"Art", "FzlFiles", "Resource"}) {
            if (!fs::exists(bin / folder))
                continue;
            fs::create_directories(sandbox.Program() / folder);
            fs::copy(bin / folder, sandbox.Program() / folder,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        window = plat::CreateMainWindow("house objects", cHouseObjectsDemoWidth, cHouseObjectsDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cHouseObjectsDemoWidth, cHouseObjectsDemoHeight));
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    static uint32_t Checksum(HouseObjectsDemoScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }

    // Runs the scene until the named segment has finished; that segment, or
    // null when the script had none of that name.
    static const HouseObjectsDemoScene::Segment* RunThrough(HouseObjectsDemoScene& scene, const char* name)
    {
        const HouseObjectsDemoScene::Segment* seen = nullptr;
        for (int frame = 0; frame < 5000 && !scene.Done(); ++frame) {
            const HouseObjectsDemoScene::Segment* current = scene.Current();
            if (current != nullptr && std::strcmp(current->Name(), name) == 0)
                seen = current;
            else if (seen != nullptr)
                break;
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
        }
        return seen;
    }

    // Runs the script to its end; the checksum of the last frame of every
    // segment that shows no text, and of the last frame.
    static std::vector<uint32_t> Run(HouseObjectsDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        for (int frame = 0; frame < 5000 && !scene.Done(); ++frame) {
            const HouseObjectsDemoScene::Segment* segment = scene.Current();
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (scene.Current() != segment && !segment->ShowsText())
                sums.push_back(Checksum(scene));
        }
        EXPECT_TRUE(scene.Done());
        sums.push_back(Checksum(scene));
        return sums;
    }
};
