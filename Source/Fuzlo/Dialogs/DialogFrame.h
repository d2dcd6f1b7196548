#pragma once
// Pieces the game's dialogs share: the scroll-bar routine and the help call.

#include <cstdint>

#include "Platform/Handles.h"

// Applies a scroll notification (its code in the low 16 bits of `request`)
// to `position`: line up and down move by 1 and page up and down by
// page + 1, kept within minimum and maximum; thumb tracking takes the
// thumb's place from the high 16 bits (unsigned, not bounded); other codes
// leave it. Then the scroll-bar control shows the position. Answers 1.
int DoScrollThing(plat::WindowHandle dialog, uintptr_t request, plat::WindowHandle scrollBar, int minimum,
                  int maximum, int page, int& position);

// Opens the help file (the program folder followed by string 7858) with the
// help command and data; when that fails, its contents. A failure of both
// is not reported.
void DoHelpThing(uint32_t command, uintptr_t data);

// Tests: told of every help call before it is made (null: nobody).
using HelpCallObserver = void (*)(uint32_t command);
void SetHelpCallObserverForTesting(HelpCallObserver observer);
