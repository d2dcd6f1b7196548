#pragma once
// The resource script compiler behind rescomp: turns a module's resource
// script into a resource pack (Platform/Files/ResourcePack.h). The script language
// is described in rescomp.cpp.

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

// A script that cannot be compiled; the message names the file and line
// ("Cubbit.rcs:12: ...").
struct ScriptError {
    std::string message;
};

// Compiles a script file. Files the script names are read relative to the
// script's folder. `inputs`, when given, receives every file read, the
// script first (for the build's dependency list).
std::vector<uint8_t> CompileScript(const std::string& scriptPath, std::vector<std::string>* inputs = nullptr);

// Compiles a script held in memory; `name` stands for its file in messages
// and `folder` is where the files it names are read from.
std::vector<uint8_t> CompileScriptText(const std::string& text, const std::string& name, const std::string& folder,
                                       std::vector<std::string>* inputs = nullptr);

} // namespace rescomp
