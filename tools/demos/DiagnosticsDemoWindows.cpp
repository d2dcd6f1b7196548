/*
 * Shows nine changing values of one character in two windows, as text lines and as sliders that
 * work on the character itself. The constructor opens both; after that the caller's Tick drives
 * everything from the elapsed time: the brains move first, then the text is rewritten if the
 * second has changed, then the sliders are refreshed. Text and sliders share the same brains.
 */
#include "DiagnosticsDemoWindows.h"

#include <string>

#include "Foundation/CDataFile.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"

const char* const DemoCharacter::c_Names[cBiorhythms] = {"Energy",  "Fullness", "Fatness", "Sickness", "Medicined",
                                                         "Fever",   "Chicken Pox", "Neglect", "Age"};

DemoCharacter::DemoCharacter()
{
    // Brains 0 to 2 drift to a centre a step a second, 3 to 5 are sine waves
    // of 2, 3 and 4 seconds, 6 to 8 square waves of 2 seconds at 30, 50 and
    // 70 percent.
    static constexpr BrainType cKinds[3] = {eBrainCentering, eBrainSine, eBrainSquare};
    static constexpr int cCentres[3] = {50, 10, 90};
    static constexpr int cWeights[3] = {30, 50, 70};
    m_Brains.SetSize(cBiorhythms);
    for (int i = 0; i < cBiorhythms; ++i) {
        // i / 3 picks the kind and i % 3 the variant: brain 4 is a sine with centre 10, period 3
        // and weight 50, starting at 48.
        XBrain& brain = m_Brains[i];
        brain.InitBrain(cKinds[i / 3], i);
        brain.SetCenterVal(cCentres[i % 3]);
        brain.SetCenteringRate(1);
        brain.SetPeriodicity(i / 3 == 1 ? 2 + i % 3 : 2);
        brain.SetPeriodicityWeight(i / 3 == 2 ? cWeights[i % 3] : 50);
        brain.SetVal(20 + 7 * i);
    }
}

void DemoCharacter::UpdateBrains()
{
    for (int i = 0; i < cBiorhythms; ++i)
        m_Brains[i].Update();
}

DiagnosticsDemo::DiagnosticsDemo() : m_Watch(std::make_unique<WatchWindow>()), m_Sliders(std::make_unique<SliderWindow>())
{
    // Before any place is saved both windows open centred, one over the
    // other: the demo puts them side by side the first time.
    uint8_t place[16];
    // Asked before the windows open; only whether a place exists matters, the bytes are not used.
    const bool firstRun = !g_DataFile.GetInstData("Watch Window 1 Location", place, sizeof place, cRegBinary, true);
    m_Watch->InitWatchWindow(1, -1);
    m_Sliders->InitSliderWindow(111, &m_Character, "Biorhythm Sliders");
    plat::Rect watch;
    plat::Rect sliders;
    if (firstRun && plat::GetWindowScreenRect(m_Watch->m_hWnd, watch) &&
        plat::GetWindowScreenRect(m_Sliders->m_hWnd, sliders)) {
        plat::MoveWindowTo(m_Watch->m_hWnd, 10, 100, watch.right - watch.left, watch.bottom - watch.top, true);
        plat::MoveWindowTo(m_Sliders->m_hWnd, 20 + watch.right - watch.left, 100, sliders.right - sliders.left,
                           sliders.bottom - sliders.top, true);
    }
    // m_LastSecond starts at a value no real second reaches, so this writes the lines at once; no
    // brain moves yet.
    Tick(0);
}

// Members go in reverse order, so the slider window is gone before the character it points to.
DiagnosticsDemo::~DiagnosticsDemo() = default;

void DiagnosticsDemo::WriteLines(uint32_t seconds)
{
    m_Watch->SetLine(0, "Demo character, %u s", seconds);
    for (int i = 0; i < DemoCharacter::cBiorhythms; ++i) {
        const int value = m_Character.GetBiorhythms()[i].GetVal();
        m_Watch->SetLine(1 + i, "%-12s %3d %s", DemoCharacter::c_Names[i], value, std::string(size_t(value / 5), '#').c_str());
    }
    m_Watch->SetLine(10, "Drag a slider to set a biorhythm.");
}

void DiagnosticsDemo::Tick(uint32_t elapsed)
{
    // A late tick gives one update, not several, and the mark is rounded down to keep the rhythm:
    // at 1230 after a mark of 500 it becomes 1000, so the next update is due at 1500.
    if (elapsed - m_LastDrift >= 500) {
        m_LastDrift = elapsed - elapsed % 500;
        m_Character.UpdateBrains();
    }
    const uint32_t second = elapsed / 1000;
    if (second != m_LastSecond) {
        m_LastSecond = second;
        WriteLines(second);
    }
    m_Sliders->UpdateSliders();
}
