#pragma once
// The Open and Save file dialogs: a chooser drawn by the widget layer in
// the game's window, over the file system. It lists the folders and the
// files of the current folder that match the filter's patterns (without
// regard to case), with a name box. Choosing a folder (double click, or
// its name and OK) goes into it; OK on a name answers its path. Paths come
// in and go out as game paths (see Paths.h): a name typed whole ("/..." or
// "\...") is taken as it stands, any other is relative to the folder
// shown. The current folder of the process is never changed.
//
// In tests the scripted user answers it like any dialog: it types a path
// into the name box (kFileNameBox) and presses OK, or cancels.

#include <cstdint>
#include <string>

#include "Platform/Handles.h"

namespace plat {

constexpr int kOpenFileDialogId = 1536;
constexpr int kSaveFileDialogId = 1537;
// Controls of both dialogs.
constexpr int kFileList = 1120;
constexpr int kFileNameBox = 1152;
constexpr int kFileFolderLabel = 1088;
constexpr int kFileFilterLabel = 1089;

namespace ofn {
constexpr uint32_t OverwritePrompt = 0x2;
constexpr uint32_t HideReadOnly = 0x4;
constexpr uint32_t NoChangeDir = 0x8;
constexpr uint32_t PathMustExist = 0x800;
constexpr uint32_t FileMustExist = 0x1000;
} // namespace ofn

struct FileDialogSpec {
    WindowHandle owner = nullptr;
    std::string title;
    // One filter: its name ("Picture files (*.BMP)") and its patterns,
    // separated by ';' ("*.bmp;").
    std::string filterName;
    std::string filterPatterns;
    // Added to a name typed without an extension ("bmp").
    std::string defaultExtension;
    // The folder shown first and the name the box starts with.
    std::string initialFolder;
    std::string initialName;
    uint32_t flags = 0;
    // The longest path answered (the caller's buffer, its terminator
    // included); a longer choice is refused in the dialog.
    size_t maxPath = 512;
};

// Whether a file name matches one of the patterns ('*' and '?' wildcards,
// case ignored); an empty pattern list matches everything.
bool MatchesFilePatterns(const std::string& name, const std::string& patterns);

// Runs the dialog; true with the chosen game path in `chosen` on OK, false
// (chosen untouched) on cancel or when the dialog cannot be shown.
bool GetOpenFileNameDialog(const FileDialogSpec& spec, std::string& chosen);
bool GetSaveFileNameDialog(const FileDialogSpec& spec, std::string& chosen);

} // namespace plat
