/*
 * Runs the Open and Save choosers as one modal dialog over the file system. RunChooser puts a
 * ChooserState on its stack, publishes it through s_Chooser and blocks in RunModalDialogFrom,
 * while ChooserProc turns list and button commands into calls to Accept. Accept either changes the
 * folder and refills the list, refuses the name with a message box, or stores the path in the
 * state, after which the dialog is ended with kIdOk. The caller's string is written after the loop
 * has returned, so a cancelled dialog leaves it alone. Main state is shared through that one
 * pointer, hence one chooser at a time.
 */
#include "Platform/Widgets/FileDialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Platform/Files/Paths.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace plat {

namespace fs = std::filesystem;

namespace filechooser {

// Folders are listed in brackets, before the files.
constexpr const char* cParentEntry = "[..]";

// Lives for one run of the dialog. The spec is borrowed from the caller, which is blocked in the
// modal loop meanwhile. An empty chosen means nothing has been accepted.
struct ChooserState {
    const FileDialogSpec* spec = nullptr;
    bool save = false;
    std::string folder; // game path
    std::string chosen;
};
ChooserState* s_Chooser = nullptr;

// The pattern must cover the whole text, not just a part of it. With "*.bmp" and "CAT.BMP" the
// star takes C, A and T one call at a time, then the rest matches letter by letter with case
// ignored.
bool WildcardMatch(const char* pattern, const char* text)
{
    if (*pattern == '\0')
        return *text == '\0';
    // Tested before the end of the text, so that a trailing star can still match nothing. The
    // first branch lets the star end here, the second lets it take one more character.
    if (*pattern == '*')
        return WildcardMatch(pattern + 1, text) || (*text != '\0' && WildcardMatch(pattern, text + 1));
    if (*text == '\0')
        return false;
    // The casts matter: tolower is undefined for negative values, which a plain char may hold for
    // non-ASCII bytes.
    if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) !=
                               std::tolower(static_cast<unsigned char>(*text)))
        return false;
    return WildcardMatch(pattern + 1, text + 1);
}

bool IsWhole(const std::string& path)
{
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// "\Pics" and "a.bmp" give "\Pics\a.bmp", while the root "\" already ends in a separator and gives
// "\a.bmp".
std::string Join(const std::string& folder, const std::string& name)
{
    if (IsWhole(name) || folder.empty())
        return name;
    const char last = folder.back();
    if (last == '/' || last == '\\')
        return folder + name;
    // Native paths ("/...") keep their own separator.
    return folder + (folder[0] == '/' ? "/" : "\\") + name;
}

// The folder part of a game path, without its last component.
std::string Parent(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        return path;
    // A separator at position 0 is the root and is kept: "\Pics\Old" gives "\Pics", "\Pics" gives
    // "\", and "\" gives itself, so going up from the root stays there.
    return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

// A trailing "." component (as in "...\BabyPix\.") names the folder itself.
std::string WithoutDot(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '.' &&
           (folder[folder.size() - 2] == '\\' || folder[folder.size() - 2] == '/'))
        folder.resize(folder.size() - 2);
    return folder;
}

// The error_code overload reports failure by its result rather than by throwing, so a path that
// cannot be examined counts as no folder.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(NativePath(path), error);
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(NativePath(path), error);
}

void FillList(WindowHandle dialog, ChooserState& state)
{
    WindowHandle list = GetDialogItem(dialog, kFileList);
    ListBoxReset(list);
    SetDialogItemText(dialog, kFileFolderLabel, state.folder.c_str());
    std::vector<std::string> folders, files;
    std::error_code error;
    // A folder that cannot be read ends the loop through error instead of an exception, and the
    // list then still offers the parent entry.
    for (fs::directory_iterator it(NativePath(state.folder), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kind;
        // Folders skip the filter, since the user must be able to walk through them to reach
        // matching files.
        if (it->is_directory(kind))
            folders.push_back("[" + name + "]");
        else if (MatchesFilePatterns(name, state.spec->filterPatterns))
            files.push_back(name);
    }
    // Directory iteration gives no particular order. Sorting compares bytes, so "Zoo" comes before
    // "ant".
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    ListBoxAddString(list, cParentEntry);
    for (const std::string& f : folders)
        ListBoxAddString(list, f.c_str());
    for (const std::string& f : files)
        ListBoxAddString(list, f.c_str());
}

// The name of a list entry as typed into the box.
std::string EntryName(const std::string& entry)
{
    // Needs its own test, though stripping the brackets would give the same text; "[Pics]" becomes
    // "Pics" below.
    if (entry == cParentEntry)
        return "..";
    if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']')
        return entry.substr(1, entry.size() - 2);
    return entry;
}

// Takes its caption from s_Chooser, so it may be called only while a chooser is running.
void Refuse(WindowHandle dialog, const std::string& path, const char* why)
{
    const std::string text = path + "\n" + why;
    ShowMessageBox(dialog, text.c_str(), s_Chooser->spec->title.c_str(), mb::Ok | mb::IconExclamation);
}

// OK with the name box's text: a folder is entered, a file answered when
// the flags allow it. True when the dialog ends.
bool Accept(WindowHandle dialog, ChooserState& state, std::string name)
{
    if (name.empty())
        return false;
    // Handled before Join, so that the folder is shortened rather than growing a ".." component.
    if (name == "..") {
        state.folder = Parent(state.folder);
        SetDialogItemText(dialog, kFileNameBox, "");
        FillList(dialog, state);
        return false;
    }
    std::string path = Join(state.folder, name);
    if (IsFolder(path)) {
        state.folder = WithoutDot(path);
        SetDialogItemText(dialog, kFileNameBox, "");
        FillList(dialog, state);
        return false;
    }
    const FileDialogSpec& spec = *state.spec;
    const size_t slash = path.find_last_of("/\\");
    // Only the last component is searched for a dot: "\My.Pics\cat" has the leaf "cat" and still
    // gets the default extension.
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!spec.defaultExtension.empty() && leaf.find('.') == std::string::npos)
        path += "." + spec.defaultExtension;
    // Checked after the extension is added, and the extra one counts the terminator: a maxPath of
    // 512 allows 511 characters.
    if (path.size() + 1 > spec.maxPath) {
        Refuse(dialog, path, "The path is too long.");
        return false;
    }
    if ((spec.flags & ofn::PathMustExist) && !IsFolder(Parent(path))) {
        Refuse(dialog, path, "Path not found. Check the folder's name.");
        return false;
    }
    // Looks at the completed path, so typing "cat" with the extension "bmp" tests, and asks about
    // replacing, "cat.bmp".
    const bool exists = IsFile(path);
    if ((spec.flags & ofn::FileMustExist) && !exists) {
        Refuse(dialog, path, "File not found. Check the file name.");
        return false;
    }
    if (state.save && exists && (spec.flags & ofn::OverwritePrompt)) {
        const std::string text = path + " already exists.\nDo you want to replace it?";
        if (ShowMessageBox(dialog, text.c_str(), spec.title.c_str(), mb::YesNo | mb::IconExclamation) != kIdYes)
            return false;
    }
    state.chosen = path;
    return true;
}

// Answering 0 leaves a message to the dialog manager, which paints the controls and turns Close
// into the kIdCancel command handled here.
intptr_t ChooserProc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    ChooserState* state = s_Chooser;
    if (state == nullptr)
        return 0;
    switch (message) {
    case msg::InitDialog:
        SetDialogItemText(dialog, kFileNameBox, state->spec->initialName.c_str());
        SetDialogItemText(dialog, kFileFilterLabel, state->spec->filterName.c_str());
        FillList(dialog, *state);
        return 1;
    case msg::Command: {
        const int id = static_cast<int>(LowHalf(wParam));
        const uint32_t code = HighHalf(wParam);
        WindowHandle list = GetDialogItem(dialog, kFileList);
        // A selection only copies the name into the box, where OK can pick it up. A double click
        // also accepts it at once, and the dialog stays up if that entered a folder or was
        // refused.
        if (id == kFileList && (code == notify::SelectionChange || code == notify::DoubleClick)) {
            const std::string name = EntryName(ListBoxText(list, ListBoxSelection(list)));
            SetDialogItemText(dialog, kFileNameBox, name.c_str());
            if (code == notify::DoubleClick && Accept(dialog, *state, name))
                EndModalDialog(dialog, kIdOk);
            return 1;
        }
        if (id == kIdOk) {
            if (Accept(dialog, *state, GetDialogItemText(dialog, kFileNameBox)))
                EndModalDialog(dialog, kIdOk);
            return 1;
        }
        if (id == kIdCancel) {
            EndModalDialog(dialog, kIdCancel);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Positions are in dialog units. The box and the Cancel button both end at 233 (52 + 181 and 183 +
// 50), leaving a margin of 7 in the width of 240, so a new width means moving them too.
DialogTemplate ChooserTemplate(const FileDialogSpec& spec, bool save)
{
    DialogTemplate t;
    t.title = spec.title.empty() ? (save ? "Save As" : "Open") : spec.title;
    t.width = 240;
    t.height = 170;
    t.font = "Sans";
    t.points = 8;
    const auto add = [&t](ControlKind kind, int id, const char* text, int x, int y, int w, int h) {
        t.controls.push_back(DialogControlTemplate{static_cast<int32_t>(kind), id, text, x, y, w, h});
    };
    add(ControlKind::Static, kFileFolderLabel, "", 7, 6, 226, 10);
    add(ControlKind::ListBox, kFileList, "", 7, 18, 226, 100);
    add(ControlKind::Static, -1, "File name:", 7, 124, 44, 10);
    add(ControlKind::EditBox, kFileNameBox, "", 52, 122, 181, 12);
    add(ControlKind::Static, kFileFilterLabel, "", 7, 138, 226, 10);
    add(ControlKind::DefPushButton, kIdOk, save ? "Save" : "Open", 128, 151, 50, 14);
    add(ControlKind::PushButton, kIdCancel, "Cancel", 183, 151, 50, 14);
    return t;
}

bool RunChooser(const FileDialogSpec& spec, bool save, std::string& chosen)
{
    // One chooser at a time: a second while one is up is not shown.
    if (s_Chooser != nullptr)
        return false;
    ChooserState state;
    state.spec = &spec;
    state.save = save;
    state.folder = WithoutDot(spec.initialFolder.empty() ? std::string("\\") : spec.initialFolder);
    if (!IsFolder(state.folder))
        state.folder = "\\";
    // Set before the dialog runs, because InitDialog already needs it, and cleared before the
    // state goes out of scope.
    s_Chooser = &state;
    const intptr_t result = RunModalDialogFrom(ChooserTemplate(spec, save), save ? kSaveFileDialogId
                                                                                  : kOpenFileDialogId,
                                               spec.owner, ChooserProc, 0);
    s_Chooser = nullptr;
    // Covers cancelling as well as the -1 of a dialog that could not be opened.
    if (result != kIdOk || state.chosen.empty())
        return false;
    chosen = state.chosen;
    return true;
}

} // namespace filechooser

bool MatchesFilePatterns(const std::string& name, const std::string& patterns)
{
    bool any = false;
    size_t start = 0;
    // For "*.bmp;" the first pass takes "*.bmp" and the second, starting at 6, an empty piece that
    // is skipped. The min turns a missing semicolon into the end of the list.
    while (start <= patterns.size()) {
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        if (!pattern.empty()) {
            any = true;
            if (filechooser::WildcardMatch(pattern.c_str(), name.c_str()))
                return true;
        }
        start = end + 1;
    }
    // Reached without a match: true if the list held nothing but empty pieces, which means no
    // filter.
    return !any;
}

bool GetOpenFileNameDialog(const FileDialogSpec& spec, std::string& chosen)
{
    return filechooser::RunChooser(spec, false, chosen);
}

// The save flag changes the wording and the dialog id, and lets Accept ask before replacing a
// file.
bool GetSaveFileNameDialog(const FileDialogSpec& spec, std::string& chosen)
{
    return filechooser::RunChooser(spec, true, chosen);
}

} // namespace plat
