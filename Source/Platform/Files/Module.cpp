#include "Platform/Files/Module.h"
#include "Platform/Files/ModuleCount.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Platform/Files/ElfCheck.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ResourcePack.h"

namespace plat {

namespace {

// Module handles are opaque numbers looked up in the table of live modules;
// they are never dereferenced, and a number is never given out twice, so a
// stale handle finds nothing rather than another module.
constexpr uintptr_t kProgramId = 0x10;
constexpr uintptr_t kFirstLoadedId = 0x20;
constexpr uintptr_t kIdStep = 0x10;

enum class Kind { Code, Data };

struct LoadedModule {
    Kind kind;
    // The file the module was read from. A file replaced in place can get
    // the inode of the one it replaced, so size and time identify it too.
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    std::string path;
    void* library = nullptr; // dlopen handle of a code module
    int loads = 0;
    ResourcePack pack;
};

struct ModuleTable {
    // Recursive: a module's initialisers and finalisers, run by dlopen and
    // dlclose, may load and free modules themselves.
    std::recursive_mutex mutex;
    std::unordered_map<uintptr_t, std::unique_ptr<LoadedModule>> live;
    uintptr_t nextId = kFirstLoadedId;
    std::string lastError;
    bool programPackRead = false;
    ResourcePack programPack;
};

// Never destroyed: finalisers of modules still loaded at exit may free
// modules after static objects are gone.
ModuleTable& Table()
{
    static ModuleTable* table = new ModuleTable;
    return *table;
}

ModuleHandle HandleOf(uintptr_t id) { return reinterpret_cast<ModuleHandle>(id); }
uintptr_t IdOf(ModuleHandle h) { return reinterpret_cast<uintptr_t>(h); }

std::string ExecutableName()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "Cubbit";
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(path.rfind('/') + 1);
}

// The program's pack, read from its own file the first time it is wanted.
// A program without a pack (or with a damaged one) has no resources.
const ResourcePack& ProgramPack(ModuleTable& t)
{
    if (!t.programPackRead) {
        t.programPackRead = true;
        std::string error;
        LoadPackFromFile("/proc/self/exe", t.programPack, error);
    }
    return t.programPack;
}

// The pack of a live module, or null for a handle that is not one.
const ResourcePack* PackOf(ModuleTable& t, ModuleHandle module)
{
    if (IdOf(module) == kProgramId)
        return &ProgramPack(t);
    auto it = t.live.find(IdOf(module));
    return it == t.live.end() ? nullptr : &it->second->pack;
}

bool IsSharedObject(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    unsigned char magic[4] = {};
    bool elf = std::fread(magic, 1, 4, f) == 4 && std::memcmp(magic, "\x7f" "ELF", 4) == 0;
    std::fclose(f);
    return elf;
}

ModuleHandle Load(std::string_view gamePath, Kind kind)
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto fail = [&](const std::string& path, const std::string& why) {
        t.lastError = path + ": " + why;
        return nullptr;
    };
    if (gamePath.empty())
        return fail("", "no module path given");
    std::string native = NativePath(gamePath);
    char resolved[PATH_MAX];
    if (realpath(native.c_str(), resolved) == nullptr)
        return fail(native, std::strerror(errno));
    std::string path = resolved;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return fail(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return fail(path, "not a regular file");

    for (auto& [id, m] : t.live) {
        if (m->kind == kind && m->device == st.st_dev && m->inode == st.st_ino && m->size == st.st_size
            && m->modified.tv_sec == st.st_mtim.tv_sec && m->modified.tv_nsec == st.st_mtim.tv_nsec) {
            ++m->loads;
            return HandleOf(id);
        }
    }

    // The pack is read and checked before any code of the module runs, so a
    // damaged module is refused without being started.
    // Its large blocks are read when they are first used.
    auto module = std::make_unique<LoadedModule>();
    std::string error;
    switch (LoadPackFromFile(path, module->pack, error)) {
    case PackFile::Failed:
        return fail(path, error);
    case PackFile::Absent:
        // A data module is there for its resources: a file that is neither a
        // pack nor a shared object is not a module.
        if (kind == Kind::Data && !IsSharedObject(path))
            return fail(path, "not a module (no resource pack)");
        break;
    case PackFile::Found:
        break;
    }
    if (kind == Kind::Code) {
        // A damaged or cut-short file would make the loader map pages past
        // its end, and the first touch of one ends the process.
        if (!CheckLoadableSharedObject(path, error))
            return fail(path, error);
        dlerror();
        module->library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module->library == nullptr) {
            const char* why = dlerror();
            return fail(path, why != nullptr ? why : "cannot load the module");
        }
    }
    module->kind = kind;
    module->device = st.st_dev;
    module->inode = st.st_ino;
    module->size = st.st_size;
    module->modified = st.st_mtim;
    module->path = path;
    module->loads = 1;
    uintptr_t id = t.nextId;
    t.nextId += kIdStep;
    t.live.emplace(id, std::move(module));
    return HandleOf(id);
}

} // namespace

ModuleHandle ProgramModule()
{
    return HandleOf(kProgramId);
}

std::string ModuleFileName(ModuleHandle module)
{
    if (IdOf(module) == kProgramId)
        return ProgramFolder() + "/" + ExecutableName();
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.live.find(IdOf(module));
    return it == t.live.end() ? std::string() : it->second->path;
}

ModuleHandle LoadModule(std::string_view path)
{
    return Load(path, Kind::Code);
}

ModuleHandle LoadModuleAsData(std::string_view path)
{
    return Load(path, Kind::Data);
}

bool ReleaseModule(ModuleHandle module)
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.live.find(IdOf(module));
    if (it == t.live.end())
        return false;
    if (--it->second->loads > 0)
        return true;
    // Out of the table before its finalisers run, so they see it gone.
    std::unique_ptr<LoadedModule> gone = std::move(it->second);
    t.live.erase(it);
    if (gone->library != nullptr)
        dlclose(gone->library);
    return true;
}

void* FindModuleEntry(ModuleHandle module, const char* name)
{
    if (name == nullptr)
        return nullptr;
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    void* library = nullptr;
    if (IdOf(module) == kProgramId) {
        static void* program = dlopen(nullptr, RTLD_NOW);
        library = program;
    } else {
        auto it = t.live.find(IdOf(module));
        if (it != t.live.end())
            library = it->second->library;
    }
    return library != nullptr ? dlsym(library, name) : nullptr;
}

const std::string& LastModuleError()
{
    return Table().lastError;
}

size_t LoadedModuleCount()
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    return t.live.size();
}

ResourceHandle FindModuleResource(ModuleHandle module, ResName type, ResName name)
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    const ResourcePack* pack = PackOf(t, module);
    return pack != nullptr ? pack->Find(type, name) : nullptr;
}

const void* ResourceData(ModuleHandle module, ResourceHandle resource)
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    const ResourcePack* pack = PackOf(t, module);
    if (pack == nullptr || !pack->Holds(resource))
        return nullptr;
    return pack->Data(*resource);
}

uint32_t ResourceSize(ModuleHandle module, ResourceHandle resource)
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    const ResourcePack* pack = PackOf(t, module);
    if (pack == nullptr || !pack->Holds(resource))
        return 0;
    return resource->size;
}

int LoadModuleString(ModuleHandle module, int id, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    const ResourcePack* pack = PackOf(t, module);
    if (pack == nullptr)
        return 0;
    const ResourceObject* entry = pack->Find(ResName::Number(rt::String), ResName::Number(id));
    if (entry == nullptr)
        return 0;
    const char* text = reinterpret_cast<const char*>(pack->Data(*entry));
    if (text == nullptr)
        return 0;
    size_t n = std::min<size_t>(entry->size, static_cast<size_t>(size - 1));
    const void* zero = std::memchr(text, 0, n);
    if (zero != nullptr)
        n = static_cast<size_t>(static_cast<const char*>(zero) - text);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace plat
