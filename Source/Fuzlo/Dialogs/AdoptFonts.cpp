#include "Dialogs/AdoptFonts.h"

AdoptFonts* g_AdoptFonts = nullptr;
