#include "Foundation/CSSvGlobals.h"

// The screen-saver settings are plain values; loading and saving them live
// with the other settings' loading and saving.
