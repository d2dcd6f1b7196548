#pragma once
// What the world harnesses share: the starter program's content (art,
// resources with the starter rooms, figures) in the scratch program folder,
// and one start of the game on it: the shell window, the game's global data
// and the game module, a frame of the world, and the program's end (every
// host saving what it holds).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FuzloInfo;
struct LoadInfo;

namespace fuzz {

// Copies the starter content (and the baby generator's profile) into the
// scratch program folder and loads the catalogues, once per process.
void InstallStarterProgram();
// The native path of a file of the content build's program folder.
std::string StarterProgramFile(std::string_view relative);
// Copies one folder of the content build's program folder (say
// "FzlFiles/bunny") into the scratch program folder, once.
void InstallStarterFolder(const char* folder);

// Starts the game on the starter content with the settings store as it is,
// runs `frames` frames and ends the game; `during` runs after the first
// frame. The engine's errors are the readers' refusals.
void RunStarterWorld(int frames, const std::function<void()>& during = {});

// A small world without the starter content, made afresh: a 640 x 480
// shell, one room ("Room", current) and "Limbo". EndSmallWorld takes it
// down with everything in it.
void MakeSmallWorld();
void EndSmallWorld();

// Adopts a record read from parts[0] (its load header, also left in `info`)
// and, when there is one, parts[1] (its figure record): both adopted tables
// hold it. Null when the header does not read. The readers raise engine
// errors: call inside IgnoringEngineErrors.
FuzloInfo* AdoptRecordFromParts(const std::vector<std::string_view>& parts, LoadInfo& info);

} // namespace fuzz
