#include "CrashReport.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>

#include "AssertDialog.h"
#include "ExceptionCodes.h"
#include "ReportBuffer.h"
#include "ReportLock.h"
#include "StackCapture.h"
#include "SymbolReader.h"

namespace blurt {

namespace {

const int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

// Room for the handler on its own stack, so a stack overflow can still be
// reported (generous: sanitizer builds use much more stack).
constexpr size_t kAltStackSize = 256 * 1024;

// How long the faulting thread waits for the report to be written before
// writing its own short one.
constexpr int kReportTimeoutMs = 20000;

// What the faulting thread hands to the reporting thread.
struct CrashRequest {
    int signo = 0;
    int code = 0;
    uintptr_t faultAddress = 0;
    ThreadRegisters registers;
    bool haveRegisters = false;
};

// Bytes sent back on the reply pipe.
constexpr char kReplyLogged = 'L';

CrashRequest s_Request;
int s_RequestPipe[2] = {-1, -1};
int s_ReplyPipe[2] = {-1, -1};
// The process whose reporting thread is running, and that thread's id.
std::atomic<pid_t> s_ReporterProcess{0};
std::atomic<pid_t> s_ReporterThread{0};

// Probes for reading a stopped thread's stack: one for the reporting thread,
// one for a faulting thread writing its own short report.
MemoryProbe s_ReporterProbe;
MemoryProbe s_FallbackProbe;
ReportBuffer s_FallbackBuffer;

bool WriteByte(int fd, char c)
{
    for (;;) {
        const ssize_t n = write(fd, &c, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Reads one byte; waits at most `timeoutMs` (negative: for ever).
bool ReadByte(int fd, char& c, int timeoutMs)
{
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = read(fd, &c, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

void AppendCrashHeader(ReportBuffer& out, int signo, int code, uintptr_t faultAddress, uintptr_t sp)
{
    out.AppendText("Unhandled Exception\r\n  Code: ");
    out.AppendText(SignalName(signo));
    out.AppendText(" (");
    out.AppendNumber(static_cast<uint64_t>(signo), 10);
    out.AppendText(")\r\n");
    if (const char* name = ExceptionCodeName(ExceptionCodeOfSignal(signo, code, faultAddress, sp))) {
        out.AppendText("  Description: ");
        out.AppendText(name);
        out.AppendText("\r\n");
    } else {
        out.AppendText("  Description unavailable\r\n");
    }
    out.AppendText("\r\nCall stack:\r\n");
    out.AppendText(kSeparator);
}

// The reporting thread's report: the stopped thread's frames by its unwind
// tables, or by its frame pointers when those give nothing better.
void WriteCrashReport(const CrashRequest& request)
{
    ReportBuffer& out = TheReportBuffer();
    out.Reset();
    AppendCrashHeader(out, request.signo, request.code, request.faultAddress, request.registers.sp);
    SymbolReader reader;
    Frame frames[kMaxFrames];
    size_t count = 0;
    if (request.haveRegisters) {
        const char* unwind = std::getenv("BLURTCHECK_UNWIND");
        const bool framePointersOnly = unwind != nullptr && std::string(unwind) == "framepointer";
        if (!framePointersOnly)
            count = reader.Unwind(request.registers, s_ReporterProbe, frames, kMaxFrames);
        if (count < 2)
            count = WalkFramePointers(request.registers, s_ReporterProbe, frames, kMaxFrames);
    }
    reader.DescribeAll(out, frames, count);
    out.AppendText(kSeparator);
    AppendToLog(out.Text(), out.Length());
    EchoToStderr(out.Text(), out.Length());
}

void ReporterMain()
{
    s_ReporterThread = CurrentThreadId();
    for (;;) {
        char c = 0;
        if (!ReadByte(s_RequestPipe[0], c, -1))
            return;
        WriteCrashReport(s_Request);
        WriteByte(s_ReplyPipe[1], kReplyLogged);
        // The dialog gets its own copy: the buffer is the lock holder's.
        const std::string report = TheReportBuffer().Text();
        const int result = RunDialogThread(report.c_str(), kNoCountdown, true, s_Request.registers.tid);
        WriteByte(s_ReplyPipe[1], static_cast<char>(result));
    }
}

// The faulting thread's own code. Sanitizer builds must not instrument it:
// they would prepare every call that does not return by asking the thread
// library about the stack, which allocates.
#define BLURT_SIGNAL_CONTEXT __attribute__((no_sanitize("address")))

// The short report a faulting thread writes itself: bare addresses, since
// naming them is not safe here. Then the process ends.
[[noreturn]] BLURT_SIGNAL_CONTEXT void WriteShortReportAndExit(int signo, const siginfo_t* info,
                                                                const ThreadRegisters* registers)
{
    ReportBuffer& out = s_FallbackBuffer;
    out.Reset();
    const uintptr_t faultAddress = reinterpret_cast<uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    AppendCrashHeader(out, signo, info != nullptr ? info->si_code : 0, faultAddress,
                      registers != nullptr ? registers->sp : 0);
    if (registers != nullptr) {
        Frame frames[kMaxFrames];
        const size_t count = WalkFramePointers(*registers, s_FallbackProbe, frames, kMaxFrames);
        for (size_t i = 0; i < count; ++i) {
            out.AppendText("    address: ");
            out.AppendNumber(frames[i].address, 16, 8);
            out.AppendText("\r\n");
        }
    }
    out.AppendText(kSeparator);
    AppendToLog(out.Text(), out.Length());
    EchoToStderr(out.Text(), out.Length());
    _exit(1);
}

// Hands a fault on to the system: the default action of the signal (a core
// dump, or the debugger that is attached). A fault that repeats when its
// instruction runs again needs nothing more; one that does not is raised
// again.
void PassOn(int signo, const siginfo_t* info)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signo, &fallback, nullptr);
    if (info == nullptr || info->si_code <= 0 || signo == SIGTRAP || signo == SIGABRT)
        raise(signo);
}

BLURT_SIGNAL_CONTEXT void CrashSignalHandler(int signo, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    ThreadRegisters& registers = s_Request.registers;
    ReportLock& lock = TheReportLock();

    // A fault inside a report, on the reporting thread, or in a process
    // without a reporting thread: no one else can write the report.
    const bool reporterAlive = s_ReporterProcess.load() == getpid();
    const bool inReport =
        lock.HeldByCallingThread() || (reporterAlive && s_ReporterThread.load() == CurrentThreadId());
    if (inReport || !reporterAlive) {
        ThreadRegisters own;
        own.tid = CurrentThreadId();
        const bool have = CaptureRegisters(context, own);
        WriteShortReportAndExit(signo, info, have ? &own : nullptr);
    }

    lock.Acquire();
    // The breakpoint that VerboseAssert raised after Debug was chosen: it
    // goes straight to the system (a debugger) without a report.
    if (signo == SIGTRAP && g_Debug.load()) {
        lock.Release();
        PassOn(signo, info);
        errno = savedErrno;
        return;
    }

    s_Request.signo = signo;
    s_Request.code = info != nullptr ? info->si_code : 0;
    s_Request.faultAddress = reinterpret_cast<uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    registers = ThreadRegisters{};
    registers.tid = CurrentThreadId();
    s_Request.haveRegisters = CaptureRegisters(context, registers);

    char reply = 0;
    if (!WriteByte(s_RequestPipe[1], 'R') || !ReadByte(s_ReplyPipe[0], reply, kReportTimeoutMs) ||
        reply != kReplyLogged)
        WriteShortReportAndExit(signo, info, s_Request.haveRegisters ? &registers : nullptr);
    // The dialog: Abort ends the process on the reporting thread.
    ReadByte(s_ReplyPipe[0], reply, -1);

    if (g_Debug.exchange(false)) {
        lock.Release();
        PassOn(signo, info);
        errno = savedErrno;
        return;
    }
    _exit(1);
}

std::string CurrentExceptionText()
{
    std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr)
        return {};
    // Type names are mangled without the "_Z" that starts a symbol's.
    int status = 0;
    char* plain = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string text = plain != nullptr && status == 0 ? plain : type->name();
    std::free(plain);
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text += ": ";
            text += e.what();
        } catch (...) {
        }
    }
    return text;
}

// An exception that nothing caught: reported like a fault, on the throwing
// thread (this is no signal handler), with the dialog on a thread of its own.
[[noreturn]] __attribute__((noinline)) void TerminateHandler()
{
    const void* const callerReturn = __builtin_return_address(0);
    ReportLock& lock = TheReportLock();
    if (lock.HeldByCallingThread())
        WriteShortReportAndExit(SIGABRT, nullptr, nullptr);
    lock.Acquire();
    const std::string exception = CurrentExceptionText();
    ReportBuffer& out = TheReportBuffer();
    out.Reset();
    out.AppendText("Unhandled Exception\r\n  Code: std::terminate\r\n  Description unavailable\r\n");
    if (!exception.empty())
        out.Append("  Exception: %s\r\n", exception.c_str());
    out.AppendText("\r\nCall stack:\r\n");
    out.AppendText(kSeparator);
    Frame frames[kMaxFrames];
    const size_t count = CaptureOwnStack(callerReturn, frames, kMaxFrames);
    {
        SymbolReader reader;
        reader.DescribeAll(out, frames, count);
    }
    out.AppendText(kSeparator);
    AppendToLog(out.Text(), out.Length());
    EchoToStderr(out.Text(), out.Length());

    const std::string report = out.Text();
    try {
        const pid_t failing = CurrentThreadId();
        std::thread dialog([&report, failing] { RunDialogThread(report.c_str(), kNoCountdown, true, failing); });
        dialog.join();
    } catch (const std::exception&) {
        // No thread for the dialog: the process ends as Abort would end it.
    }
    if (g_Debug.exchange(false)) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(SIGABRT, &fallback, nullptr);
        lock.Release();
        std::abort();
    }
    _exit(1);
}

bool StartReporter()
{
    if (!s_ReporterProbe.Open() || !s_FallbackProbe.Open())
        return false;
    if (pipe2(s_RequestPipe, O_CLOEXEC) != 0 || pipe2(s_ReplyPipe, O_CLOEXEC) != 0)
        return false;
    try {
        std::thread(ReporterMain).detach();
    } catch (const std::exception&) {
        return false;
    }
    s_ReporterProcess = getpid();
    return true;
}

// Gives the calling thread a stack of its own for the handlers, unless it
// has one large enough.
void InstallAltStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 &&
        current.ss_size >= kAltStackSize)
        return;
    void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAltStackSize;
    if (sigaltstack(&stack, nullptr) != 0)
        munmap(memory, kAltStackSize);
}

} // namespace

void InstallCrashHandlers()
{
    static std::mutex s_InitMutex;
    std::lock_guard<std::mutex> guard(s_InitMutex);
    if (s_ReporterProcess.load() != getpid()) {
        PrepareOwnStackCapture();
        StartReporter();
    }
    InstallAltStack();
    struct sigaction action {};
    action.sa_sigaction = CrashSignalHandler;
    // SA_NODEFER: a fault inside the handler reaches it again (and ends in
    // the short report) instead of killing the process unreported.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signo : kCaughtSignals)
        sigaction(signo, &action, nullptr);
    std::set_terminate(TerminateHandler);
}

} // namespace blurt

extern "C" void InitStackTraceLibrary()
{
    blurt::InstallCrashHandlers();
}
