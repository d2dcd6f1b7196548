#include "StackCapture.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>

namespace blurt {

bool CaptureRegisters(const void* signalContext, ThreadRegisters& out)
{
    const auto* context = static_cast<const ucontext_t*>(signalContext);
    if (context == nullptr)
        return false;
#if defined(__x86_64__)
    const greg_t* g = context->uc_mcontext.gregs;
    // DWARF order: rax, rdx, rcx, rbx, rsi, rdi, rbp, rsp, r8 to r15, rip.
    const int order[] = {REG_RAX, REG_RDX, REG_RCX, REG_RBX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
                         REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
    out.dwarfCount = sizeof order / sizeof order[0];
    for (unsigned i = 0; i < out.dwarfCount; ++i)
        out.dwarf[i] = static_cast<uint64_t>(g[order[i]]);
    out.pc = static_cast<uintptr_t>(g[REG_RIP]);
    out.sp = static_cast<uintptr_t>(g[REG_RSP]);
    out.fp = static_cast<uintptr_t>(g[REG_RBP]);
    out.spRegister = 7;
    return true;
#elif defined(__aarch64__)
    // DWARF order: x0 to x30, then sp; the pc is passed on its own.
    for (unsigned i = 0; i < 31; ++i)
        out.dwarf[i] = context->uc_mcontext.regs[i];
    out.dwarf[31] = context->uc_mcontext.sp;
    out.dwarfCount = 32;
    out.pc = context->uc_mcontext.pc;
    out.sp = context->uc_mcontext.sp;
    out.fp = context->uc_mcontext.regs[29];
    out.spRegister = 31;
    return true;
#else
    (void)out;
    return false;
#endif
}

bool MemoryProbe::Open()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_Read = fds[0];
    m_Write = fds[1];
    return true;
}

bool MemoryProbe::Read(uintptr_t address, void* out, size_t size)
{
    if (m_Write < 0 || size == 0 || size > 256)
        return false;
    // The system call itself, not the C library's write: a sanitizer's
    // wrapper would check the source range and stop the process.
    ssize_t n;
    do {
        n = syscall(SYS_write, m_Write, reinterpret_cast<const void*>(address), size);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    // Drain whatever went in, even a partial copy, so the pipe stays empty.
    char* dest = static_cast<char*>(out);
    ssize_t got = 0;
    while (got < n) {
        const ssize_t r = read(m_Read, dest + got, static_cast<size_t>(n - got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += r;
    }
    return n == static_cast<ssize_t>(size) && got == n;
}

namespace {

bool InThisLibrary(const void* address)
{
    Dl_info self{};
    Dl_info other{};
    if (dladdr(reinterpret_cast<const void*>(&CaptureOwnStack), &self) == 0 || dladdr(address, &other) == 0)
        return false;
    return self.dli_fbase == other.dli_fbase;
}

} // namespace

void PrepareOwnStackCapture()
{
    void* frames[2];
    backtrace(frames, 2);
}

size_t CaptureOwnStack(const void* after, Frame* out, size_t max)
{
    void* addresses[kMaxFrames + 16];
    const int count = backtrace(addresses, static_cast<int>(sizeof addresses / sizeof addresses[0]));
    int first = -1;
    for (int i = 0; i < count; ++i) {
        if (addresses[i] == after) {
            first = i + 1;
            break;
        }
    }
    if (first < 0) {
        // Leave out the leading frames up to the last one in this library.
        int lastOwn = -1;
        for (int i = 0; i < count; ++i) {
            if (InThisLibrary(addresses[i]))
                lastOwn = i;
            else if (lastOwn >= 0)
                break;
        }
        first = lastOwn + 1;
    }
    size_t n = 0;
    for (int i = first; i < count && n < max; ++i)
        out[n++] = Frame{reinterpret_cast<uintptr_t>(addresses[i]), true};
    return n;
}

size_t WalkFramePointers(const ThreadRegisters& registers, MemoryProbe& probe, Frame* out, size_t max)
{
    size_t n = 0;
    if (max == 0)
        return 0;
    out[n++] = Frame{registers.pc, false};
    uintptr_t fp = registers.fp;
    while (n < max) {
        if (fp == 0 || fp % sizeof(uintptr_t) != 0)
            break;
        // A frame holds the caller's frame pointer, then the return address.
        uintptr_t record[2];
        if (!probe.Read(fp, record, sizeof record))
            break;
        if (record[1] == 0)
            break;
        out[n++] = Frame{record[1], true};
        // Frames lie ever higher on the stack; a chain that does not rise
        // loops or is broken.
        if (record[0] <= fp)
            break;
        fp = record[0];
    }
    return n;
}

} // namespace blurt
