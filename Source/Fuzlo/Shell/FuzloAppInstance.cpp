// Program entry checks: the hand-off of the sibling product's pet file and
// the single-instance check that wakes the copy already running.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Clock.h"
#include "Foundation/PathUtil.h"
#include "Platform/FileStatus.h"
#include "Platform/Paths.h"
#include "Platform/Process.h"
#include "Platform/SingleInstance.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"

namespace {

// Room of the pet file path, terminator included.
constexpr size_t c_PetPathRoom = 512;
// Attempts to find the running copy, and the wait between them.
constexpr int c_InstanceAttempts = 50;
constexpr uint32_t c_InstanceRetryMs = 100;

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The value of `key` in `[section]` of a profile file, names compared
// without regard to case; empty when the file, the section or the key is
// missing. Surrounding quotes of the value are dropped. At most
// c_PetPathRoom - 1 characters are kept.
std::string ReadProfileValue(const std::string& file, const char* section, const char* key)
{
    FILE* stream = plat::OpenFile(file, "r");
    if (stream == nullptr)
        return std::string();
    std::string result;
    bool inSection = false;
    std::string line;
    int c;
    bool done = false;
    while (!done) {
        line.clear();
        while ((c = std::fgetc(stream)) != EOF && c != '\n')
            line.push_back(static_cast<char>(c));
        if (c == EOF)
            done = true;
        std::string text = Trim(line);
        if (text.empty() || text[0] == ';')
            continue;
        if (text[0] == '[') {
            size_t close = text.find(']');
            inSection = close != std::string::npos && SameTextIgnoringCase(Trim(text.substr(1, close - 1)), section);
            continue;
        }
        size_t equals = text.find('=');
        if (!inSection || equals == std::string::npos || !SameTextIgnoringCase(Trim(text.substr(0, equals)), key))
            continue;
        result = Trim(text.substr(equals + 1));
        if (result.size() >= 2 && (result.front() == '"' || result.front() == '\'') && result.back() == result.front())
            result = result.substr(1, result.size() - 2);
        done = true;
    }
    std::fclose(stream);
    if (result.size() > c_PetPathRoom - 1)
        result.resize(c_PetPathRoom - 1);
    return result;
}

} // namespace

bool FuzloApp::CheckPrevVersionsOfFuzlo(const char* commandLine) const
{
    if (commandLine == nullptr)
        return false;
    size_t length = std::strlen(commandLine);
    if (length < 2 || commandLine[0] != '"' || commandLine[length - 1] != '"')
        return false;
    // The path between the quotes; a path that does not fit is not a pet file.
    if (length - 2 > c_PetPathRoom - 1)
        return false;
    std::string path(commandLine + 1, length - 2);

    size_t dot = path.rfind('.');
    if (dot == std::string::npos || !SameTextIgnoringCase(path.substr(dot), ".CAT"))
        return false;
    CDxSound::dsprintf("launched a .CAT file");

    if (ReadProfileValue(path, "Purrix", "Cat1").empty())
        return false;

    // The sibling's program is expected in the folder of the pet file.
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return false;
    std::string program = plat::NativePath(path.substr(0, slash) + "\\purrix.exe");
    plat::FileStatus status;
    if (plat::StatPath(program, status) && !status.isFolder) {
        // The path is one argument, whatever it contains. A failed start is
        // not reported: the hand-off is over either way.
        plat::SpawnProgram(program, {plat::NativePath(path)});
    }
    return true;
}

bool FuzloApp::IsACopyOfCubbitAlreadyRunning() const
{
    const plat::WakeRequest request{WM_USER_BRING2FRONT, c_FuzloMsgTag};
    bool woken = false;
    for (int attempt = 0; attempt < c_InstanceAttempts && !woken; ++attempt) {
        plat::InstanceLockResult result = plat::TryAcquireInstanceLock(c_RunningSemaphoreName);
        if (result == plat::InstanceLockResult::Acquired)
            return false;
        if (result == plat::InstanceLockResult::Failed) {
            // Only a lock held by another copy means a copy runs; a lock that
            // cannot be made at all must not keep the program from starting.
            CDxSound::dsprintf("IsACopyOfCubbitAlreadyRunning cannot make the instance lock, running anyway");
            return false;
        }
        // The running copy listens once its shell window exists.
        woken = plat::SendWakeRequest(c_ShellWindowClass, request);
        if (!woken)
            plat::Sleep(c_InstanceRetryMs);
    }
    CDxSound::dsprintf("####&&&&##### IsACopyOfCubbitAlreadyRunning detected running cubbit, we will not run");
    return true;
}

bool FuzloApp::ListenForLaterCopies(plat::WindowHandle shellWindow) const
{
    return plat::StartWakeListener(c_ShellWindowClass, shellWindow,
                                   plat::WakeRequest{WM_USER_BRING2FRONT, c_FuzloMsgTag});
}

void FuzloApp::ReleaseRunningSemaphore() const
{
    plat::StopWakeListener();
    plat::ReleaseInstanceLock();
}
