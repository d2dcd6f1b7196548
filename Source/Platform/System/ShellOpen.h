#pragma once
// The desktop's "open" service: a program, a document or an internet
// shortcut, with parameters, a working folder and a show command. Answers in
// the convention the game is written against: above 32 is success, 32 or
// less a failure code (the se:: values below).
//
// - A ".url" file (an internet shortcut) is read, bounded, for the "URL="
//   value of its "[InternetShortcut]" section, which goes to the desktop's
//   opener ("xdg-open") as one argument. A value without a scheme
//   ("Resource/Online/page.html") names a file of the program folder,
//   resolved where the program runs (ShortcutPagePath): missing, it is
//   answered as a missing file; present, its path goes to the opener.
// - A file that is an executable program is started directly, its
//   parameters split at blanks; a name without a folder is looked up on the
//   PATH. The working folder, when given, must exist.
// - Any other file (a document) goes to the opener.
// The opener is not waited for (it may wait for the browser it starts):
// once it runs the answer is success, and a failure it ends with later
// (any exit status but 0, or a signal) is kept for TakeLateOpenerFailure
// as NoAssociation. Failing to start it at all is answered at once, as
// NoAssociation too (OutOfMemory when the system lacked the memory).
// Everything is started with an argument vector, never through a shell, so
// nothing in a path, a parameter or an address is ever interpreted.
//
// The backend carries requests out: the real form below on a desktop; the
// headless backend logs every request and answers what the test set,
// starting nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Handles.h"

namespace plat {

namespace se {
constexpr intptr_t Success = 33;
constexpr intptr_t FileNotFound = 2;          // the file is missing
constexpr intptr_t PathNotFound = 3;          // its folder or the working folder is missing
constexpr intptr_t Failed = 5;                // anything else (a shortcut without an address, a failed opener)
constexpr intptr_t OutOfMemory = 8;
constexpr intptr_t AssociationIncomplete = 27;
constexpr intptr_t NoAssociation = 31;        // no opener, or nothing to open this kind of file with
constexpr intptr_t DllNotFound = 32;
} // namespace se

struct ShellOpenRequest {
    WindowHandle owner = nullptr;
    std::string file;        // a game path (see Paths.h) or a program name
    std::string parameters;  // blank-separated; only for programs
    std::string folder;      // the working folder (a game path); empty: none
    int show = 0;
};

// Opens through the current backend.
intptr_t ShellOpen(WindowHandle owner, const char* file, const char* parameters, const char* folder, int show);

// The real form, whatever the backend (the desktop backend uses it; tests
// call it with a stand-in opener on the PATH).
intptr_t ShellOpenOnDesktop(const ShellOpenRequest& request);

// The code (NoAssociation) of the last opener that ended in failure since
// the last call, or 0 when none did. Taken once.
intptr_t TakeLateOpenerFailure();
// Writes the one line of ours on the standard error that tells that the
// desktop's opener did not open `what` and why (the opener's own output is
// silenced).
void SayOpenerFailed(const std::string& what, const std::string& why);
// Keeps `code` for TakeLateOpenerFailure (success and 0 are not kept): an
// opener started elsewhere (the help call) that ended in failure.
void NoteLateOpenerFailure(intptr_t code);

// The address of an internet shortcut (a native path): the value of the
// first "URL=" line of its "[InternetShortcut]" section (the section name
// in any case), read from at most the first 64 KiB, lines of at most 4 KiB.
// False when the file cannot be read, that section has no such line, the
// value is empty or longer than a line may be, or holds control characters.
bool ReadInternetShortcut(const std::string& nativePath, std::string& url);

// Whether a shortcut's address starts with a scheme ("https:", "file:").
bool HasScheme(std::string_view url);
// The native path of a shortcut's address without a scheme: a path below
// the program folder, "/" or "\\" between its parts.
std::string ShortcutPagePath(std::string_view address);

} // namespace plat
