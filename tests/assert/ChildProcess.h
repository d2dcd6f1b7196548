#pragma once
// Runs the blurtcheck test program in a folder of its own and collects what
// it printed, how it ended and the "Assert.log" it left.

#include <string>
#include <vector>

struct ChildResult {
    bool exited = false;   // ended by exit (else killed by a signal)
    int exitCode = -1;
    int signal = 0;
    std::string output;    // standard output
    std::string log;       // "Assert.log", empty when none was written
};

// `automatic` is the BLURTCHECK_AUTO setting (null: unset); `extraEnv`
// holds further NAME=value settings.
ChildResult RunBlurtChild(const std::vector<std::string>& args, const char* automatic,
                          const std::vector<std::string>& extraEnv = {});

// How often `needle` occurs in `text`.
int CountOccurrences(const std::string& text, const std::string& needle);
