#pragma once
// The process's current folder and folder creation.

#include <string>
#include <string_view>

namespace plat {

// The current folder (native); empty when it cannot be read.
std::string CurrentFolder();

// Makes a folder current; accepts game paths (see Paths.h). False on failure.
bool SetCurrentFolder(std::string_view path);

// Creates a folder (game path); an existing folder counts as success.
bool CreateFolder(std::string_view path);

} // namespace plat
