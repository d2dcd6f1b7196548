#include "Platform/Files/Paths.h"
#include "Platform/System/TextCase.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The folders and the table below are never destroyed: paths are still
// mapped while the program's own globals are torn down at exit.
std::string& ProgramFolderSlot()
{
    static std::string* s_Folder = new std::string;
    return *s_Folder;
}

std::string& PlayerDataSlot()
{
    static std::string* s_Folder = new std::string;
    return *s_Folder;
}

// Splits a game path into its components ("\" and "/" both separate).
std::vector<std::string> PathsComponentsOf(std::string_view rest)
{
    auto isSep = [](char c) { return c == '\\' || c == '/'; };
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && isSep(rest[i]))
            ++i;
        size_t start = i;
        while (i < rest.size() && !isSep(rest[i]))
            ++i;
        if (i > start)
            parts.emplace_back(rest.substr(start, i - start));
    }
    return parts;
}

// A path inside one of the player's folders of the program folder (by a
// game path from the program folder, or a native path through it) is taken
// to the same place under the player data folder: `base` and `parts` are
// changed to say so. A path with ".." after the program folder stays where
// it is (it could lead out of the folder it names); a "." is no step.
void RedirectToPlayerData(std::string& base, std::vector<std::string>& parts)
{
    const std::string& data = PlayerDataSlot();
    if (data.empty())
        return;
    size_t start = 0;
    if (base != ProgramFolder()) {
        if (base != "/")
            return;
        // The program folder's split is kept while the folder stays the same
        // (never destroyed, as the folders above).
        struct Split {
            std::mutex lock;
            std::string folder;
            std::vector<std::string> parts;
        };
        static Split* s_Program = new Split;
        std::lock_guard<std::mutex> guard(s_Program->lock);
        if (s_Program->folder != ProgramFolder() || s_Program->parts.empty()) {
            s_Program->folder = ProgramFolder();
            s_Program->parts = PathsComponentsOf(s_Program->folder);
        }
        const std::vector<std::string>& program = s_Program->parts;
        if (program.empty() || parts.size() <= program.size() ||
            !std::equal(program.begin(), program.end(), parts.begin()))
            return;
        start = program.size();
    }
    // A step out ("..") may leave the player's folder: such a path stays in
    // the program folder. A "." (as in "\\BabyPix\\.", the folder itself)
    // changes nothing and is dropped.
    for (size_t i = start; i < parts.size(); ++i)
        if (parts[i] == "..")
            return;
    parts.erase(std::remove(parts.begin() + static_cast<std::ptrdiff_t>(start), parts.end(), std::string(".")),
                parts.end());
    // Each path's leading components are lowered once and compared with
    // the player's folders split and lowered once for the program's run
    // (every file the program opens comes through here).
    static const std::vector<std::vector<std::string>>* s_Wanted = [] {
        auto* folders = new std::vector<std::vector<std::string>>;
        for (const std::string& folder : PlayerDataSubfolders()) {
            std::vector<std::string> wanted = PathsComponentsOf(folder);
            for (std::string& part : wanted)
                part = LowerCase(part);
            folders->push_back(std::move(wanted));
        }
        return folders;
    }();
    std::vector<std::string> lowered;
    for (const std::vector<std::string>& wanted : *s_Wanted) {
        if (parts.size() - start < wanted.size())
            continue;
        while (lowered.size() < wanted.size())
            lowered.push_back(LowerCase(parts[start + lowered.size()]));
        bool same = true;
        for (size_t i = 0; i < wanted.size() && same; ++i)
            same = lowered[i] == wanted[i];
        if (same) {
            base = data;
            parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(start));
            return;
        }
    }
}

std::string ExecutableFolder()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    buffer[n] = '\0';
    std::string path(buffer);
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Listing of one folder: lower-case name to the name on disk. Valid while the
// folder's modification time is unchanged, and only once that time lay well
// before the listing was read: the file system stamps folders from a coarse
// clock, so a name added in the same tick as the listing leaves the time as
// it was. A folder changed within the last second is read again each time.
struct FolderListing {
    timespec modified{};
    bool settled = false;
    std::unordered_map<std::string, std::string> names;
};

constexpr time_t cListingSettleSeconds = 1;

std::mutex s_CacheLock;
std::unordered_map<std::string, FolderListing> s_Cache;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Finds the entry of `folder` whose name equals `name` without regard to
// case; empty when there is none.
std::string FindCaseless(const std::string& folder, const std::string& name)
{
    const std::string dir = folder.empty() ? "." : folder;
    struct stat st{};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    std::lock_guard<std::mutex> guard(s_CacheLock);
    FolderListing& listing = s_Cache[dir];
    if (!listing.settled || !SameTime(listing.modified, st.st_mtim) || listing.names.empty()) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        listing.names.clear();
        listing.modified = st.st_mtim;
        listing.settled = now.tv_sec - st.st_mtim.tv_sec > cListingSettleSeconds;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string entry = e->d_name;
                if (entry == "." || entry == "..")
                    continue;
                listing.names.emplace(LowerCase(entry), entry);
            }
            closedir(d);
        }
    }
    auto it = listing.names.find(LowerCase(name));
    return it == listing.names.end() ? std::string() : it->second;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

} // namespace

const std::string& ProgramFolder()
{
    std::string& folder = ProgramFolderSlot();
    if (folder.empty())
        folder = ExecutableFolder();
    return folder;
}

void SetProgramFolder(const std::string& nativeFolder)
{
    std::string folder = nativeFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ProgramFolderSlot() = folder;
}

const std::string& PlayerDataFolder()
{
    return PlayerDataSlot();
}

void SetPlayerDataFolder(const std::string& nativeFolder)
{
    std::string folder = nativeFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    PlayerDataSlot() = folder;
}

std::string UserFolderOf(const char* variable, const char* belowHome)
{
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/cubbit";
    const char* home = std::getenv("HOME");
    std::string base;
    if (home != nullptr && home[0] == '/') {
        base = home;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
            found->pw_dir == nullptr || found->pw_dir[0] != '/')
            return {};
        base = found->pw_dir;
    }
    return base + "/" + belowHome + "/cubbit";
}

std::string DefaultPlayerDataFolder()
{
    return UserFolderOf("XDG_DATA_HOME", ".local/share");
}

const std::vector<std::string>& PlayerDataSubfolders()
{
    static const std::vector<std::string>* s_Folders = new std::vector<std::string>{
        "\\Adopted Cubbit", "\\Rizeziz'a Razur", "\\Fuzlo Missing Breedz", "\\Resource\\Keys", "\\Resource\\Personalities",
        "\\Baby Book", "\\BabyPix",
        // The babies that ran away and older files that failed their check.
        "\\RunAway Fuzlo", "\\Invalid Fuzlo II Fuzlo"};
    return *s_Folders;
}

bool PreparePlayerDataFolder(std::string& error)
{
    namespace fs = std::filesystem;
    const std::string& data = PlayerDataSlot();
    if (data.empty())
        return true;
    std::error_code failure;
    fs::create_directories(data, failure);
    if (failure) {
        error = "cannot make the player data folder " + data + ": " + failure.message();
        return false;
    }
    for (const std::string& folder : PlayerDataSubfolders()) {
        const std::string target = NativePath(folder);
        if (fs::is_directory(target, failure))
            continue;
        fs::create_directories(target, failure);
        if (failure) {
            error = "cannot make " + target + ": " + failure.message();
            return false;
        }
        // The folder as builds before this one kept it in the program folder.
        std::string old = ProgramFolder();
        for (const std::string& part : PathsComponentsOf(folder))
            old += "/" + (FindCaseless(old, part).empty() ? part : FindCaseless(old, part));
        if (!fs::is_directory(old, failure))
            continue;
        fs::copy(old, target, fs::copy_options::recursive | fs::copy_options::skip_existing, failure);
        if (failure) {
            error = "cannot copy " + old + " to " + target + ": " + failure.message();
            return false;
        }
    }
    return true;
}

std::string NativePath(std::string_view path)
{
    std::string base;
    std::string_view rest = path;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        base = "/";
        rest.remove_prefix(2);
    } else if (rest.size() >= 2 && rest[0] == '\\' && rest[1] == '\\') {
        base = "/";
    } else if (!rest.empty() && rest[0] == '\\') {
        base = ProgramFolder();
    } else if (!rest.empty() && rest[0] == '/') {
        base = "/";
    }

    std::vector<std::string> parts = PathsComponentsOf(rest);
    RedirectToPlayerData(base, parts);

    std::string current = base;
    bool lost = false; // a component matched nothing: keep the rest as written
    for (const std::string& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            // Lexical: step out of the last component unless there is none.
            if (current == "/")
                continue;
            size_t slash = current.rfind('/');
            std::string last = slash == std::string::npos ? current : current.substr(slash + 1);
            if (current.empty() || last == "..")
                current = Join(current, "..");
            else if (slash == std::string::npos)
                current.clear();
            else
                current = slash == 0 ? "/" : current.substr(0, slash);
            continue;
        }
        std::string candidate = Join(current, part);
        if (!lost) {
            struct stat st{};
            if (lstat(candidate.c_str(), &st) != 0) {
                std::string actual = FindCaseless(current, part);
                if (!actual.empty())
                    candidate = Join(current, actual);
                else
                    lost = true;
            }
        }
        current = std::move(candidate);
    }
    return current.empty() ? std::string(".") : current;
}

namespace {

// A read-only text stream over a file that drops carriage returns. It keeps
// the logical position so ftell and fseek see the text without CRs.
struct TextReader {
    FILE* file;
    long position;
};

ssize_t TextRead(void* cookie, char* buffer, size_t size)
{
    auto* reader = static_cast<TextReader*>(cookie);
    size_t produced = 0;
    while (produced == 0) {
        size_t got = std::fread(buffer, 1, size, reader->file);
        if (got == 0)
            return std::ferror(reader->file) ? -1 : 0;
        produced = DropCarriageReturns(buffer, got);
    }
    reader->position += static_cast<long>(produced);
    return static_cast<ssize_t>(produced);
}

int TextSeek(void* cookie, off64_t* offset, int whence)
{
    auto* reader = static_cast<TextReader*>(cookie);
    long target;
    if (whence == SEEK_SET)
        target = static_cast<long>(*offset);
    else if (whence == SEEK_CUR)
        target = reader->position + static_cast<long>(*offset);
    else
        return -1;
    if (target < 0)
        return -1;
    if (target != reader->position) {
        // Logical offsets differ from byte offsets; walk from the start.
        std::rewind(reader->file);
        reader->position = 0;
        char chunk[4096];
        while (reader->position < target) {
            size_t want = static_cast<size_t>(std::min<long>(target - reader->position, sizeof chunk));
            ssize_t got = TextRead(cookie, chunk, want);
            if (got <= 0)
                break;
        }
    }
    *offset = reader->position;
    return 0;
}

int TextClose(void* cookie)
{
    auto* reader = static_cast<TextReader*>(cookie);
    int result = std::fclose(reader->file);
    delete reader;
    return result;
}

} // namespace

bool RemoveFile(std::string_view path)
{
    const std::string native = NativePath(path);
    struct stat info{};
    if (lstat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return unlink(native.c_str()) == 0;
}

FILE* OpenFile(std::string_view path, const char* mode)
{
    std::string native = NativePath(path);
    std::string nativeMode;
    bool binary = false, update = false, read = false;
    for (const char* m = mode; *m != '\0'; ++m) {
        if (*m == 't')
            continue; // text is the default here; only reads convert
        if (*m == 'b')
            binary = true;
        if (*m == '+')
            update = true;
        if (*m == 'r')
            read = true;
        nativeMode += *m;
    }
    FILE* file = std::fopen(native.c_str(), nativeMode.c_str());
    if (file == nullptr || binary || update || !read)
        return file;
    auto* reader = new TextReader{file, 0};
    cookie_io_functions_t io{};
    io.read = TextRead;
    io.seek = TextSeek;
    io.close = TextClose;
    FILE* text = fopencookie(reader, "r", io);
    if (text == nullptr) {
        std::fclose(file);
        delete reader;
    }
    return text;
}

size_t DropCarriageReturns(char* text, size_t length)
{
    size_t out = 0;
    for (size_t in = 0; in < length; ++in)
        if (text[in] != '\r')
            text[out++] = text[in];
    return out;
}

void ForgetFolderCache()
{
    std::lock_guard<std::mutex> guard(s_CacheLock);
    s_Cache.clear();
}

} // namespace plat
