/*
 * Turns the addresses of a call stack into the module, file, function and line text of a report.
 * With libdw, one session over this process's modules serves both to unwind a stopped thread and
 * to look up its frames; without it, unwinding yields no frames and names come from dladdr alone.
 * Frames are described in stack order, because the module and file last printed are remembered and
 * their headings left out while they stay the same.
 */
#include "SymbolReader.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#if BLURTCHECK_HAVE_LIBDW
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <gelf.h>
#endif

#include "ReportBuffer.h"

namespace blurt {

// Names without the "_Z" prefix are passed through as they are. On failure `out` is left
// untouched, so the caller must fall back on the raw name.
bool DemangleName(const char* name, std::string& out)
{
    if (std::strncmp(name, "_Z", 2) != 0) {
        out = name;
        return true;
    }
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (plain == nullptr || status != 0) {
        std::free(plain);
        return false;
    }
    out = plain;
    // The demangler allocates its result with malloc, so it is released with free once copied.
    std::free(plain);
    return true;
}

namespace {

// The function line: "f()= name", or the raw name when it cannot be
// demangled, or "f()= <unknown>" with no line end (the line text follows on
// the same line).
void AppendFunction(ReportBuffer& out, const char* rawName)
{
    if (rawName == nullptr || *rawName == '\0') {
        out.AppendText("f()= <unknown>");
        return;
    }
    std::string plain;
    if (DemangleName(rawName, plain))
        out.Append("f()= %s\r\n", plain.c_str());
    else
        out.Append("(Unmangling failed)\r\n    function: %s\n", rawName);
}

void AppendAddressOnly(ReportBuffer& out, const char* why, uintptr_t address)
{
    out.Append("  %s\r\n    address: %8" PRIXPTR "\r\n", why, address);
}

// The path of a module as dladdr names it; the program itself may be named
// as it was started, so its real path is read from the kernel then.
std::string ModulePath(const Dl_info& info)
{
    if (info.dli_fname != nullptr && info.dli_fname[0] == '/')
        return info.dli_fname;
    char path[512];
    // readlink adds no NUL, so one byte is held back for it; a path longer than 511 characters is
    // cut.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = '\0';
        return path;
    }
    return info.dli_fname != nullptr ? info.dli_fname : "";
}

} // namespace

#if BLURTCHECK_HAVE_LIBDW

namespace {

// Separate debug files are not searched: a crash report must never wait on
// the network, and the program carries its own debug data.
int NoSeparateDebugInfo(Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                        char**)
{
    return -1;
}

char* s_DebugInfoPath = nullptr;

const Dwfl_Callbacks s_Callbacks = {
    dwfl_linux_proc_find_elf,
    NoSeparateDebugInfo,
    dwfl_offline_section_address,
    &s_DebugInfoPath,
};

// What the unwinder's callbacks need: the stopped thread's registers and the
// probe that reads its stack.
struct UnwindTarget {
    const ThreadRegisters* registers = nullptr;
    MemoryProbe* probe = nullptr;
};

// libdwfl passes a null *threadArg on the first call and the last value set after that. The
// stopped thread is therefore handed out once, and the 0 that follows ends the list.
pid_t NextThread(Dwfl*, void* arg, void** threadArg)
{
    if (*threadArg != nullptr)
        return 0;
    *threadArg = arg;
    return static_cast<UnwindTarget*>(arg)->registers->tid;
}

// Looks up a thread by id; only the stopped one is accepted. The argument stored here is what
// SetInitialRegisters later receives.
bool GetThread(Dwfl*, pid_t tid, void* arg, void** threadArg)
{
    *threadArg = arg;
    return tid == static_cast<UnwindTarget*>(arg)->registers->tid;
}

// Returning false for an unreadable address makes the unwinder give up on that frame, where a
// direct read would fault again inside the report.
bool ReadMemory(Dwfl*, Dwarf_Addr address, Dwarf_Word* result, void* arg)
{
    auto* target = static_cast<UnwindTarget*>(arg);
    return target->probe->Read(static_cast<uintptr_t>(address), result, sizeof *result);
}

bool SetInitialRegisters(Dwfl_Thread* thread, void* threadArg)
{
    const ThreadRegisters& r = *static_cast<UnwindTarget*>(threadArg)->registers;
    Dwarf_Word values[ThreadRegisters::kMaxRegisters];
    for (unsigned i = 0; i < r.dwarfCount; ++i)
        values[i] = r.dwarf[i];
    if (!dwfl_thread_state_registers(thread, 0, r.dwarfCount, values))
        return false;
    // The pc is set on its own because the numbered registers need not contain it: on aarch64 they
    // are x0 to x30 and sp.
    dwfl_thread_state_register_pc(thread, r.pc);
    return true;
}

const Dwfl_Thread_Callbacks s_ThreadCallbacks = {
    NextThread, GetThread, ReadMemory, SetInitialRegisters, nullptr, nullptr,
};

// The progress of one walk: the caller's array with its limit, and the last stack pointer seen,
// against which the next frame is checked.
struct FrameCollector {
    Frame* out = nullptr;
    size_t max = 0;
    size_t count = 0;
    unsigned spRegister = 0;
    bool haveSp = false;
    Dwarf_Word lastSp = 0;
};

int CollectFrame(Dwfl_Frame* state, void* arg)
{
    auto* c = static_cast<FrameCollector*>(arg);
    Dwarf_Addr pc = 0;
    bool activation = false;
    if (!dwfl_frame_pc(state, &pc, &activation) || pc == 0)
        return DWARF_CB_ABORT;
    Dwarf_Word sp = 0;
    if (dwfl_frame_reg(state, c->spRegister, &sp) == 0) {
        // The stack pointer must rise from frame to frame, or a damaged stack could repeat frames
        // until the array is full. After 0x1000, 0x1040 is accepted, but a second 0x1040 stops the
        // walk. A frame whose stack pointer cannot be worked out skips this test.
        if (c->haveSp && sp <= c->lastSp)
            return DWARF_CB_ABORT;
        c->haveSp = true;
        c->lastSp = sp;
    }
    // Stored before the limit is tested, which relies on Unwind having turned away a max of 0. An
    // activation frame holds the exact pc of the interrupted instruction, so it is not marked as a
    // return address.
    c->out[c->count++] = Frame{static_cast<uintptr_t>(pc), !activation};
    return c->count < c->max ? DWARF_CB_OK : DWARF_CB_ABORT;
}

} // namespace

// The target lives here, not on Unwind's stack, because libdwfl keeps its address after attaching.
// A null dwfl means that setup failed; Unwind then returns no frames and Describe falls back on
// dladdr.
struct SymbolReader::Session {
    Dwfl* dwfl = nullptr;
    UnwindTarget target;
    bool attached = false;
};

SymbolReader::SymbolReader() : m_Session(std::make_unique<Session>())
{
    Dwfl* dwfl = dwfl_begin(&s_Callbacks);
    if (dwfl == nullptr)
        return;
    dwfl_report_begin(dwfl);
    // The module list is read once, at construction. A library loaded later is not in it, so
    // Describe finds its path through dladdr and prints the bare address.
    const int failed = dwfl_linux_proc_report(dwfl, getpid());
    if (dwfl_report_end(dwfl, nullptr, nullptr) != 0 || failed != 0) {
        dwfl_end(dwfl);
        return;
    }
    m_Session->dwfl = dwfl;
}

SymbolReader::~SymbolReader()
{
    if (m_Session->dwfl != nullptr)
        dwfl_end(m_Session->dwfl);
}

size_t SymbolReader::Unwind(const ThreadRegisters& registers, MemoryProbe& probe, Frame* out, size_t max)
{
    Session& s = *m_Session;
    if (s.dwfl == nullptr || max == 0 || registers.dwarfCount == 0)
        return 0;
    // Set anew on each call, while the attachment below is made once, since a Dwfl accepts only
    // one. The callbacks reach the new registers and probe through the same target.
    s.target.registers = &registers;
    s.target.probe = &probe;
    if (!s.attached) {
        if (!dwfl_attach_state(s.dwfl, nullptr, getpid(), &s_ThreadCallbacks, &s.target))
            return 0;
        s.attached = true;
    }
    FrameCollector collector;
    collector.out = out;
    collector.max = max;
    collector.spRegister = registers.spRegister;
    // The result is not checked: stopping early in CollectFrame also counts as an error, and the
    // frames gathered up to then are still wanted.
    dwfl_getthread_frames(s.dwfl, registers.tid, CollectFrame, &collector);
    return collector.count;
}

bool SymbolReader::Describe(ReportBuffer& out, const Frame& frame)
{
    const uintptr_t address = frame.address;
    // If a five-byte call at 0x401000 returns to 0x401005, the lookup uses 0x401004, still inside
    // the call. This matters when the call is a function's last instruction, where the return
    // address already belongs to the next function.
    const uintptr_t lookup = frame.isReturnAddress && address > 0 ? address - 1 : address;
    Dwfl_Module* module = m_Session->dwfl != nullptr ? dwfl_addrmodule(m_Session->dwfl, lookup) : nullptr;

    std::string path;
    if (module != nullptr) {
        const char* name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        path = name != nullptr ? name : "";
    } else {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(lookup), &info) == 0)
            return false;
        path = ModulePath(info);
    }
    if (path != m_ModuleCache) {
        m_ModuleCache = path;
        out.Append("Module: %s\r\n", path.c_str());
    }

    GElf_Addr elfBias = 0;
    // This case and the next still return true, so DescribeAll goes on to the following frames.
    if (module == nullptr || dwfl_module_getelf(module, &elfBias) == nullptr) {
        AppendAddressOnly(out, "module not accessible", address);
        return true;
    }
    if (dwfl_module_getsymtab(module) <= 0) {
        AppendAddressOnly(out, "no debug information", address);
        return true;
    }

    // The source file: the line table's, or else the compile unit's.
    Dwarf_Addr dwarfBias = 0;
    const bool haveLines = dwfl_module_getdwarf(module, &dwarfBias) != nullptr;
    const char* file = nullptr;
    int line = 0;
    if (haveLines) {
        if (Dwfl_Line* row = dwfl_module_getsrc(module, lookup))
            file = dwfl_lineinfo(row, nullptr, &line, nullptr, nullptr, nullptr);
        // The compile unit gives a file name but no line, so `line` stays 0 and is printed as
        // unknown below.
        if (file == nullptr) {
            if (Dwarf_Die* unit = dwfl_module_addrdie(module, lookup, &dwarfBias))
                file = dwarf_diename(unit);
        }
    }
    if (file == nullptr) {
        // Forgetting the file makes the next known one print its heading again, even if it is the
        // same as before the gap.
        m_FileCache.clear();
        out.AppendText("  file: unknown\r\n");
    } else if (m_FileCache != file) {
        m_FileCache = file;
        out.Append("  file: %s\r\n", file);
    }

    GElf_Sym symbol{};
    GElf_Off offset = 0;
    const char* name = dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr);
    const int type = GELF_ST_TYPE(symbol.st_info);
    // Only function symbols count, so an address that resolves to a data or untyped symbol is
    // shown as unknown. When no symbol is found, the zeroed st_info fails the type test as well.
    const bool named = name != nullptr && *name != '\0' && (type == STT_FUNC || type == STT_GNU_IFUNC);
    AppendFunction(out, named ? name : nullptr);

    if (haveLines) {
        if (file != nullptr && line > 0)
            out.Append("  line: %d\r\n", line);
        else
            out.AppendText("  line: <unknown>\r\n");
    } else if (!named) {
        // No line text follows the unknown function: end its line here.
        out.AppendText("\r\n");
    }
    return true;
}

#else // no libdw: dynamic symbols only

struct SymbolReader::Session {};

SymbolReader::SymbolReader() : m_Session(std::make_unique<Session>()) {}

SymbolReader::~SymbolReader() = default;

size_t SymbolReader::Unwind(const ThreadRegisters&, MemoryProbe&, Frame*, size_t)
{
    return 0;
}

// dladdr knows the module and its dynamic symbols but no source files or lines, so the file is
// reported as unknown and no line text is written.
bool SymbolReader::Describe(ReportBuffer& out, const Frame& frame)
{
    const uintptr_t lookup = frame.isReturnAddress && frame.address > 0 ? frame.address - 1 : frame.address;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(lookup), &info) == 0)
        return false;
    const std::string path = ModulePath(info);
    if (path != m_ModuleCache) {
        m_ModuleCache = path;
        out.Append("Module: %s\r\n", path.c_str());
    }
    m_FileCache.clear();
    out.AppendText("  file: unknown\r\n");
    AppendFunction(out, info.dli_sname);
    // AppendFunction leaves the line open for an unknown name, and no line text follows in this
    // build to end it.
    if (info.dli_sname == nullptr || *info.dli_sname == '\0')
        out.AppendText("\r\n");
    return true;
}

#endif

void SymbolReader::DescribeAll(ReportBuffer& out, const Frame* frames, size_t count)
{
    // The first address that lies in no module ends the list, and the frames after it are not
    // printed.
    for (size_t i = 0; i < count; ++i)
        if (!Describe(out, frames[i]))
            break;
    // Without this, the next report would leave out its first module or file heading when it
    // matched the last one printed here.
    m_ModuleCache.clear();
    m_FileCache.clear();
}

} // namespace blurt
