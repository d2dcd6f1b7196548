#pragma once
// The remembered faces: the face files that fontconfig chose for each game
// face and style, kept in a file of the player's cache folder so that a start
// can draw its first texts without loading fontconfig's configuration (tens
// of millions of instructions, most of them parsing its XML files).
//
// The memory holds beside the answers a fingerprint of everything the answer
// depends on: fontconfig's version, the game's face rules, the environment
// variables fontconfig reads (FONTCONFIG_*, FC_*, the locale, the home and
// XDG folders, the desktop's name), the program's name, and the state (kind,
// size, inode, modification and status-change times, or absence) of every
// configuration file and folder fontconfig read, of the folders holding them,
// of the user's configuration places where a new file would be read, and of
// every font folder it scanned. The answers are used only while all of it is
// as it was and each remembered file still exists.
//
// The file is text, one record a line, fields split by one space; bytes
// outside '!'..'~' and '%' itself are written as %XX:
//
//   cubbit-faces 1
//   rules <hex>               the game's face rules
//   fontconfig <version>
//   program <name>
//   env <NAME> =<value>|!     (! : unset)
//   path <path> none | <kind f|d|o> <size> <inode> <mtime s> <mtime ns> <ctime s> <ctime ns>
//   face =<name> <bold 0|1> <italic 0|1> <next step 0..5> <files>
//   file <path> <index>       (<files> of them after their face)
//   end
//
// The reader is strict and bounded: anything else is an error, and the
// caller then asks fontconfig and writes the memory anew.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::facememory {

// A face file and the index of the face inside it.
struct FaceFile {
    std::string path;
    int index = 0;
    bool operator==(const FaceFile&) const = default;
};

// What the file system said about one path.
struct PathState {
    std::string path;
    bool present = false;
    char kind = 'o';      // 'f' file, 'd' folder, 'o' other
    uint64_t size = 0;
    uint64_t inode = 0;
    int64_t mtimeSeconds = 0;
    int64_t mtimeNanoseconds = 0;
    int64_t ctimeSeconds = 0;
    int64_t ctimeNanoseconds = 0;
    bool operator==(const PathState&) const = default;
};

// The files matched so far for one game face and style, and the next of the
// finder's steps (kSteps: all made).
struct Search {
    std::string face;   // the game's name, empty for an unknown face
    bool bold = false;
    bool italic = false;
    int nextStep = 0;
    std::vector<FaceFile> files;
    bool operator==(const Search&) const = default;
};

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Memory {
    std::string rules;
    int fontconfigVersion = 0;
    std::string program;
    Environment env;
    std::vector<PathState> paths;
    std::vector<Search> searches;
    bool operator==(const Memory&) const = default;
};

constexpr int kSteps = 5;
// Bounds of the reader.
constexpr size_t kMaxBytes = 4u << 20;
constexpr size_t kMaxPaths = 20000;
constexpr size_t kMaxEnvironment = 256;
constexpr size_t kMaxSearches = 256;
constexpr size_t kMaxField = 4096;

// Reads a memory; false with a reason when the text is not one.
bool Parse(std::string_view text, Memory& out, std::string& error);
// Writes a memory as Parse reads it.
std::string Format(const Memory& memory);

// The state of a path now.
PathState StateOf(const std::string& path);
// The environment fontconfig's answer depends on, sorted by name.
Environment CurrentEnvironment();
// The program's name as fontconfig's rules see it.
std::string ProgramName();
// The user's configuration places fontconfig would read when present
// (absolute; none without a home folder).
std::vector<std::string> UserConfigurationPaths();

// Whether a memory's fingerprint holds now for the given rules and
// fontconfig version, and every remembered file exists; false with a reason.
bool Holds(const Memory& memory, std::string_view rules, int fontconfigVersion, std::string& why);

} // namespace plat::facememory
