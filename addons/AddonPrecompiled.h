#pragma once
// The headers the add-on modules and the demos' scenes mostly include,
// precompiled once per configuration and included first into each of their
// compiles (cmake/CubbitPrecompiledHeaders.cmake). Each source still
// includes what it uses: -DCUBBIT_PCH=OFF builds without this header.
// Nothing here may use a name a member target defines on its command line
// (the add-ons' class and room switches, the demos' art folder): the
// precompiled header would be refused. World/RoomModuleEntries.h, which
// reads the room modules' switch, stays out.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/System/Random.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"

#include "Baby/BabySprite.h"
#include "Items/ItemHostHelpers.h"
#include "Objects/Match.h"
#include "Objects/ToyModuleEntries.h"
#include "Objects/ToySprite.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
