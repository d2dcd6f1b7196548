#pragma once
// The headers most of the tests' own code includes, precompiled once per
// configuration and included first into every compile of the test programs
// (cmake/CubbitPrecompiledHeaders.cmake). Each source still includes what it
// uses: -DCUBBIT_PCH=OFF builds without this header.
// Nothing here may use a name a member target defines on its command line
// (the CUBBIT_..._DIR paths): the precompiled header would be refused.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/BuildPaths.h"

#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"

#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Sound/CDxSound.h"

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Objects/ToySprite.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

#include "support/TestSandbox.h"
