#pragma once
// The class-icon cache. Stand-in of the interactive objects: Init only marks
// the cache as set up; the icons arrive with the interactive objects.

#include "Platform/Handles.h"

struct LoadInfo;

class FuzloIcons {
public:
    // Empties the cache and loads the default icons (bitmaps 504 and 506 of
    // the program).
    static void Init();
    // Frees the cached icons.
    static void Kill();

    // The class icon of a catalogue record; null while no icons are cached.
    static plat::BitmapHandle GetIcon(const LoadInfo& info);

    static bool s_Initialised;
};
