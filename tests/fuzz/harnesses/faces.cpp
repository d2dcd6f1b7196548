// The remembered faces in the player's cache folder, read as a start reads
// them: parsed, written out again (which must read back the same memory),
// and its fingerprint checked against the environment and the file system.

#include <string>
#include <string_view>

#include "FuzzHarness.h"
#include "Platform/Draw/FaceMemory.h"

CUBBIT_FUZZ_HARNESS(faces)
{
    namespace fm = plat::facememory;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fm::Memory memory;
    std::string error;
    if (!fm::Parse(text, memory, error)) {
        if (error.empty())
            __builtin_trap(); // a refusal without a reason
        return;
    }
    fm::Memory again;
    if (!fm::Parse(fm::Format(memory), again, error) || !(again == memory))
        __builtin_trap(); // the writer's form of a memory does not read back as it
    std::string why;
    fm::Holds(memory, memory.rules, memory.fontconfigVersion, why);
}
