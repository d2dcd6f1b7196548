#include "Platform/System/ShellOpen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Files/Paths.h"
#include "Platform/System/TextCase.h"

extern char** environ;

namespace plat {

namespace {

constexpr size_t kShortcutReadLimit = 64 * 1024;
constexpr size_t kShortcutLineLimit = 4 * 1024;
constexpr std::string_view kShortcutSection = "[InternetShortcut]";

// The failure code of the last opener that ended in failure, not yet taken
// (0: none).
std::atomic<intptr_t> s_ShellOpenLateFailure{0};

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// 2 when the file is missing in an existing folder, 3 when the folder is
// missing too.
intptr_t MissingFileCode(const std::string& nativePath)
{
    return IsFolder(FolderOf(nativePath)) ? se::FileNotFound : se::PathNotFound;
}

intptr_t SpawnErrorCode(int error)
{
    switch (error) {
    case ENOENT: return se::FileNotFound;
    case ENOTDIR: return se::PathNotFound;
    case ENOMEM:
    case EAGAIN: return se::OutOfMemory;
    default: return se::Failed;
    }
}

// Reaps a started program whenever it ends, so it leaves no zombie.
void ReapInBackground(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Starts a program with an argument vector; the PATH is searched for a name
// without a slash. Answers the process id, or -1 with the error in `error`.
// With `silenced`, its standard output and error go to /dev/null.
pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            int& error, bool silenced = false)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (silenced) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The desktop's opener ended: exit status 0 is success; any other end (a
// missing file, no tool for it, a browser that failed to start, a signal)
// means the desktop had no browser that would take it.
intptr_t OpenerCode(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? se::Success : se::NoAssociation;
}

// How the opener ended, for the line of SayOpenerFailed.
std::string OpenerEnd(bool reaped, int status)
{
    if (!reaped)
        return "its end could not be collected";
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended abnormally";
}

// The opener could not be started at all: without memory that is said;
// otherwise there is no usable opener.
intptr_t OpenerStartCode(int error)
{
    return error == ENOMEM || error == EAGAIN ? se::OutOfMemory : se::NoAssociation;
}

// Starts the desktop's opener and answers as soon as it runs: an opener may
// wait for the browser it starts, and the game's frame does not wait for
// it. A background thread reaps it and keeps a failure it ends with for
// TakeLateOpenerFailure.
// The opener's own complaints (an opener tries several tools and each may
// complain) are silenced: the game tells the failure once, in its box and
// in one line of ours on the standard error.
intptr_t RunOpener(const std::string& argument)
{
    int error = 0;
    const pid_t pid = Start("xdg-open", {argument}, std::string(), error, true);
    if (pid < 0) {
        SayOpenerFailed(argument, std::string("it could not be started: ") + std::strerror(error));
        return OpenerStartCode(error);
    }
    std::thread([pid, argument] {
        int status = 0;
        pid_t done = -1;
        while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        const intptr_t code = done == pid ? OpenerCode(status) : se::NoAssociation;
        if (code != se::Success)
            SayOpenerFailed(argument, OpenerEnd(done == pid, status));
        NoteLateOpenerFailure(code);
    }).detach();
    return se::Success;
}

std::vector<std::string> SplitAtBlanks(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        out.push_back(word);
    return out;
}

bool EndsWithIgnoringCase(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() &&
           SameTextIgnoringCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

} // namespace

bool ReadInternetShortcut(const std::string& nativePath, std::string& url)
{
    FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::string text(kShortcutReadLimit, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    // Only the shortcut's own section holds its address.
    bool inShortcut = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kShortcutLineLimit)
            return false;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.empty() && line.front() == '[') {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.remove_suffix(1);
            inShortcut = SameTextIgnoringCase(line, kShortcutSection);
            continue;
        }
        if (!inShortcut || line.size() < 4 || !SameTextIgnoringCase(line.substr(0, 4), "URL="))
            continue;
        const std::string_view value = line.substr(4);
        if (value.empty())
            return false;
        for (char c : value) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return false;
        }
        url.assign(value);
        return true;
    }
    return false;
}

void SayOpenerFailed(const std::string& what, const std::string& why)
{
    // One line, whatever the address holds (its control characters shown
    // as '?', at most 300 characters of it).
    std::string shown = what.substr(0, 300);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    std::fprintf(stderr, "Cubbit: the desktop's opener (xdg-open) did not open \"%s\": %s\n", shown.c_str(),
                 why.c_str());
}

void NoteLateOpenerFailure(intptr_t code)
{
    if (code != se::Success && code != 0)
        s_ShellOpenLateFailure.store(code);
}

bool HasScheme(std::string_view url)
{
    // RFC 3986: a letter, then letters, digits, "+", "-" or ".", then ":".
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 1; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':')
            return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

std::string ShortcutPagePath(std::string_view address)
{
    std::string game = "\\";
    for (char c : address)
        game += c == '/' ? '\\' : c;
    while (game.size() > 1 && game[1] == '\\')
        game.erase(1, 1);
    return NativePath(game);
}

intptr_t TakeLateOpenerFailure()
{
    return s_ShellOpenLateFailure.exchange(0);
}

intptr_t ShellOpenOnDesktop(const ShellOpenRequest& request)
{
    if (request.file.empty())
        return se::FileNotFound;
    std::string folder;
    if (!request.folder.empty()) {
        folder = NativePath(request.folder);
        if (!IsFolder(folder))
            return se::PathNotFound;
    }
    const bool bareName = request.file.find('/') == std::string::npos && request.file.find('\\') == std::string::npos;
    if (bareName) {
        // A program found on the PATH (or, within the working folder, a
        // program there when the name is not on the PATH).
        int error = 0;
        pid_t pid = Start(request.file, SplitAtBlanks(request.parameters), folder, error);
        if (pid < 0)
            return SpawnErrorCode(error);
        ReapInBackground(pid);
        return se::Success;
    }
    const std::string path = NativePath(request.file);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? MissingFileCode(path) : se::Failed;
    if (EndsWithIgnoringCase(path, ".url")) {
        std::string url;
        if (!ReadInternetShortcut(path, url))
            return se::Failed;
        if (HasScheme(url))
            return RunOpener(url);
        // A page of the program folder, wherever the program runs from.
        const std::string page = ShortcutPagePath(url);
        if (stat(page.c_str(), &info) != 0)
            return errno == ENOENT || errno == ENOTDIR ? MissingFileCode(page) : se::Failed;
        return RunOpener(page);
    }
    if (S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0) {
        int error = 0;
        pid_t pid = Start(path, SplitAtBlanks(request.parameters), folder, error);
        if (pid < 0)
            return SpawnErrorCode(error);
        ReapInBackground(pid);
        return se::Success;
    }
    return RunOpener(path);
}

intptr_t ShellOpen(WindowHandle owner, const char* file, const char* parameters, const char* folder, int show)
{
    ShellOpenRequest request;
    request.owner = owner;
    request.file = file != nullptr ? file : "";
    request.parameters = parameters != nullptr ? parameters : "";
    request.folder = folder != nullptr ? folder : "";
    request.show = show;
    return CurrentBackend().ShellOpen(request);
}

} // namespace plat
