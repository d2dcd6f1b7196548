#pragma once
// Names the frames of a call stack: for each address its module, source
// file, function and line, written into a report in the log's line formats.
// One reader serves one walk: it reads the modules the process has loaded
// right now, and it remembers the module and source file it named last, so
// consecutive frames in the same place name them once.
//
// With libdw, symbols, files and lines come from each module's own symbol
// table and DWARF data (never fetched from elsewhere); without it, names
// come from the dynamic symbols that dladdr sees and no file or line is
// known. Not for signal handlers: it allocates.

#include <memory>
#include <string>

#include "StackCapture.h"

namespace blurt {

class ReportBuffer;

class SymbolReader {
public:
    SymbolReader();
    ~SymbolReader();
    SymbolReader(const SymbolReader&) = delete;
    SymbolReader& operator=(const SymbolReader&) = delete;

    // Appends the description of one frame. False when the address lies in
    // no module: the walk ends there.
    bool Describe(ReportBuffer& out, const Frame& frame);

    // Appends every frame, up to the first that lies in no module.
    void DescribeAll(ReportBuffer& out, const Frame* frames, size_t count);

    // Unwinds a thread stopped in a fault from its registers with the
    // modules' unwind tables, reading its stack through the probe. Each
    // frame's stack pointer must lie above the last one's. Returns the
    // number of frames (0 when this way of unwinding is not available).
    size_t Unwind(const ThreadRegisters& registers, MemoryProbe& probe, Frame* out, size_t max);

private:
    struct Session;
    std::unique_ptr<Session> m_Session;
    std::string m_ModuleCache;
    std::string m_FileCache;
};

// "name" demangled; names that are not mangled come back as they are. False
// when a mangled name cannot be demangled.
bool DemangleName(const char* name, std::string& out);

} // namespace blurt
