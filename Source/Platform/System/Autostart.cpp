/*
 * Reads, lists, writes and removes the desktop entries that start programs at login. Reading peels
 * two layers in a fixed order: string escapes come off the Exec value first, then command-line
 * quoting and percent doubling, which leaves the bare program path. Writing applies the same
 * layers in reverse, so a path written here reads back unchanged. The functions share no state,
 * and failures come back as false, an empty result or an error text.
 */
#include "Platform/System/Autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Platform/Files/AtomicWrite.h"

namespace plat {

namespace {

// Checked before the file is opened, so an oversized entry is refused without reading any of it.
constexpr std::uintmax_t kMaxEntryBytes = 64 * 1024;

// Undoes the escapes of a desktop-entry string value (\s \n \t \r \\).
// False for any other escape or a trailing backslash.
bool UnescapeValue(const std::string& value, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // Steps onto the character after the backslash; the loop's own increment then passes it,
        // so "\\s" gives a backslash and an s, not a space.
        if (++i == value.size())
            return false;
        switch (value[i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

// A NUL character counts as reserved too, because strchr also finds the string's terminator.
bool IsReserved(char c)
{
    return std::strchr(" \t\n\"'\\><~|&;$*?#()`", c) != nullptr;
}

// The first word of an Exec command line, quoting undone. False for a
// command line that breaks the format's quoting rules.
bool FirstWord(const std::string& line, std::string& word)
{
    word.clear();
    size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    if (i == line.size())
        return false;
    // Inside quotes a backslash may only precede a double quote, backtick, dollar or backslash,
    // and a bare backtick or dollar fails the whole line. Spaces are ordinary characters here.
    if (line[i] == '"') {
        for (++i; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"')
                break;
            if (c == '\\') {
                if (++i == line.size())
                    return false;
                c = line[i];
                if (c != '"' && c != '`' && c != '$' && c != '\\')
                    return false;
            } else if (c == '`' || c == '$') {
                return false;
            }
            word += c;
        }
        // The break above leaves i on the closing quote, so reaching the end means none was found.
        if (i == line.size())
            return false;  // the quote never closes
        ++i;
        // A quoted argument is quoted whole.
        if (i < line.size() && line[i] != ' ')
            return false;
    } else {
        for (; i < line.size() && line[i] != ' '; ++i) {
            if (IsReserved(line[i]))
                return false;
            word += line[i];
        }
    }
    // "%%" is a percent sign; the field codes do not name a program.
    std::string program;
    // Runs after unquoting, for both forms: /opt/50%%/app gives /opt/50%/app, while a lone % or a
    // code such as %f fails.
    for (size_t k = 0; k < word.size(); ++k) {
        if (word[k] == '%') {
            if (k + 1 < word.size() && word[k + 1] == '%') {
                program += '%';
                ++k;
                continue;
            }
            return false;
        }
        program += word[k];
    }
    word = program;
    // A quoted empty word ("") gets this far and is refused here.
    return !word.empty();
}

// A carriage return is stripped only at the end, so files with CRLF line endings parse alike.
std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The escapes a string value needs.
std::string EscapeValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::string AutostartFolder()
{
    // A relative or unset value is ignored; with no absolute HOME either, the result is relative
    // to the working directory.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/autostart";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] == '/' ? home : ".") + "/.config/autostart";
}

std::string CanonicalPath(const std::string& path)
{
    if (path.empty())
        return "";
    // Given a null buffer, realpath allocates the result itself, so it must be freed here.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return "";
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool ReadAutostartEntryProgram(const std::string& entryPath, std::string& program)
{
    program.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(entryPath, ec))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(entryPath, ec);
    if (ec || size > kMaxEntryBytes)
        return false;
    std::ifstream in(entryPath, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    bool inEntryGroup = false;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        if (t[0] == '[') {
            // Any other group header switches the flag off, so an Exec key in an action's group is
            // not mistaken for the entry's own.
            inEntryGroup = t == "[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup)
            continue;
        const size_t equals = t.find('=');
        if (equals == std::string::npos || Trim(t.substr(0, equals)) != "Exec")
            continue;
        std::string value;
        std::string word;
        // The first Exec key decides: if it is broken the entry fails, even when a later one is
        // valid. Trimming comes before unescaping, so a space written as \s at either end survives
        // the trim.
        if (!UnescapeValue(Trim(t.substr(equals + 1)), value) || !FirstWord(value, word))
            return false;
        program = word;
        return true;
    }
    return false;
}

std::vector<std::string> ListAutostartEntries(const std::string& folder)
{
    std::vector<std::string> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return entries;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // The length test leaves out a file named just ".desktop". The type check follows links,
        // so a dangling one is skipped.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0 && entry.is_regular_file(ec))
            entries.push_back(entry.path().string());
    }
    // Directory iteration has no defined order.
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool PathTaken(const std::string& path)
{
    struct stat st{};
    // lstat does not follow links, so a dangling one counts as taken. So does any failure other
    // than ENOENT, such as a folder that may not be searched: a name is free only when it is known
    // to be absent.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string AutostartEntryText(const std::string& program, const std::string& name)
{
    // Inside the quotes " ` $ and \ take a backslash; a percent sign is
    // doubled; then the whole value is escaped as a string.
    std::string quoted = "\"";
    // For /opt/a$b this loop gives "/opt/a\$b", and EscapeValue then doubles the backslash, giving
    // "/opt/a\\$b" in the file. A backslash in the path ends up as four.
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + EscapeValue(name) + "\n"
           "Exec=" + EscapeValue(quoted) + "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool WriteAutostartEntry(const std::string& entryPath, const std::string& program, const std::string& name,
                         std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(entryPath), ec);
    // Only the error code tells failure: create_directories also returns false when the folder
    // already exists.
    if (ec) {
        error = "the folder cannot be made (" + ec.message() + ")";
        return false;
    }
    const AtomicWriteResult written = WriteFileAtomic(entryPath, AutostartEntryText(program, name));
    error = written.Reason();
    return written.Ok();
}

bool RemoveAutostartEntry(const std::string& entryPath, std::string& error)
{
    // Removes a link itself, not its target. An entry that is already gone counts as a failure,
    // and error is left untouched on success.
    if (::unlink(entryPath.c_str()) == 0)
        return true;
    error = std::strerror(errno);
    return false;
}

} // namespace plat
