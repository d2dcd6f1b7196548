// The dialogs demo's scene run headless over the starter playroom: each
// step's dialogs come up in order with their texts, answered by the scripted
// user, and leave behind what the demo's window reports; what the dialogs
// paint besides their text (their pictures) is compared by checksum, run
// against run.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DialogsDemoScene.h"
#include "Dialogs/AdoptFonts.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/XStage.h"
#include "OptionsFixture.h"
#include "Platform/Widgets/FileDialog.h"
#include "Platform/WindowSystem/Window.h"
#include "support/PortPixels.h"

namespace {

class DialogsDemoTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        DialogsDemoScene::PrepareProgramFolder(CUBBIT_STARTER_CONTENT_DIR, m_Sandbox.Program());
    }
};

// One dialog as it showed: its client area painted, and the rectangles of
// its controls that hold no text (its pictures and frames).
struct Painted {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

Painted PaintDialog(plat::WindowHandle dialog)
{
    plat::InvalidateWindowArea(dialog, nullptr, true);
    plat::RepaintWindowNow(dialog);
    Painted painted;
    const plat::ScreenSurface* surface = plat::WindowSurface(dialog);
    if (surface == nullptr)
        return painted;
    painted.width = surface->width;
    painted.height = surface->height;
    for (int y = 0; y < surface->height; ++y)
        for (int x = 0; x < surface->width; ++x)
            painted.pixels.push_back(surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)] & 0xFFFFFF);
    return painted;
}

// FNV-1a over the pixels of the dialog's controls that hold no text, in
// control order: the pictures a dialog paints, without the text it shows.
uint32_t PictureChecksum(const Painted& painted, const plat::DialogRecord& record)
{
    uint32_t sum = 2166136261u;
    for (const auto& [id, r] : record.controls) {
        const auto text = record.texts.find(id);
        if (text != record.texts.end() && !text->second.empty())
            continue;
        for (int y = std::max(0, r.top); y < std::min(painted.height, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(painted.width, r.right); ++x) {
                sum = (sum ^ painted.pixels[size_t(y) * size_t(painted.width) + size_t(x)]) * 16777619u;
            }
    }
    return sum;
}

struct StepShown {
    std::vector<int> dialogs;
    std::vector<uint32_t> pictures;
    std::string result;
    uint32_t room = 0;
};

TEST_F(DialogsDemoTest, EveryStepShowsItsDialogsOverThePlayroomAndLeavesItsResult)
{
    struct Expected {
        std::vector<int> dialogs;
        const char* result;
    };
    const Expected expected[] = {
        {{129}, "About closed"},
        {{175}, "web page opens: yes"},
        {{177}, "adopted: no, named Mimi, owner "},
        {{177}, "adopted: no, named Mimi, owner "},
        {{177, 163, 164}, "adopted: yes, named Tigger, owner Robin"},
        {{186}, "named Daisy"},
        {{187}, "named Rex2"},
        {{188}, "named Pip, owner Robin"},
        {{188}, "named Scout, owner Robin"},
        {{189}, "user Robin"},
        {{2000}, "ordering sequence ended with 1"},
        {{160}, "named Annie, owner Robin, file Annie.baby: yes, Ann.baby: no"},
        {{plat::kSaveFileDialogId, 176}, "second baby's file Annie Too.baby: yes"},
        {{184, 185}, "spayed: yes"},
        {{183}, "family tree: 3 babies, 1 connector set"},
        {{242}, "attempts heard: 4, counted 4"},
    };
    const auto& steps = DialogsDemoScene::Steps();
    ASSERT_EQ(steps.size(), std::size(expected));

    const auto run = [&](std::vector<StepShown>& shown) {
        DialogsDemoScene scene;
        ASSERT_EQ(scene.Owner(), g_ShlGlobals->m_hMainWindow);
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].what);
            m_Backend->ClearLogs();
            std::vector<Painted> painted;
            for (const DialogsDemoAnswer& a : steps[i].answers)
                m_Backend->QueueDialogAnswer(plat::DialogAnswer{
                    {}, a.press, a.afterMilliseconds, a.texts, {[&](plat::WindowHandle d) { painted.push_back(PaintDialog(d)); }}});
            StepShown step;
            step.result = scene.Run(i);
            EXPECT_TRUE(scene.ShowFrame());
            step.room = testsupport::PortChecksum(*scene.Stage().GetDrawPort(),
                                                  testsupport::ChecksumRows::PictureFromTop);
            const auto& log = m_Backend->DialogLog();
            for (size_t d = 0; d < log.size(); ++d) {
                step.dialogs.push_back(log[d].id);
                if (d < painted.size())
                    step.pictures.push_back(PictureChecksum(painted[d], log[d]));
            }
            EXPECT_EQ(step.pictures.size(), step.dialogs.size()) << "every dialog painted";
            EXPECT_TRUE(m_Backend->MessageBoxLog().empty()) << "no answer was refused";
            EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
            EXPECT_EQ(g_AdoptFonts, nullptr);
            // The dialogs' texts as the player read them.
            if (i == 3 && !log.empty()) {
                EXPECT_NE(log[0].texts.at(1160).find("6 Fuzlo"), std::string::npos) << log[0].texts.at(1160);
            }
            if (i == 6 && !log.empty()) {
                EXPECT_NE(log[0].texts.at(1195).find("You already have a Fuzlo named rex"), std::string::npos);
            }
            shown.push_back(step);
        }
    };
    std::vector<StepShown> first;
    ASSERT_NO_FATAL_FAILURE(run(first));
    ASSERT_EQ(first.size(), std::size(expected));
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        EXPECT_EQ(first[i].dialogs, expected[i].dialogs);
        EXPECT_EQ(first[i].result, expected[i].result);
        EXPECT_NE(first[i].room, 0u) << "the playroom drawn behind";
    }

    // The care alert shows each adopted baby's picture: three, six and
    // twelve of them paint differently; About shows its picture.
    constexpr uint32_t cNothing = 2166136261u;
    EXPECT_NE(first[2].pictures, first[3].pictures);
    EXPECT_NE(first[3].pictures, first[4].pictures);
    ASSERT_FALSE(first[0].pictures.empty());
    EXPECT_NE(first[0].pictures[0], cNothing);

    // A second run shows the same pictures.
    std::vector<StepShown> second;
    ASSERT_NO_FATAL_FAILURE(run(second));
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        EXPECT_EQ(second[i].pictures, first[i].pictures);
    }
}

} // namespace
