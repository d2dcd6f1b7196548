#pragma once
// The demos' scenes' precompiled header: the widely used headers of the
// add-ons' header, and the look-up their build-folder paths call.

#include "../../../addons/AddonPrecompiled.h"

#include "support/BuildPaths.h"
