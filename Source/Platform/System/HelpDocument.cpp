#include "Platform/System/HelpDocument.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Platform/Files/Paths.h"
#include "Platform/System/Process.h"
#include "Platform/System/ShellOpen.h"

namespace plat {

namespace {

HelpLauncher& Launcher()
{
    static HelpLauncher launcher;
    return launcher;
}

// The opener's full path from PATH; empty when there is none.
std::string FindOpener()
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t colon = folders.find(':', start);
        if (colon == std::string::npos)
            colon = folders.size();
        const std::string folder = folders.substr(start, colon - start);
        start = colon + 1;
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/xdg-open";
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return "";
}

bool Launch(const std::string& program, const std::vector<std::string>& args)
{
    if (Launcher())
        return Launcher()(program, args);
    // The opener's own complaints are silenced; its failure is told once,
    // by the game's box and one line of ours (ShellOpen.h).
    const int process = SpawnSilencedProgram(program, args);
    if (process < 0) {
        SayOpenerFailed(args.empty() ? program : args.back(), "it could not be started");
        return false;
    }
    // The opener hands the document on and ends; its exit is collected
    // aside, so no finished process lingers, and a failure it ends with is
    // kept for the game to report (ShellOpen.h).
    const std::string document = args.empty() ? program : args.back();
    std::thread([process, document] {
        const int status = WaitForProgram(process);
        if (status != 0) {
            SayOpenerFailed(document, status > 0 ? "exit status " + std::to_string(status) : "it ended abnormally");
            NoteLateOpenerFailure(se::NoAssociation);
        }
    }).detach();
    return true;
}

} // namespace

std::string HelpDocumentPath(std::string_view helpFile)
{
    if (helpFile.size() < 4)
        return "";
    std::string extension(helpFile.substr(helpFile.size() - 4));
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".hlp")
        return "";
    return NativePath(std::string(helpFile.substr(0, helpFile.size() - 4)) + ".html");
}

intptr_t OpenHelp(WindowHandle, std::string_view helpFile, uint32_t, uintptr_t)
{
    const std::string document = HelpDocumentPath(helpFile);
    std::error_code ec;
    if (document.empty() || !std::filesystem::is_regular_file(document, ec))
        return se::FileNotFound;
    const std::string opener = Launcher() ? std::string("xdg-open") : FindOpener();
    if (opener.empty())
        return se::NoAssociation;
    return Launch(opener, {document}) ? se::Success : se::NoAssociation;
}

void SetHelpLauncherForTesting(HelpLauncher launcher)
{
    Launcher() = std::move(launcher);
}

} // namespace plat
