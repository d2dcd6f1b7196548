// The program entry: the command line, the hand-off of the sibling product's
// pet file, the single-instance check that wakes the copy already running,
// and the run from start-up to shut-down with its exit code.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Process.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Foundation/SaveFailures.h"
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

// The most of a pet file that is read: a profile of a few lines.
constexpr size_t c_PetFileCap = 64 * 1024;

// The value of `key` in `[section]` of a profile file, names compared
// without regard to case; empty when the file, the section or the key is
// missing, or the path names no regular file. Surrounding quotes of the
// value are dropped. At most c_PetPathRoom - 1 characters are kept.
std::string ReadProfileValue(const std::string& file, const char* section, const char* key)
{
    std::string content;
    if (!plat::ReadRegularFile(file, c_PetFileCap, content))
        return std::string();
    std::string result;
    bool inSection = false;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string text = Trim(content.substr(start, end - start));
        start = end + 1;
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
        break;
    }
    if (result.size() > c_PetPathRoom - 1)
        result.resize(c_PetPathRoom - 1);
    return result;
}

// Whether a path ends in the sibling's pet-file extension (".CAT", any case).
bool HasPetFileExtension(const std::string& path)
{
    size_t dot = path.rfind('.');
    return dot != std::string::npos && SameTextIgnoringCase(path.substr(dot), ".CAT");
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

    if (!HasPetFileExtension(path))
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

std::string FuzloCommandLine(int argc, const char* const* argv)
{
    // A desktop hands a file over as one argument, without the quotes a
    // command line would carry: a single argument that names an existing
    // pet file of the sibling is taken as the quoted form.
    if (argc == 2 && argv[1] != nullptr) {
        const std::string path = argv[1];
        plat::FileStatus status;
        if (HasPetFileExtension(path) && plat::StatPath(path, status) && !status.isFolder)
            return "\"" + path + "\"";
    }
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i] != nullptr ? argv[i] : "";
    }
    return line;
}

std::string UnknownCommandLineOption(const std::string& commandLine)
{
    if (commandLine.empty() || (commandLine[0] != '/' && commandLine[0] != '-'))
        return std::string();
    const char c = commandLine.size() > 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(commandLine[1])))
                                          : '\0';
    if (c == 's' || c == 'f' || c == 'a')
        return std::string();
    std::string option = commandLine.substr(0, std::min<size_t>(commandLine.find_first_of(" \t"), 200));
    for (char& ch : option) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '?';
    }
    return option;
}

bool ParseRunMilliseconds(const char* text, uint32_t& milliseconds)
{
    if (text == nullptr || *text == '\0' || std::strlen(text) > 10)
        return false;
    uint64_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (value == 0 || value > 0x7FFFFFFFu)
        return false;
    milliseconds = static_cast<uint32_t>(value);
    return true;
}

void FuzloApp::QuitAfterFailure()
{
    m_Failed = true;
    SetWantToQuit();
}

int RunFuzloProgram(const std::string& commandLine, void (*started)())
{
    // A pet file of the sibling product goes to that product; a second copy
    // wakes the first one and ends. Nothing of the game was built then.
    if (g_FuzloApp.CheckPrevVersionsOfFuzlo(commandLine.c_str()))
        return 0;
    if (g_FuzloApp.IsACopyOfCubbitAlreadyRunning()) {
        // Said on the terminal too, so a start from a shell does not look
        // like a silent crash.
        std::fputs("Cubbit is already running: its window was brought to the front.\n", stderr);
        return 0;
    }

    int32_t exitCode = 0;
    bool refused = false;
    try {
        if (g_FuzloApp.Init(plat::ProgramModule(), commandLine.c_str(), plat::show::ShowNormal)) {
            if (started != nullptr)
                started();
            exitCode = g_FuzloApp.Run();
        } else {
            refused = true;
        }
    } catch (ErrorType caught) {
        g_FuzloApp.m_Error = caught;
    } catch (ESSEarlyAbortError) {
        // The player ended a screen-saver start: no failure, nothing shown.
        XApex::lastClearedError = XApex::theirError;
        XApex::theirError = eErrNone;
        g_FuzloApp.m_Error = eErrNone;
    }
    g_FuzloApp.Cleanup();
    // Cleanup showed an error (and wrote its line); a refused start or a
    // failure met during the run has said why where it happened, and so has
    // a save that failed (the player's work was not all kept).
    if (g_FuzloApp.m_Error != eErrNone || refused || g_FuzloApp.m_Failed || AnySaveFailureNoted())
        return exitCode != 0 ? exitCode : 1;
    return exitCode;
}
