#pragma once
// The script assembler: animation script text (docs/scripts.md) to compiled
// ".scp" files, and a listing that prints a compiled file back as text that
// assembles to the same bytes.
//
// Every error names its file and line ("baby.txt:12: ..."); a text with any
// error yields no bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Script/ScriptFile.h"

namespace scpasm {

enum class FileKind { Main, Second, Downloaded };

struct AssembleResult {
    bool ok = false;
    // The compiled file (empty unless ok).
    std::vector<uint8_t> bytes;
    // What the bytes hold, for callers that check the content.
    ScriptFileImage image;
    FileKind kind = FileKind::Main;
    // One "file:line: message" per error.
    std::vector<std::string> errors;
    // Names the text gave, with their values (positions, actions and
    // constants), for tools and tests that check content against them.
    std::vector<std::pair<std::string, int32_t>> positions;
    std::vector<std::pair<std::string, int32_t>> actions;
    std::vector<std::pair<std::string, int32_t>> constants;
};

// Assembles text; `fileName` is used in messages and to find imported
// files (relative to its folder).
AssembleResult AssembleText(std::string_view text, const std::string& fileName);
// Reads and assembles a file.
AssembleResult AssembleFile(const std::string& path);

// The bytes of a script file holding the image as it stands.
std::vector<uint8_t> WriteScriptBytes(const ScriptFileImage& image);

// Prints a compiled file as script text. False (with the reason) when the
// file does not read as a script file of that kind.
bool ListScript(std::span<const uint8_t> bytes, FileKind kind, std::string& text, std::string& error);

// Assembles `inputPath` into `outputPath` through a temporary file, so the
// output appears whole or not at all; on failure an older output is removed
// too. Messages go to `errors`.
bool AssembleToFile(const std::string& inputPath, const std::string& outputPath, std::vector<std::string>& errors);

} // namespace scpasm
