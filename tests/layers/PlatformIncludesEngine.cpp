// Must not compile: a platform source sees the platform's headers only.
#include "Platform/Backend.h"
#include "Foundation/XApex.h"
