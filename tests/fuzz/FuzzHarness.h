#pragma once
// The fuzzing harnesses of the readers of outside data.
//
// Each harness is a function that takes one input (the fuzzer's bytes), hands
// it to a reader exactly as the program does (from memory, or through a file
// in a scratch program folder when the reader takes a path) and then uses the
// result as the program would. A harness registers itself under its name with
// CUBBIT_FUZZ_HARNESS(name); the same source is compiled into its libFuzzer
// program (FuzzMain.cpp, scripts/fuzz) and into the replay program that CTest
// runs over tests/fuzz/regressions (ReplayMain.cpp).
//
// The engine's errors (ErrorType) are the readers' way of refusing an input;
// a harness catches them. Anything else that escapes, a sanitizer report, a
// hang past the per-input limit or an allocation past the memory limit is a
// finding.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using FuzzFunction = void (*)(const uint8_t* data, size_t size);

// Every harness linked into the program, by name.
std::map<std::string, FuzzFunction>& FuzzHarnesses();

struct FuzzRegistration {
    FuzzRegistration(const char* name, FuzzFunction function) { FuzzHarnesses()[name] = function; }
};

#define CUBBIT_FUZZ_HARNESS(name)                                                       \
    static void FuzzHarness_##name(const uint8_t* data, size_t size);                  \
    static const FuzzRegistration s_FuzzRegistration_##name(#name, FuzzHarness_##name); \
    static void FuzzHarness_##name(const uint8_t* data, size_t size)

// A harness's one-time set-up: work every input needs done once (the
// starter program copied into the scratch folder, the catalogues read),
// run once the environment is set up and before the first input, so that
// it does not count against the first input's time limit (it took longer
// than the whole limit under the sanitizers). Registered with
// CUBBIT_FUZZ_SETUP(name) beside the harness of that name; the harness may
// still call the same idempotent steps itself.
using FuzzSetUpFunction = void (*)();
std::map<std::string, FuzzSetUpFunction>& FuzzSetUps();

struct FuzzSetUpRegistration {
    FuzzSetUpRegistration(const char* name, FuzzSetUpFunction function) { FuzzSetUps()[name] = function; }
};

#define CUBBIT_FUZZ_SETUP(name)                                                                \
    static void FuzzSetUp_##name();                                                            \
    static const FuzzSetUpRegistration s_FuzzSetUpRegistration_##name(#name, FuzzSetUp_##name); \
    static void FuzzSetUp_##name()

namespace fuzz {

// Runs the named harness's one-time set-up, when it has one (after
// SetUpEnvironment; the fuzzing and replay programs call it).
void RunHarnessSetUp(const std::string& name);

// The scratch world every harness runs in, made once per process and removed
// at exit: the headless backend, the shell settings with a program folder of
// its own (the starter baby copied into "FzlFiles\Baby"), a settings-store
// folder, the trigonometry tables and colour indices drawn as themselves.
// Called at the start of every input (only the first call does anything).
void SetUpEnvironment();

// Called by the fuzzing and replay programs after every input: frees what the
// input left for the program's message loop (destroyed windows, such as a
// warning's message box), as the loop does between steps, and empties the
// headless backend's records (message boxes, dialogs, menus, presents, shell
// opens, the sound device's recording and log), which the program never
// keeps. So an input leaves the heap as it found it: memory stays flat over
// a long run, and libFuzzer's leak check (run after any input that
// allocated more than it freed) is not run after every input.
void EndInput();

// The native path of a file below the scratch program folder.
std::string ProgramPath(std::string_view relative);
// The settings store's folder (native).
std::string StoreFolder();

// Replaces a file below the program folder (folders made as needed).
void WriteProgramFile(std::string_view relative, std::string_view bytes);
void RemoveProgramFile(std::string_view relative);
// A file below the program folder, whole ("" when it cannot be read).
std::string ReadProgramFile(std::string_view relative);

// Inputs that stand for several files are their parts joined by this
// separator (the seed writer joins them the same way).
constexpr std::string_view cPartSeparator = "\n--cubbit-fuzz-part--\n";
std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size);
std::string JoinParts(const std::vector<std::string>& parts);

// Runs a call and swallows the engine's errors, clearing the error state.
template <class F>
void IgnoringEngineErrors(F call);

void ClearEngineError();

} // namespace fuzz

#include "Foundation/XApex.h"

template <class F>
void fuzz::IgnoringEngineErrors(F call)
{
    try {
        call();
    } catch (ErrorType) {
    }
    ClearEngineError();
}
