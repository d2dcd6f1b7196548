/*
 * Builds the private surroundings in which the fuzz harnesses run the engine, and holds the
 * helpers they share. SetUpEnvironment has to come first: it makes a temporary root folder, points
 * the program and settings folders into it, installs the headless backend and fixes the random
 * seed. The path and file helpers work under that same root, kept in g_Root. RunHarnessSetUp runs
 * what was registered under a harness's name, and EndInput clears up after an input so that the
 * next one starts without its leftovers.
 */
#include "FuzzHarness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/MessageQueue.h"

namespace fs = std::filesystem;

// The map is built on the first call, so code that registers during static initialisation finds it
// ready whatever the order of the source files.
std::map<std::string, FuzzFunction>& FuzzHarnesses()
{
    static std::map<std::string, FuzzFunction> harnesses;
    return harnesses;
}

std::map<std::string, FuzzSetUpFunction>& FuzzSetUps()
{
    static std::map<std::string, FuzzSetUpFunction> setUps;
    return setUps;
}

namespace fuzz {

void RunHarnessSetUp(const std::string& name)
{
    const auto found = FuzzSetUps().find(name);
    if (found != FuzzSetUps().end())
        found->second();
    // Clears what the set-up itself left behind, before the first input.
    EndInput();
}

namespace {

fs::path g_Root;

// Registered with atexit after g_Root was constructed, so it runs before g_Root is destroyed. The
// error code keeps a failed removal from throwing during exit.
void RemoveRoot()
{
    std::error_code ignored;
    if (!g_Root.empty())
        fs::remove_all(g_Root, ignored);
}

} // namespace

void SetUpEnvironment()
{
    if (!g_Root.empty())
        return;
    g_Root = fs::temp_directory_path() / ("cubbit-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(g_Root);
    fs::create_directories(g_Root / "program");
    fs::create_directories(g_Root / "settings");
    std::atexit(RemoveRoot);
    // Nothing may reach the real user's settings.
    setenv("XDG_CONFIG_HOME", (g_Root / "config").c_str(), 1);

    plat::InstallHeadlessBackend();
    plat::SeedRandom(1);
    plat::SetProgramFolder((g_Root / "program").string());
    plat::SetSettingsFolderForTesting(StoreFolder());
    NewGlobals(plat::ProgramModule());
    SafeStringCopy(g_ShlGlobals->m_programFolder, (g_Root / "program").c_str(),
        sizeof g_ShlGlobals->m_programFolder);
    // Putting the state back hides any numbers InitMath draws, so the sequence still starts as
    // seed 1 gives it.
    const uint32_t state = plat::RandomState();
    InitMath();
    plat::SeedRandom(state);
    // Without a screen palette, colours are drawn as their own indices.
    for (int i = 0; i < 256; ++i)
        XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);

    const fs::path baby = g_Root / "program" / "FzlFiles" / "Baby";
    fs::create_directories(baby);
    fs::copy(CUBBIT_STARTER_BABY_DIR, baby, fs::copy_options::recursive);
}

void EndInput()
{
    // Windows the input destroyed are freed by the program's message loop,
    // which a harness never runs: one look at the queue frees them.
    plat::WindowMessage ignored;
    plat::PeekWindowMessage(ignored, nullptr, 0, 0, plat::peek::NoRemove);
    // The cast holds only because SetUpEnvironment installed a headless backend.
    auto& backend = static_cast<plat::HeadlessBackend&>(plat::CurrentBackend());
    backend.ClearLogs();
    backend.ClearPresentLog();
    backend.ClearShellOpenLog();
    backend.Audio().ClearRecording();
    backend.Audio().ClearLog();
}

std::string ProgramPath(std::string_view relative)
{
    return (g_Root / "program" / relative).string();
}

std::string StoreFolder()
{
    return (g_Root / "settings").string();
}

void WriteProgramFile(std::string_view relative, std::string_view bytes)
{
    const fs::path file = g_Root / "program" / relative;
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void RemoveProgramFile(std::string_view relative)
{
    std::error_code ignored;
    fs::remove(g_Root / "program" / relative, ignored);
}

std::string ReadProgramFile(std::string_view relative)
{
    std::ifstream in(g_Root / "program" / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives one part more than there are separators, empty parts included, so empty input yields one
// empty part. The views point into `data` and are valid only as long as it is.
std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size)
{
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (;;) {
        const size_t at = rest.find(cPartSeparator);
        parts.push_back(rest.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        rest.remove_prefix(at + cPartSeparator.size());
    }
}

// Undoes SplitParts as long as no part contains the separator itself. An empty list and a single
// empty part both give an empty string.
std::string JoinParts(const std::vector<std::string>& parts)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += cPartSeparator;
        joined += parts[i];
    }
    return joined;
}

void ClearEngineError()
{
    XApex::ClearError();
}

} // namespace fuzz
