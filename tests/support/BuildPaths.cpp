#include "support/BuildPaths.h"

#include <map>
#include <mutex>
#include <string>

#ifndef CUBBIT_BUILD_DIR
#error "CUBBIT_BUILD_DIR names the build folder (tests/CMakeLists.txt)"
#endif

const char* CubbitBuildPath(const char* relative)
{
    // A node-based map, each text staying where it is while others are
    // added, and kept to the end: static objects' destructors may ask too.
    static std::mutex guard;
    static auto* paths = new std::map<std::string, std::string>;
    const std::lock_guard<std::mutex> lock(guard);
    auto [at, added] = paths->try_emplace(relative);
    if (added)
        at->second = std::string(CUBBIT_BUILD_DIR) + "/" + relative;
    return at->second.c_str();
}
