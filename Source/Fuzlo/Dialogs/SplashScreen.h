#pragma once
// The splash screen of start-up: the title picture (bitmap 503) in a window
// of its own with the start-up gauge's bar and one line of text that
// changes from run to run. Shown in every mode; in screen-saver mode it
// covers the whole screen on black. Start-up creates it once the game
// palette exists and destroys it when done; shut-down and the screen-saver
// area destroy it when it is still up.

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Handles.h"

// Shows the splash; nothing at all when bitmap 503 is missing.
void CreateSplashScreen();
// Tests: the bitmap the splash shows (0: its own, 503).
void SetSplashBitmapForTesting(int id);
// Closes the splash and frees what it drew with; nothing when none is up.
void DestroySplashScreen();

// The text file beside the program ("resource\cubbitsplash.txt") and the
// settings value naming the next text to show.
extern const char* const c_SplashTextFile;
extern const char* const c_SplashTextCountSetting;
// The gauge and text rectangle, in picture coordinates.
constexpr int cSplashTextLeft = 23, cSplashTextTop = 373, cSplashTextRight = 380, cSplashTextBottom = 386;
// The longest splash text kept.
constexpr size_t cMaxSplashText = 255;

// Which text of the file a start shows. The file's first line is the number
// of texts, each following line one text (lines are read 255 characters at
// a time, a longer one counting as several; a NUL ends a line's text).
// `stored` is "Splash Screen Text Count": from 0 up to the count the texts
// are shown in turn and the next index stored; past the count the text is
// chosen by the tick count and -1 stored; below 0 by the tick count without
// storing. A missing file, a count that is not a number or below 1 give
// no text and store nothing. Only a trailing line break is taken off the
// chosen line.
struct SplashTextChoice {
    std::string text;
    bool store = false;
    int32_t next = 0; // what to store
};
SplashTextChoice ChooseSplashText(std::string_view file, int32_t stored, uint32_t tick);

// The font height the text is drawn at: 12 pixels in "MS Sans Serif" when it
// fits the text rectangle's width, else the largest height below that in
// "SmallFonts" at which it fits, never below 4. `face` is set to the face.
int FitSplashFont(const std::string& text, std::string& face);

// Tests: the splash procedure, to send it messages.
intptr_t SplashDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
