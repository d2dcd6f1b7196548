#pragma once
// The help call. There is no help viewer here: a help file ("...\x.hlp")
// stands for a document of our own installed beside it with ".html" in
// place of ".hlp", which the desktop's opener (xdg-open, found on PATH)
// shows. The opener is started with an argument vector, never through a
// shell. Without that document, or without an opener, the call fails and
// answers why, as ShellOpen does; the caller reports it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Handles.h"

namespace plat {

// Help commands the game asks for (the viewer has no topics: each opens
// the whole document).
namespace help {
constexpr uint32_t Contents = 3;
constexpr uint32_t Key = 0x101;
} // namespace help

// Opens the help document standing for `helpFile` (a game path, resolved
// without regard to case). Answers ShellOpen's codes (ShellOpen.h):
// above 32 when the opener was started (a failure it ends with later is
// kept for TakeLateOpenerFailure); se::FileNotFound without the document,
// se::NoAssociation without an opener or when it could not be started.
intptr_t OpenHelp(WindowHandle owner, std::string_view helpFile, uint32_t command, uintptr_t data);

// The document a help file stands for (a native path; empty when the help
// path does not end in ".hlp").
std::string HelpDocumentPath(std::string_view helpFile);

// Tests: starts `program` with `args` in place of the real opener and
// answers whether it started (null: the real opener again).
using HelpLauncher = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
void SetHelpLauncherForTesting(HelpLauncher launcher);

} // namespace plat
