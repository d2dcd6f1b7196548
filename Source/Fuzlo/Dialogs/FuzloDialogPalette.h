#pragma once

#include "Platform/Handles.h"

// Selects and realises the game palette in a dialog's paint context, so the
// dialog's pictures show in the game's colours.
void InitFuzloDialogPalette(plat::WindowHandle dialog);
