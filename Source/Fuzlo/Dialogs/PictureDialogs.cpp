/*
 * Retires adopted babies whose record marks them as run away, and lets the player choose a bitmap
 * for a picture frame. CheckForRunawayBabies hands session identifiers to ThisPetIsStillHere,
 * which finds the baby's index, moves its file and only then drops the entry from the two parallel
 * adopted tables, so a failed move leaves file and tables in step. The index found at the start
 * holds only until that removal. The picture chooser is separate apart from the shared program
 * folder and modal check, and it keeps the last chosen folder in a file-level string while the
 * program runs.
 */
#include "Dialogs/PictureDialogs.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "Dialogs/DialogFrame.h"
#include "Dialogs/FuzloDialogPalette.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XTSmartPtr.h"
#include "Items/Sprite_Pict.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Speech/VoiceRec.h"

const char* const c_RunawayFolder = "RunAway Fuzlo";

namespace {

constexpr int cRunawayDialog = 180;
constexpr int cRunawayText = 1170;
constexpr int cRunawayTextSize = 512;
constexpr ErrorType cRunawayWarnNotMoved = static_cast<ErrorType>(40);
constexpr int cRunawayCaption = 5524;
constexpr int cRunawayProlog = 5525;
constexpr int cRunawayLastNumber = 9999;

std::string s_PictureFolder;

// Index i names the same baby in both tables. Taking the smaller size keeps an index usable in
// either one: 5 headers and 4 records give 4.
int32_t RunawayAdoptedCount()
{
    const int32_t headers = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    const int32_t records = FuzloInfo::s_AdoptedPetFuzloInfo.GetSize();
    return headers < records ? headers : records;
}

std::string RunawayProgramFolder()
{
    return g_ShlGlobals != nullptr ? std::string(g_ShlGlobals->m_programFolder) : std::string();
}

// "<program>\RunAway Fuzlo\<name>.baby", or "<name><number>.baby" for a
// number of 2 or more.
std::string RunawayPath(const std::string& name, int number)
{
    std::string path = RunawayProgramFolder() + "\\" + c_RunawayFolder + "\\" + name;
    // Numbers 0 and 1 both give the plain name: "Rex" with 0 is Rex.baby, with 2 it is Rex2.baby.
    if (number >= 2)
        path += std::to_string(number);
    return path + ".baby";
}

// Opening for reading is the test, so a file that exists but cannot be opened counts as absent.
// The later move does not replace files, so it does not rest on this answer alone.
bool RunawayFileExists(const std::string& path)
{
    FILE* file = plat::OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// The table index of the baby arrives as lParam from RunFuzloModalDialog. The dialog's own text
// item holds the format, which is read, filled and written back once at the start.
intptr_t RunawayProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        const int32_t i = static_cast<int32_t>(lParam);
        char format[cRunawayTextSize] = {};
        const std::string current = plat::GetDialogItemText(dialog, cRunawayText);
        std::strncpy(format, current.c_str(), sizeof format - 1);
        const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[i];
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        const std::string name(info.itsName, strnlen(info.itsName, sizeof info.itsName));
        const std::string text = RunawayText(format, name.c_str(), FuzloInfo::GetBreedText(i));
        plat::SetDialogItemText(dialog, cRunawayText, text.substr(0, cRunawayTextSize - 1).c_str());
        return 1;
    }
    case plat::msg::Paint:
        InitFuzloDialogPalette(dialog);
        return 0;
    case plat::msg::Command:
        // Both buttons end with the same result, because the dialog only informs and the move
        // follows either way.
        if (plat::LowHalf(wParam) == plat::kIdOk || plat::LowHalf(wParam) == plat::kIdCancel) {
            WarnErr::CleanEndDialog(dialog, 0);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// The folder part of a path (its separator kept) and its file name; paths
// of either separator.
std::string PictureFolderOf(const std::string& path)
{
    // For "C:\Pix\cat.bmp" the folder is "C:\Pix\" and the name "cat.bmp". A path without a
    // separator has an empty folder and is all name.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string PictureNameOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

std::string RunawayText(const char* format, const char* name, const char* breed)
{
    // Only "%s" is filled, in a fixed order, so a name holding a '%' is text.
    const char* fills[] = {name, breed, name, name};
    std::string out;
    size_t used = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        // At the last character p[1] is the terminator, so looking ahead stays inside the string.
        // A '%' before any other letter is copied as it is, and a fifth "%s" is dropped.
        if (p[0] == '%' && p[1] == 's') {
            if (used < 4)
                out += fills[used] != nullptr ? fills[used] : "";
            ++used;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

bool ThisPetIsStillHere(int16_t sessionID)
{
    int32_t i = -1;
    for (int32_t k = 0; k < RunawayAdoptedCount() && i < 0; ++k)
        if (FuzloInfo::s_AdoptedPetLoadInfo[k].itsClassID == sessionID)
            i = k;
    if (i < 0)
        return true;
    FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
    if (record == nullptr || !record->GetIsRunaway())
        return true;

    // Only the telling is skipped when another dialog is up; the file is still moved and the baby
    // still removed.
    if (!ModalDialogIsUp())
        RunFuzloModalDialog(cRunawayDialog, RunawayProc, i);

    const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[i];
    const std::string name(info.itsName, strnlen(info.itsName, sizeof info.itsName));
    plat::CreateFolder(RunawayProgramFolder() + "\\" + c_RunawayFolder);
    std::string source;
    // The source path is built only for a name that passes the check, and nothing below touches
    // the disk for the baby's file when either part fails.
    const bool safe = IsSafeBabyFileName(name) && MakeAdoptedBabyPath(RunawayProgramFolder(), name, source);
    // With Rex.baby and Rex2.baby present the loop ends on Rex3.baby. If the names up to 9999 are
    // all taken, the target is still an existing file and the move reports that instead of
    // overwriting it.
    std::string target = RunawayPath(name, 0);
    // The numbered names are chosen by which files exist.
    for (int number = 2; safe && RunawayFileExists(target) && number <= cRunawayLastNumber; ++number)
        target = RunawayPath(name, number);
    plat::MoveResult moved;
    if (safe) {
        // The lock brackets the move itself, and the unlock is told whether the file really left
        // the adopted folder.
        DirSpyTask::LockAdoptedBabys();
        moved = plat::MoveFileNoReplace(source, target);
        DirSpyTask::UnlockAdoptedBabys(moved.outcome == plat::MoveOutcome::Moved);
    } else {
        moved.error = EINVAL;
    }
    // Leaves before any table is touched, so a baby whose file stayed behind also stays listed.
    if (moved.outcome != plat::MoveOutcome::Moved) {
        const int error = moved.outcome == plat::MoveOutcome::TargetExists ? EEXIST : moved.error;
        const std::string why = std::to_string(error) + " = " + std::strerror(error);
        WarnErr::WarningMessageString2(cRunawayWarnNotMoved, why.c_str(), name.c_str(), cRunawayCaption, cRunawayProlog);
        return false;
    }
    // Holds the record across the removal, which takes away the table's own pointer. If this is
    // then the last smart pointer to it, the record is deleted here; otherwise it is left to the
    // other holders.
    const XTSmartPtr<FuzloInfo*> kept(FuzloInfo::s_AdoptedPetFuzloInfo[i].Get());
    // Both removals use the same index, which keeps the tables parallel.
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAt(i);
    FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAt(i);
    if (FuzloInfo* last = kept.Get(); last != nullptr && last->_IsOnlySmartPtr(kept))
        delete last;
    if (g_SSvGlobals != nullptr)
        g_SSvGlobals->SetNumAdoptedFuzlo();
    if (VoiceRec::s_Self != nullptr)
        VoiceRec::s_Self->DefinePetNameVocabulary();
    return false;
}

void CheckForRunawayBabies()
{
    // The identifiers first: each baby that ran away leaves the tables.
    std::vector<int16_t> ids;
    for (int32_t i = 0; i < RunawayAdoptedCount(); ++i)
        ids.push_back(FuzloInfo::s_AdoptedPetLoadInfo[i].itsClassID);
    // Going by identifier is not upset by removals: when entry 1 of 4 leaves, the later ones move
    // down, and a running index would skip a baby.
    for (const int16_t id : ids)
        ThisPetIsStillHere(id);
}

const std::string& PictureFolderMemory()
{
    return s_PictureFolder;
}

void ForgetPictureFolderForTesting()
{
    s_PictureFolder.clear();
}

void DoLoadPictureDialog(XTSmartPtr<Sprite_Pict*> frame)
{
    if (ModalDialogIsUp()) {
        frame = nullptr;
        return;
    }
    plat::FileDialogSpec spec;
    spec.owner = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
    spec.title = "Select a Picture";
    spec.filterName = "Picture files (*.BMP)";
    spec.filterPatterns = "*.bmp;";
    spec.defaultExtension = "bmp";
    spec.flags = plat::ofn::FileMustExist | plat::ofn::PathMustExist | plat::ofn::NoChangeDir |
                 plat::ofn::HideReadOnly | plat::ofn::OverwritePrompt;
    spec.maxPath = Sprite_Pict::cNameSize;
    spec.initialFolder = s_PictureFolder.empty() ? RunawayProgramFolder() + "\\BabyPix\\." : s_PictureFolder;
    // A picture already in the frame overrides both the remembered folder and the default one set
    // above.
    if (Sprite_Pict* shown = frame.Get(); shown != nullptr && shown->GetPictName()[0] != '\0') {
        spec.initialName = PictureNameOf(shown->GetPictName());
        spec.initialFolder = PictureFolderOf(shown->GetPictName());
    }
    std::string chosen;
    bool picked = false;
    {
        ModalDialogScope scope;
        if (g_DlgGlobals != nullptr)
            ++g_DlgGlobals->m_SkipTimerMsg;
        picked = plat::GetOpenFileNameDialog(spec, chosen);
    }
    if (picked) {
        // Remembered even when the frame is gone by now, so the next dialog still starts there.
        s_PictureFolder = PictureFolderOf(chosen);
        // The frame may have been deleted while the dialog was up.
        if (Sprite_Pict* still = frame.Get())
            still->LoadPicture(chosen.c_str(), true);
    }
    frame = nullptr;
}
