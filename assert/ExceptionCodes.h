#pragma once
// What a crash report says a fault was. The report names the signal (for
// example "SIGSEGV (11)") where a code field is shown, and describes it by
// the name of the exception code that stands for it, from the table of
// exception names that reports use everywhere. All of this is safe in a
// signal handler.

#include <cstdint>

namespace blurt {

// "SIGSEGV" and so on; "signal" for one this library does not catch.
const char* SignalName(int signo);

// The exception code that stands for a signal, given its si_code, the
// faulting address and the stack pointer at the fault; 0 when none does
// (SIGABRT, for one).
uint32_t ExceptionCodeOfSignal(int signo, int siCode, uintptr_t faultAddress, uintptr_t stackPointer);

// The name of an exception code from the table, or null when it is not
// there.
const char* ExceptionCodeName(uint32_t code);

} // namespace blurt
