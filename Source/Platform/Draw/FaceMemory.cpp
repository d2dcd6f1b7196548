// The remembered faces' file: its strict reader and its writer, and the
// fingerprint taken of the environment and the file system.

#include "Platform/Draw/FaceMemory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

// Turns the remembered faces into bounded text and back, and tells whether a memory still fits the
// running system. Parse cuts the text into lines and walks the sections in one fixed order; Format
// writes the same grammar, escaping free text so that no field can hold a space or a line break.
// StateOf, CurrentEnvironment and ProgramName serve both sides: the caller records their results,
// and Holds takes them afresh and compares, so a change to what they return makes older memories
// stale. The caller parses first, then asks Holds, and takes the answers only when both succeed.
extern char** environ;

namespace plat::facememory {

namespace {

// Compared as a whole line, so a change of the record layout needs another number here for files
// in the old layout to be refused at once.
constexpr std::string_view kHeader = "cubbit-faces 1";

// Space and line break are left out because they separate fields and records, '%' because it
// starts an escape.
bool Plain(unsigned char c)
{
    return c >= '!' && c <= '~' && c != '%';
}

// The bytes are taken as unsigned so that the shift gives an index of 0..15 for bytes from 0x80 up
// as well. "a b" becomes "a%20b", and the byte 0xC3 becomes "%C3".
std::string Escape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (Plain(c)) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Lower-case digits give -1: Escape writes upper case only.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes Escape; on false, `out` may hold the part decoded so far. The bound applies to the
// decoded length, not to the field's.
bool Unescape(std::string_view field, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c == '%') {
            // Both digits must lie inside the field: "%20" has size 3 and passes at i = 0 (2 < 3),
            // while "%2" has size 2 and is refused.
            if (i + 2 >= field.size())
                return false;
            const int high = HexDigit(field[i + 1]);
            const int low = HexDigit(field[i + 2]);
            if (high < 0 || low < 0)
                return false;
            out += char(high * 16 + low);
            i += 2;
        } else if (c >= '!' && c <= '~') {
            out += char(c);
        } else {
            return false;
        }
    }
    return out.size() <= kMaxField;
}

// The whole field must be one decimal number within low..high; `out` keeps its old value on
// failure. 24 characters are ample, since the longest 64-bit value, sign included, takes 20.
template <typename T>
bool Number(std::string_view field, T& out, T low, T high)
{
    if (field.empty() || field.size() > 24 || field[0] == '+')
        return false;
    T value{};
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// One line's fields.
bool Fields(std::string_view line, std::vector<std::string_view>& out)
{
    // The fields are views into the line, so they live only as long as the text given to Parse.
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        const std::string_view field = line.substr(start, space == std::string_view::npos ? line.npos : space - start);
        // An empty field comes from an empty line or a leading, trailing or doubled space. Sixteen
        // is above the widest record, a present path with nine fields.
        if (field.empty() || out.size() >= 16)
            return false;
        out.push_back(field);
        if (space == std::string_view::npos)
            return true;
        start = space + 1;
    }
}

bool Path(std::string_view field, std::string& out)
{
    return Unescape(field, out) && !out.empty() && out[0] == '/';
}

// "=<escaped>" (a value, maybe empty) or, where allowed, "!" (none).
bool Value(std::string_view field, std::optional<std::string>& out, bool noneAllowed)
{
    // A value starts with '=', so "!" cannot be mistaken for one: "=!" is the text "!", "=" is set
    // but empty, and "!" alone is unset.
    if (noneAllowed && field == "!") {
        out.reset();
        return true;
    }
    std::string text;
    if (field.empty() || field[0] != '=' || !Unescape(field.substr(1), text))
        return false;
    out = std::move(text);
    return true;
}

bool EnvironmentName(std::string_view name)
{
    return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Without a space the whole line is the name, since substr takes npos as "to the end". This only
// chooses the section; Fields still checks the line.
std::string_view NameOf(std::string_view line)
{
    const size_t space = line.find(' ');
    return line.substr(0, space);
}

} // namespace

bool Parse(std::string_view text, Memory& out, std::string& error)
{
    out = Memory{};
    if (text.size() > kMaxBytes) {
        error = "the file is too long";
        return false;
    }
    // The closing line break also ensures that the search for '\n' in the loop below finds one
    // each time.
    if (text.empty() || text.back() != '\n') {
        error = "the file does not end with a whole line";
        return false;
    }
    std::vector<std::string_view> lines;
    // A search takes one face line and at most kSteps file lines, so the bound is 5 + 256 + 20000
    // + 256 * 6 + 1 = 21798 lines. It keeps a text of nothing but line breaks from growing the
    // vector to millions of entries.
    const size_t maxLines = 5 + kMaxEnvironment + kMaxPaths + kMaxSearches * (1 + kSteps) + 1;
    for (size_t start = 0; start < text.size();) {
        if (lines.size() >= maxLines) {
            error = "the file has too many lines";
            return false;
        }
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    size_t at = 0;
    // `at` is captured by reference, so the message names the line being read, counted from 1. The
    // memory is emptied so that a caller never sees one half read.
    const auto fail = [&](const char* why) {
        error = std::string(why) + " (line " + std::to_string(at + 1) + ")";
        out = Memory{};
        return false;
    };
    std::vector<std::string_view> f;
    // Four fixed records and "end" make five lines at least, which lets the next three records be
    // indexed without further checks.
    if (lines.size() < 5 || lines[0] != kHeader)
        return fail("not a remembered-faces file of this version");
    at = 1;
    if (!Fields(lines[at], f) || f.size() != 2 || f[0] != "rules" || !Unescape(f[1], out.rules))
        return fail("a bad rules line");
    ++at;
    if (!Fields(lines[at], f) || f.size() != 2 || f[0] != "fontconfig" ||
        !Number(f[1], out.fontconfigVersion, 0, 1 << 30))
        return fail("a bad fontconfig line");
    ++at;
    std::optional<std::string> program;
    if (!Fields(lines[at], f) || f.size() != 2 || f[0] != "program" || !Value(f[1], program, false))
        return fail("a bad program line");
    // Value was called without allowing "!", so `program` holds a text here.
    out.program = *program;
    ++at;
    for (; at < lines.size() && NameOf(lines[at]) == "env"; ++at) {
        if (!Fields(lines[at], f) || f.size() != 3 || !EnvironmentName(f[1]))
            return fail("a bad env line");
        if (out.env.size() >= kMaxEnvironment)
            return fail("too many env lines");
        // Strictly ascending names rule out duplicates too. Holds compares the list element by
        // element with the sorted one of CurrentEnvironment, so the order matters.
        if (!out.env.empty() && !(out.env.back().first < f[1]))
            return fail("env lines out of order");
        std::optional<std::string> value;
        if (!Value(f[2], value, true))
            return fail("a bad env value");
        out.env.emplace_back(std::string(f[1]), std::move(value));
    }
    for (; at < lines.size() && NameOf(lines[at]) == "path"; ++at) {
        if (out.paths.size() >= kMaxPaths)
            return fail("too many path lines");
        PathState state;
        if (!Fields(lines[at], f) || (f.size() != 3 && f.size() != 9) || !Path(f[1], state.path))
            return fail("a bad path line");
        // An absent path keeps the defaults of PathState, just what StateOf returns for a path it
        // cannot stat, so the two compare equal.
        if (f.size() == 3) {
            if (f[2] != "none")
                return fail("a bad path state");
        } else {
            state.present = true;
            if (f[2].size() != 1 || (f[2][0] != 'f' && f[2][0] != 'd' && f[2][0] != 'o'))
                return fail("a bad path kind");
            state.kind = f[2][0];
            // Seconds may be negative, for times before 1970; the nanoseconds are always counted
            // upwards from the second.
            constexpr int64_t kTime = int64_t(1) << 56;
            if (!Number<uint64_t>(f[3], state.size, 0, UINT64_MAX) || !Number<uint64_t>(f[4], state.inode, 0, UINT64_MAX) ||
                !Number<int64_t>(f[5], state.mtimeSeconds, -kTime, kTime) ||
                !Number<int64_t>(f[6], state.mtimeNanoseconds, 0, 999999999) ||
                !Number<int64_t>(f[7], state.ctimeSeconds, -kTime, kTime) ||
                !Number<int64_t>(f[8], state.ctimeNanoseconds, 0, 999999999))
                return fail("a bad path state");
        }
        out.paths.push_back(std::move(state));
    }
    std::set<std::tuple<std::string, bool, bool>> keys;
    for (; at < lines.size() && NameOf(lines[at]) == "face"; ++at) {
        if (out.searches.size() >= kMaxSearches)
            return fail("too many face lines");
        Search search;
        std::optional<std::string> name;
        int bold = 0, italic = 0;
        size_t files = 0;
        // The checks run left to right, so nextStep is already read when it bounds the file count:
        // each step adds at most one file, and a search at step 2 can have 0, 1 or 2.
        if (!Fields(lines[at], f) || f.size() != 6 || !Value(f[1], name, false) || !Number(f[2], bold, 0, 1) ||
            !Number(f[3], italic, 0, 1) || !Number(f[4], search.nextStep, 0, kSteps) ||
            !Number<size_t>(f[5], files, 0, size_t(search.nextStep)))
            return fail("a bad face line");
        search.face = *name;
        search.bold = bold != 0;
        search.italic = italic != 0;
        if (!keys.emplace(search.face, search.bold, search.italic).second)
            return fail("a face remembered twice");
        // Leaves `at` on the last file line, or on the face line when there are none; the outer
        // loop then steps to the next record.
        for (size_t i = 0; i < files; ++i) {
            ++at;
            FaceFile file;
            if (at >= lines.size() || !Fields(lines[at], f) || f.size() != 3 || f[0] != "file" ||
                !Path(f[1], file.path) || !Number(f[2], file.index, 0, INT32_MAX))
                return fail("a bad file line");
            search.files.push_back(std::move(file));
        }
        out.searches.push_back(std::move(search));
    }
    // A record out of section order stops the loops above and is refused here. When the lines ran
    // out, the first test is already true and lines[at] is not touched.
    if (at + 1 != lines.size() || lines[at] != "end")
        return fail("an unknown line or no end");
    error.clear();
    return true;
}

// Each record begins with its line break, so one is owed only after "end". A bold, upright Arial
// with two steps made and one file gives "face =Arial 1 0 2 1".
std::string Format(const Memory& memory)
{
    std::string out(kHeader);
    out += "\nrules " + Escape(memory.rules);
    out += "\nfontconfig " + std::to_string(memory.fontconfigVersion);
    out += "\nprogram =" + Escape(memory.program);
    // Names go out unescaped: those CurrentEnvironment collects consist of letters, digits and
    // '_'.
    for (const auto& [name, value] : memory.env)
        out += "\nenv " + name + " " + (value ? "=" + Escape(*value) : std::string("!"));
    for (const PathState& p : memory.paths) {
        out += "\npath " + Escape(p.path);
        if (!p.present) {
            out += " none";
            continue;
        }
        out += ' ';
        out += p.kind;
        out += " " + std::to_string(p.size) + " " + std::to_string(p.inode) + " " + std::to_string(p.mtimeSeconds) + " " +
               std::to_string(p.mtimeNanoseconds) + " " + std::to_string(p.ctimeSeconds) + " " +
               std::to_string(p.ctimeNanoseconds);
    }
    for (const Search& s : memory.searches) {
        out += "\nface =" + Escape(s.face) + (s.bold ? " 1" : " 0") + (s.italic ? " 1 " : " 0 ") +
               std::to_string(s.nextStep) + " " + std::to_string(s.files.size());
        for (const FaceFile& file : s.files)
            out += "\nfile " + Escape(file.path) + " " + std::to_string(file.index);
    }
    out += "\nend\n";
    return out;
}

// Follows symbolic links, so the state is the target's. Any failure of stat, not just a missing
// file, counts as absent.
PathState StateOf(const std::string& path)
{
    PathState state;
    state.path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return state;
    state.present = true;
    state.kind = S_ISREG(st.st_mode) ? 'f' : S_ISDIR(st.st_mode) ? 'd' : 'o';
    // Only a regular file's size is recorded; for folders and the rest, the inode and the times
    // have to show a change.
    state.size = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
    state.inode = uint64_t(st.st_ino);
    state.mtimeSeconds = int64_t(st.st_mtim.tv_sec);
    state.mtimeNanoseconds = int64_t(st.st_mtim.tv_nsec);
    // The status-change time moves even when a tool sets the modification time back, as unpacking
    // or copying with kept times does.
    state.ctimeSeconds = int64_t(st.st_ctim.tv_sec);
    state.ctimeNanoseconds = int64_t(st.st_ctim.tv_nsec);
    return state;
}

Environment CurrentEnvironment()
{
    // The locale (fontconfig's default language), the folders its
    // configuration names relative to, and the desktop its rules may test;
    // and everything fontconfig's own variables say.
    static constexpr const char* kNames[] = {"HOME",          "LANG",          "LANGUAGE",           "LC_ALL", "LC_CTYPE",
                                             "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CURRENT_DESKTOP"};
    // The map gives unique names in the ascending order that Parse demands.
    std::map<std::string, std::optional<std::string>> found;
    for (const char* name : kNames) {
        const char* value = std::getenv(name);
        // An unset variable keeps an entry without a value, so setting it later, even to an empty
        // text, is a difference.
        found[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    // Variables known only by prefix cannot be asked for by name, so the whole environment is
    // walked. An unset one has no entry, and its appearance makes the list longer.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // Splits at the first '=', as the value may hold more: "FC_X=a=b" is the name "FC_X" with
        // the value "a=b".
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = text.substr(0, equals);
        if ((name.starts_with("FONTCONFIG_") || name.starts_with("FC_")) && EnvironmentName(name))
            found[std::string(name)] = std::string(text.substr(equals + 1));
    }
    return Environment(found.begin(), found.end());
}

std::string ProgramName()
{
    return program_invocation_short_name != nullptr ? program_invocation_short_name : "";
}

// The paths need not exist: recorded as absent, they make the memory stale once they appear. An
// XDG_CONFIG_HOME that is empty or relative is passed over for HOME, so HOME=/home/u alone gives
// /home/u/.config/fontconfig first and /home/u/.fonts.conf.d last.
std::vector<std::string> UserConfigurationPaths()
{
    std::vector<std::string> paths;
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string config;
    if (xdg != nullptr && xdg[0] == '/')
        config = xdg;
    else if (home != nullptr && home[0] == '/')
        config = std::string(home) + "/.config";
    if (!config.empty()) {
        paths.push_back(config + "/fontconfig");
        paths.push_back(config + "/fontconfig/fonts.conf");
        paths.push_back(config + "/fontconfig/conf.d");
    }
    if (home != nullptr && home[0] == '/') {
        paths.push_back(std::string(home) + "/.fonts.conf");
        paths.push_back(std::string(home) + "/.fonts.conf.d");
    }
    return paths;
}

// Compares what is at hand before it asks the file system about each path, and stops at the first
// difference, which `why` names. Nothing here loads fontconfig's configuration.
bool Holds(const Memory& memory, std::string_view rules, int fontconfigVersion, std::string& why)
{
    if (memory.rules != rules) {
        why = "the game's face rules changed";
        return false;
    }
    if (memory.fontconfigVersion != fontconfigVersion) {
        why = "fontconfig's version changed";
        return false;
    }
    if (memory.program != ProgramName()) {
        why = "the program's name changed";
        return false;
    }
    if (memory.env != CurrentEnvironment()) {
        why = "the environment changed";
        return false;
    }
    for (const PathState& p : memory.paths) {
        // Every field must match, so a path that was absent and now exists fails as well as one
        // that changed or went.
        if (!(StateOf(p.path) == p)) {
            why = "\"" + p.path + "\" changed";
            return false;
        }
    }
    // The font files have no recorded state: they need only exist as regular files. One replaced
    // by something that is no font passes here, and the finder's ForgetRemembered deals with it
    // when it gives no face.
    for (const Search& s : memory.searches) {
        for (const FaceFile& file : s.files) {
            const PathState state = StateOf(file.path);
            if (!state.present || state.kind != 'f') {
                why = "\"" + file.path + "\" is gone";
                return false;
            }
        }
    }
    why.clear();
    return true;
}

} // namespace plat::facememory
