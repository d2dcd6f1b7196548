// The diagnostics demo headless: its lines change every second, its
// brains move by their kinds on the stepped clock and the sliders follow
// them, a dragged slider sets the
// biorhythm, and the windows' places survive the demo.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DiagnosticsDemoWindows.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"

TEST(DiagnosticsDemoTest, RunsHeadless)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.SetMilliseconds(0);
    TestSandbox sandbox("diagdemo");
    NewGlobals(plat::ProgramModule());
    plat::Rect moved;
    {
        DiagnosticsDemo demo;
        plat::WindowHandle watch = demo.Watch().m_hWnd;
        plat::WindowHandle sliders = demo.Sliders().m_hWnd;
        ASSERT_NE(watch, nullptr);
        ASSERT_NE(sliders, nullptr);
        EXPECT_EQ(plat::GetDialogItemText(watch, 1000), "Demo character, 0 s");

        const std::string before = plat::GetDialogItemText(watch, 1001);
        int changedLines = 0;
        bool slidersFollowed = true;
        int low[DemoCharacter::cBiorhythms];
        int high[DemoCharacter::cBiorhythms];
        for (int i = 0; i < DemoCharacter::cBiorhythms; ++i)
            low[i] = high[i] = demo.Character().GetBiorhythms()[i].GetVal();
        for (uint32_t t = 100; t <= 5000; t += 100) {
            backend.SetMilliseconds(t);
            demo.Tick(t);
            for (int i = 0; i < DemoCharacter::cBiorhythms; ++i) {
                bool ok = false;
                const int value = demo.Character().GetBiorhythms()[i].GetVal();
                slidersFollowed &= plat::GetDialogItemInt(sliders, 200 + i, &ok, true) == value;
                low[i] = std::min(low[i], value);
                high[i] = std::max(high[i], value);
            }
        }
        // The centering brains stepped towards their centres, a step a
        // second; the waves swept much of their range; the square waves
        // take only 0 and 100.
        const int towardsMiddle = demo.Character().GetBiorhythms()[0].GetVal();
        const int towardsLow = demo.Character().GetBiorhythms()[1].GetVal();
        EXPECT_GT(towardsMiddle, 20);
        EXPECT_LT(towardsMiddle, 27);
        EXPECT_LT(towardsLow, 27);
        EXPECT_GT(towardsLow, 20);
        for (int i = 3; i < 9; ++i)
            EXPECT_GE(high[i] - low[i], 50) << i;
        for (int i = 6; i < 9; ++i) {
            const int v = demo.Character().GetBiorhythms()[i].GetVal();
            EXPECT_TRUE(v == 0 || v == 100) << i;
        }
        EXPECT_EQ(plat::GetDialogItemText(watch, 1000), "Demo character, 5 s");
        for (int i = 1; i <= DemoCharacter::cBiorhythms; ++i)
            changedLines += plat::GetDialogItemText(watch, 1000 + i) != before;
        EXPECT_GT(changedLines, 0);
        EXPECT_TRUE(slidersFollowed);

        // A drag of the thumb of the fifth slider to 12.
        plat::SendWindowMessage(sliders, plat::msg::HScroll, plat::MakeParam(plat::scroll::ThumbTrack, 12),
                                reinterpret_cast<intptr_t>(plat::GetDialogItem(sliders, 104)));
        EXPECT_EQ(demo.Character().GetBiorhythms()[4].GetVal(), 12);

        plat::Rect r;
        ASSERT_TRUE(plat::GetWindowScreenRect(sliders, r));
        moved = plat::Rect{r.left + 15, r.top + 25, r.right + 15, r.bottom + 25};
        plat::MoveWindowTo(sliders, moved.left, moved.top, r.right - r.left, r.bottom - r.top, true);
    }
    DiagnosticsDemo again;
    plat::Rect r;
    ASSERT_TRUE(plat::GetWindowScreenRect(again.Sliders().m_hWnd, r));
    EXPECT_EQ(r.left, moved.left);
    EXPECT_EQ(r.top, moved.top);
}
