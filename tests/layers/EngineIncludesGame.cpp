// Must not compile: an engine source sees the engine's and the platform's
// headers, never the game's.
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Shell/FuzloApp.h"
