#pragma once
// The frame of a command-line tool that reads game files through the engine:
// the headless backend, the shell settings on a program folder and the
// trigonometry tables around the work, and the engine's errors turned into
// one line on stderr and exit code 1.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"

// Runs work() (which returns the exit code) on the program folder. An
// engine error is reported as "<tool>: <what> cannot be read: engine error
// N (...)", any other exception with its text.
template <class Work>
int RunOnProgramFolder(const char* tool, const char* what, const std::filesystem::path& folder, Work work)
{
    plat::InstallHeadlessBackend();
    NewGlobals(plat::ProgramModule());
    SafeStringCopy(g_ShlGlobals->m_programFolder, folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
    InitMath();
    int result = 0;
    try {
        result = work();
    } catch (ErrorType code) {
        std::fprintf(stderr, "%s: %s cannot be read: engine error %d (%s)\n", tool, what, static_cast<int>(code),
            XApex::theirErrorParamString1);
        result = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        result = 1;
    }
    DeleteGlobals();
    return result;
}
