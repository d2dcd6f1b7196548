/*
 * Names the running program: its handle is the address of a static object, and other handles get
 * an empty name.
 */
#include "Platform/Module.h"

#include <unistd.h>

#include "Platform/Paths.h"

namespace plat {

struct ModuleObject {
    int unused;
};

namespace {
ModuleObject s_Program;

std::string ExecutableName()
{
    char buffer[4096];
    // readlink adds no terminator, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "Cubbit";
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(path.rfind('/') + 1);
}
} // namespace

ModuleHandle ProgramModule()
{
    return &s_Program;
}

std::string ModuleFileName(ModuleHandle module)
{
    if (module == &s_Program)
        return ProgramFolder() + "/" + ExecutableName();
    return {};
}

} // namespace plat
