#pragma once
// The diagnostics demo's state: a stand-in character with nine brains of
// real kinds (three drifting to a centre, three sine waves, three square
// waves, on the game tick), its watch window (a line per biorhythm, changing every
// second) and its slider window (dragging a slider sets the biorhythm).
// Runs on any backend; the program runs it in an SDL window, a test
// headless.

#include <cstdint>
#include <memory>

#include "Characters/CharacterSprite.h"
#include "Shell/DiagnosticWindows.h"

class DemoCharacter : public CharacterSprite {
public:
    static constexpr int cBiorhythms = 9;
    static const char* const c_Names[cBiorhythms];

    DemoCharacter();
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}

    // Lets every brain move by its kind (the game tick of the platform
    // clock).
    void UpdateBrains();

private:
    zqvector<XBrain> m_Brains;
};

class DiagnosticsDemo {
public:
    // Opens both windows at their saved places (the settings store in use).
    DiagnosticsDemo();
    // Closes them, which saves their places.
    ~DiagnosticsDemo();

    // Brings the demo to `elapsed` milliseconds after its start: the
    // brains are updated every 500 ms, the watch lines change every second,
    // the sliders follow.
    void Tick(uint32_t elapsed);

    DemoCharacter& Character() { return m_Character; }
    WatchWindow& Watch() { return *m_Watch; }
    SliderWindow& Sliders() { return *m_Sliders; }

private:
    void WriteLines(uint32_t seconds);

    DemoCharacter m_Character;
    std::unique_ptr<WatchWindow> m_Watch;
    std::unique_ptr<SliderWindow> m_Sliders;
    uint32_t m_LastDrift = 0;
    uint32_t m_LastSecond = 0xFFFFFFFFu;
};
