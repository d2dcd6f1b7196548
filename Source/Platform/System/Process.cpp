#include "Platform/System/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string_view>

extern char** environ;

namespace plat {

int SpawnProgram(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnvironment)
{
    std::vector<char*> envp;
    for (const std::string& entry : extraEnvironment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view existing(*entry);
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) {
            size_t equals = extra.find('=');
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
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return static_cast<int>(pid);
}

int WaitForProgram(int processId)
{
    int status = 0;
    pid_t result;
    do {
        result = waitpid(static_cast<pid_t>(processId), &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace plat
