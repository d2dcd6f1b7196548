/*
 * Turns a caught signal into text for a report. The signal number, its si_code, the faulting
 * address and the stack pointer are reduced to one exception code, and that code is then looked up
 * in a constant table of names. Nothing here keeps state or allocates, so calls may come in any
 * order. Every nonzero code that the signal mapping returns has an entry in the table.
 */
#include "ExceptionCodes.h"

#include <signal.h>

namespace blurt {

namespace {

struct CodeName {
    uint32_t code;
    const char* name;
};

// Searched in this order.
const CodeName kCodeNames[] = {
    {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0x80000003, "EXCEPTION_BREAKPOINT"},
    {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092, "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093, "EXCEPTION_FLT_UNDERFLOW"},
    {0x80000001, "EXCEPTION_GUARD_PAGE"},
    {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000026, "EXCEPTION_INVALID_DISPOSITION"},
    {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},
    {0x80000004, "EXCEPTION_SINGLE_STEP"},
    {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
};

// A fault this close to the stack pointer hit the stack's guard page.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

} // namespace

const char* SignalName(int signo)
{
    switch (signo) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

uint32_t ExceptionCodeOfSignal(int signo, int siCode, uintptr_t faultAddress, uintptr_t stackPointer)
{
    switch (signo) {
    case SIGSEGV: {
        const uintptr_t distance =
            faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
        // Only a positive si_code comes from the kernel; a signal sent by kill carries no usable
        // address. With the stack pointer at 0x7FFC1000, a fault at 0x7FFC0FF8 is 8 bytes away and
        // counts as a stack overflow, while a null dereference is far outside the reach.
        if (siCode > 0 && distance < kStackOverflowReach)
            return 0xC00000FD;
        return 0xC0000005;
    }
    case SIGBUS:
        return siCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return siCode == ILL_PRVOPC || siCode == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (siCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        // An unlisted si_code, such as that of a SIGFPE sent by kill, is reported as an invalid
        // operation.
        default: return 0xC0000090;
        }
    case SIGTRAP:
        return siCode == TRAP_TRACE ? 0x80000004 : 0x80000003;
    default:
        return 0;
    }
}

const char* ExceptionCodeName(uint32_t code)
{
    for (const CodeName& entry : kCodeNames)
        if (entry.code == code)
            return entry.name;
    // The code 0, given for SIGABRT, ends here too, so callers must be ready for null.
    return nullptr;
}

} // namespace blurt
