// The dialogs demo's scene run headless: each step's dialogs come up in
// order with their texts, answered by the scripted user, and leave behind
// what the demo's window reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogsDemoScene.h"
#include "Dialogs/AdoptFonts.h"
#include "Foundation/CShlGlobals.h"
#include "OptionsFixture.h"

namespace {

class DialogsDemoTest : public OptionsFixture {};

TEST_F(DialogsDemoTest, EveryStepShowsItsDialogsAndLeavesItsResult)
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
    };
    const auto& steps = DialogsDemoScene::Steps();
    ASSERT_EQ(steps.size(), std::size(expected));
    DialogsDemoScene scene;
    ASSERT_NE(scene.Owner(), nullptr);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        m_Backend->ClearLogs();
        for (const DialogsDemoAnswer& a : steps[i].answers)
            m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, a.press, 0, a.texts});
        EXPECT_EQ(scene.Run(i), expected[i].result);
        std::vector<int> shown;
        for (const plat::DialogRecord& r : m_Backend->DialogLog())
            shown.push_back(r.id);
        EXPECT_EQ(shown, expected[i].dialogs);
        EXPECT_TRUE(m_Backend->MessageBoxLog().empty()) << "no answer was refused";
        EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
        EXPECT_EQ(g_AdoptFonts, nullptr);
        // The dialogs' texts as the player read them.
        const auto& log = m_Backend->DialogLog();
        if (i == 3 && !log.empty()) {
            EXPECT_NE(log[0].texts.at(1160).find("6 Fuzlo"), std::string::npos) << log[0].texts.at(1160);
        }
        if (i == 6 && !log.empty()) {
            EXPECT_NE(log[0].texts.at(1195).find("You already have a Fuzlo named rex"), std::string::npos);
        }
    }
}

} // namespace
