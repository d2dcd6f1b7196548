#pragma once
// The splash screen of start-up. Stand-in of the dialogs: the splash shows
// the title picture (bitmap 503), which the program's resources do not
// carry yet, so no splash is shown.

void CreateSplashScreen();
void DestroySplashScreen();
