#pragma once
// Where the frames of a call stack come from: the calling thread's own stack
// (the unwinder behind `backtrace`), or the stack of a thread stopped in a
// fault, walked from its registers by another thread. Memory of a stopped
// thread is read only through MemoryProbe, so a broken stack ends the walk
// instead of faulting again.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace blurt {

// Frames per report at most; the report buffer would cut a longer stack
// anyway.
constexpr size_t kMaxFrames = 100;

struct Frame {
    uintptr_t address = 0;
    // A return address points past its call: symbols and lines are looked up
    // one byte earlier, so they name the call itself.
    bool isReturnAddress = true;
};

// The registers of a thread stopped in a fault, numbered as DWARF numbers
// them for this machine.
struct ThreadRegisters {
    static constexpr unsigned kMaxRegisters = 33;
    pid_t tid = 0;
    uintptr_t pc = 0;
    uintptr_t sp = 0;
    uintptr_t fp = 0;
    uint64_t dwarf[kMaxRegisters] = {};
    unsigned dwarfCount = 0;
    unsigned spRegister = 0;   // DWARF number of the stack pointer
};

// Reads the registers out of a signal handler's context (safe in a signal
// handler). False on a machine this library cannot walk.
bool CaptureRegisters(const void* signalContext, ThreadRegisters& out);

// Reads memory that may not be mapped, through a pipe: the kernel reports an
// unreadable address as an error instead of a fault. Each probe has its own
// pipe, and one thread uses a probe at a time. Safe in a signal handler.
class MemoryProbe {
public:
    bool Open();
    bool Read(uintptr_t address, void* out, size_t size);

private:
    int m_Read = -1;
    int m_Write = -1;
};

// The calling thread's frames, starting with the frame whose return address
// follows `after` (the caller's return address): with `after` being the
// return address into the caller of an entry point, the first frame is the
// return address in the caller's own frame. Without a match, the frames of
// this library are left out instead.
size_t CaptureOwnStack(const void* after, Frame* out, size_t max);

// Primes the unwinder behind CaptureOwnStack, whose first use loads a
// library.
void PrepareOwnStackCapture();

// The frame-pointer walk of a stopped thread: the faulting address, then the
// return address above each saved frame pointer. Each next frame pointer
// must lie above the last and be aligned, and every read goes through the
// probe, so a looping or broken chain ends the walk. Safe in a signal
// handler.
size_t WalkFramePointers(const ThreadRegisters& registers, MemoryProbe& probe, Frame* out, size_t max);

} // namespace blurt
