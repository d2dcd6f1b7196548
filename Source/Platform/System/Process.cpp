/*
 * Starts programs with posix_spawn and collects their exit status. Both starters share one helper,
 * which builds the environment and argument arrays and differs only in where the output goes. A
 * program that has ended stays in the process table until WaitForProgram collects it.
 */
#include "Platform/System/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string_view>

extern char** environ;

namespace plat {

namespace {

int Spawn(const std::string& path, const std::vector<std::string>& args,
          const std::vector<std::string>& extraEnvironment, bool silenced)
{
    // Both arrays borrow pointers into the caller's strings and the current environment, which
    // must stay unchanged until posix_spawn returns.
    std::vector<char*> envp;
    for (const std::string& entry : extraEnvironment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view existing(*entry);
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) {
            size_t equals = extra.find('=');
            // The name is compared together with its '=': an extra "LANG=C" replaces "LANG=de" but
            // leaves "LANGUAGE=de" alone. An entry without '=' replaces nothing.
            if (equals != std::string::npos && existing.substr(0, equals + 1) == std::string_view(extra).substr(0, equals + 1))
                replaced = true;
        }
        if (!replaced)
            envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (silenced) {
        // These opens take place in the new process, on descriptors 1 and 2; this program's own
        // output is untouched.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    // The path is used as it is, without a search of PATH. Failure comes back as the return value,
    // not through errno.
    const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? static_cast<int>(pid) : -1;
}

} // namespace

int SpawnProgram(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnvironment)
{
    return Spawn(path, args, extraEnvironment, false);
}

int SpawnSilencedProgram(const std::string& path, const std::vector<std::string>& args)
{
    return Spawn(path, args, {}, true);
}

int WaitForProgram(int processId)
{
    int status = 0;
    pid_t result;
    do {
        result = waitpid(static_cast<pid_t>(processId), &status, 0);
    } while (result < 0 && errno == EINTR);
    // A program killed by a signal has no exit status and answers -1, which cannot be confused
    // with a real status of 0 to 255.
    if (result < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace plat
