#pragma once
// Crash reports: the signal handlers, the terminate handler, and the thread
// that writes the reports.
//
// Nothing that is unsafe in a signal handler runs on the faulting thread: it
// takes the report lock, copies the fault's registers into a preallocated
// request, hands it to the reporting thread (started by
// InitStackTraceLibrary) through a pipe and waits. That thread walks the
// stopped thread's stack, names the frames, writes the log and runs the
// dialog. When there is no reporting thread (a child forked after start-up),
// when the reporting thread itself faults or a report faults, or when the
// report does not come within a time limit, the faulting thread writes a
// short report of bare addresses itself and ends the process.

namespace blurt {

// Installs the handlers and, once per process, starts the reporting thread.
void InstallCrashHandlers();

} // namespace blurt
