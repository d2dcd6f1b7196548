#pragma once

#include "Platform/Handles.h"

// The paint handling of a dialog without pictures: begins painting, selects
// the game palette (when there is one) into the paint context as a
// foreground palette and realises it, selects the old one back, and ends
// painting, which validates the dialog's update region.
void InitFuzloDialogPalette(plat::WindowHandle dialog);
