/*
 * Spawns a child process with a filtered environment and its standard output on a pipe, drains the
 * pipe, reaps the child, then reads the log before deleting the temporary folder. When the folder,
 * the pipe or the spawn fails, the result keeps exited false and signal 0, a pair that neither a
 * normal exit nor a death by signal gives.
 */
#include "ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// The sanitizers must leave the fault signals to blurtcheck in the child.
const char kChildSanitizerOptions[] =
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:"
    "allow_user_segv_handler=1:detect_leaks=0";

std::string ReadChildFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that could not be opened adds nothing here, so a missing log reads as an empty
    // string.
    text << in.rdbuf();
    return text.str();
}

} // namespace

ChildResult RunBlurtChild(const std::vector<std::string>& args, const char* automatic,
                          const std::vector<std::string>& extraEnv)
{
    ChildResult result;
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "blurtcheck-XXXXXX").string();
    if (mkdtemp(folderTemplate.data()) == nullptr)
        return result;
    const std::filesystem::path folder = folderTemplate;

    std::vector<std::string> env;
    // Inherited settings are dropped first, so only the values added below reach the child; 13 and
    // 11 are the lengths of the two prefixes.
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "BLURTCHECK_", 11) != 0)
            env.push_back(*e);
    }
    env.push_back(kChildSanitizerOptions);
    if (automatic != nullptr)
        env.push_back(std::string("BLURTCHECK_AUTO=") + automatic);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());

    std::vector<std::string> argStrings{BLURTCHECK_CHILD};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // These pointers refer into argStrings, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder change happens in the child alone; the parent's current folder stays.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end open, the read loop would never see the end of the
    // output.
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        // Draining comes before waitpid, because a child blocked on a full pipe would never exit.
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.output.append(buffer, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        result.exited = WIFEXITED(status);
        result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    close(pipeFds[0]);
    result.log = ReadChildFile(folder / "Assert.log");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

int CountOccurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
    // Matches don't overlap: "aa" occurs once in "aaa". The needle must not be empty, since the
    // search advances by its length.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}
