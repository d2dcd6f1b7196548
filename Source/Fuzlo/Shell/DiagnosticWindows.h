#pragma once
// Diagnostic windows for developers, opened by a character when the debug
// settings ask for them: a watch window shows up to eleven lines of text
// (dialog template 112), a slider window shows a character's biorhythms as
// scroll bars that can also be dragged to set them (templates 111 and 113).
// Both are modeless dialogs without owner; each remembers its place and
// minimised state in the settings store, saved when its object goes.
// Main thread only.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Platform/Handles.h"

class CharacterSprite;

class WatchWindow {
public:
    static constexpr int cLineCount = 11;
    static constexpr int cFirstLineItem = 1000;

    WatchWindow() = default;
    ~WatchWindow();
    WatchWindow(const WatchWindow&) = default;
    WatchWindow& operator=(const WatchWindow&) = default;

    // Opens window `number` at its saved place; a `top` other than -1 moves
    // that place vertically so that its top is `top` (its height kept).
    void InitWatchWindow(short number, int top);
    // Sets line 0 to 10 to the formatted text (4095 characters at most);
    // other lines are ignored.
    void SetLine(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The place the window was opened at: a second window goes below its
    // bottom.
    XRect m_Rect;
    plat::WindowHandle m_hWnd = nullptr;
    char m_LocationKey[256] = {};
    char m_MinimizedKey[256] = {};
};

class SliderWindow {
public:
    static constexpr int cMaxSliders = 100;
    static constexpr int cFirstSliderItem = 100;
    static constexpr int cFirstNumberItem = 200;

    SliderWindow();
    ~SliderWindow();
    SliderWindow(const SliderWindow&) = default;
    SliderWindow& operator=(const SliderWindow&) = default;

    // Opens dialog template `templateId` over the character's biorhythms,
    // titled `title` when one is given, at its saved place. Does nothing
    // while the screen saver runs.
    void InitSliderWindow(short templateId, CharacterSprite* character, const char* title);
    // Moves the sliders whose biorhythm changed since they were last shown.
    void UpdateSliders();

    CharacterSprite* m_pChar = nullptr;
    plat::WindowHandle m_hWnd = nullptr;
    int m_LastValue[cMaxSliders];
    char m_LocationKey[256] = {};
    char m_MinimizedKey[256] = {};

private:
    static intptr_t SliderDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnScroll(plat::WindowHandle dialog, uintptr_t wParam, plat::WindowHandle bar);
};

// The number of slider rows a dialog shows for a character: its biorhythms,
// as far as the template has rows for them, and at most cMaxSliders.
int SliderRowCount(plat::WindowHandle dialog, CharacterSprite* character);
