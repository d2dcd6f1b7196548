// The care commands of the baby menus: renaming, copying, and spaying or
// neutering a baby.

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>

#include "Baby/BabySprite.h"
#include "Dialogs/AdoptionDialogs.h"
#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/FuzloDialogPalette.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Objects/Match.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cRenameDialog = 160;
constexpr int cSpayDialog = 184;
constexpr int cSpayConfirmDialog = 185;
constexpr int cSpayPicture = 1189;
constexpr int cSpayText = 1190;
constexpr int cSpayQuestion = 1191;
constexpr int cSpayConfirmText = 1192;
// "she", "he", "spay", "neuter", "Spay", "Don't Spay".
constexpr int cWordShe = 7146;
constexpr int cWordHe = 7147;
constexpr int cWordSpay = 7148;
constexpr int cWordNeuter = 7149;
constexpr int cWordSpayButton = 7150;
constexpr int cWordDontSpayButton = 7151;
constexpr ErrorType cWarnPregnant = static_cast<ErrorType>(59);
constexpr ErrorType cWarnAlreadySpayed = static_cast<ErrorType>(60);
constexpr int cSpayCaption = 5547;
constexpr int cSpayProlog = 5548;
constexpr int cCopyCaption = 5537;
constexpr int cCopyProlog = 5538;
constexpr int cCopyWarnCaption = 5539;
constexpr int cCopyWarnProlog = 5540;
constexpr int cCopiedCaption = 5541;
constexpr int cCopiedProlog = 5542;
// The copy's Save dialog answers paths of at most this many characters.
constexpr size_t cCopyPathBuffer = 512;
// The user's name keeps at most this many characters.
constexpr size_t cUserNameKept = 49;

// Renames the babies of the current area that bear `from` (exact name).
void RenameBabiesHere(const std::string& from, const char* to)
{
    if (!g_Oberon.HasHere())
        return;
    zqvector<ZuraSprite*> babies;
    g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
    for (int32_t i = 0; i < babies.GetSize(); ++i) {
        LoadInfo& own = babies[i]->GetLoadInfo();
        if (std::strncmp(own.itsName, from.c_str(), sizeof own.itsName) == 0)
            SafeStringCopy(own.itsName, to, sizeof own.itsName);
    }
}

int32_t s_SpayPet = -1;

// The spay dialogs' words for baby n: verb and pronoun by sex.
void SpayWords(int32_t n, std::string& verb, std::string& pronoun)
{
    const bool female = FuzloInfo::s_AdoptedPetFuzloInfo[n]->m_IsFemale;
    verb = plat::ProgramString(female ? cWordSpay : cWordNeuter);
    pronoun = plat::ProgramString(female ? cWordShe : cWordHe);
}

// The two spay dialogs end on their buttons (1 and 2) and on the close box
// (2); true when the message was one of these.
bool EndSpayDialog(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam)
{
    if (message == plat::msg::Close) {
        WarnErr::CleanEndDialog(dialog, 2);
        return true;
    }
    if (message != plat::msg::Command)
        return false;
    const int command = static_cast<int>(plat::LowHalf(wParam));
    if (command == 1 || command == 2)
        WarnErr::CleanEndDialog(dialog, command);
    return true;
}

// The bytes of a file by its game path; false with errno's value in `error`.
bool ReadWholeFile(const std::string& path, std::string& bytes, int& error)
{
    FILE* file = plat::OpenFile(path, "rb");
    if (file == nullptr) {
        error = errno != 0 ? errno : ENOENT;
        return false;
    }
    bytes.clear();
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        error = EIO;
    return !failed;
}

// The folder part of a game path (up to its last separator).
std::string GameFolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Whether two game paths name the same file, letter case ignored.
bool SamePathIgnoringCase(const std::string& a, const std::string& b)
{
    auto folded = [](std::string path) {
        path = plat::NativePath(path);
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    };
    return folded(a) == folded(b);
}

// Copies the baby file to the chosen path whole or not at all; false with
// the errno of the failed step.
bool CopyBabyFile(const std::string& source, const std::string& target, int& error)
{
    std::string bytes;
    if (!ReadWholeFile(source, bytes, error))
        return false;
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(plat::NativePath(target), bytes);
    if (!written.Ok()) {
        error = written.error != 0 ? written.error : EIO;
        return false;
    }
    return true;
}

} // namespace

void DoCopyPetDialog(int32_t n)
{
    if (!IsAdoptedPetIndex(n) || g_ShlGlobals == nullptr)
        return;
    const std::string name = AdoptedPetName(n);
    std::string source;
    if (!MakeAdoptedBabyPath("\\", name, source))
        return;
    plat::FileDialogSpec spec;
    spec.owner = g_ShlGlobals->m_hMainWindow;
    spec.title = "Select Fuzlo Destination";
    spec.filterName = "Fuzlo File";
    spec.filterPatterns = "*.baby;";
    // A name typed without an extension gets ".baby", the one the adopted
    // folder loads.
    spec.defaultExtension = "baby";
    // The folder that holds "Adopted Cubbit": the player's own data folder
    // when the babies are kept there (an installed game), else the
    // program folder.
    spec.initialFolder = plat::PlayerDataFolder().empty() ? plat::ProgramFolder() : plat::PlayerDataFolder();
    spec.initialName = name + ".baby";
    spec.flags = plat::ofn::OverwritePrompt | plat::ofn::HideReadOnly | plat::ofn::NoChangeDir |
                 plat::ofn::PathMustExist;
    spec.maxPath = cCopyPathBuffer;

    ModalDialogScope scope;
    std::string chosen;
    if (g_DlgGlobals != nullptr)
        ++g_DlgGlobals->m_SkipTimerMsg;
    if (!plat::GetSaveFileNameDialog(spec, chosen))
        return;
    if (SamePathIgnoringCase(chosen, source)) {
        WarnErr::WarningMessageString(eErrCopyOntoItself, name.c_str(), cCopyCaption, cCopyProlog);
        return;
    }
    // A copy into the adopted folder becomes a second baby: asked first
    // while the player wants to be asked.
    const bool intoAdopted = SamePathIgnoringCase(GameFolderOf(chosen), GameFolderOf(source));
    if (intoAdopted && g_DlgGlobals != nullptr) {
        std::string newName = chosen.substr(chosen.find_last_of("\\/") + 1);
        newName = newName.substr(0, newName.rfind('.'));
        if (WarnErr::WarningMessageWithShutoff(eErrConfirmCopy, cCopyWarnCaption, cCopyWarnProlog,
                                               &g_DlgGlobals->m_warnAboutMakingPet,
                                               plat::mb::YesNo | plat::mb::IconQuestion, newName.c_str(),
                                               name.c_str(), 0) == plat::kIdNo)
            return;
    }
    DirSpyTask::LockAdoptedBabys();
    int error = 0;
    const bool copied = CopyBabyFile(source, chosen, error);
    // The watcher finds a copy into the adopted folder as a new baby.
    DirSpyTask::UnlockAdoptedBabys(false);
    if (!copied) {
        const std::string why = std::to_string(error) + " = " + std::strerror(error);
        WarnErr::WarningMessageString2(eErrCopyPet, why.c_str(), name.c_str(), cCopyCaption, cCopyProlog);
        return;
    }
    if (!intoAdopted)
        WarnErr::WarningMessageString(eErrCopySucceeded, "Cubbit", cCopiedCaption, cCopiedProlog,
                                      plat::mb::IconInformation);
}

void DoRenamePetDialog(int32_t n)
{
    if (ModalDialogIsUp() || !IsAdoptedPetIndex(n) || g_ShlGlobals == nullptr)
        return;
    FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
    const std::string oldName = AdoptedPetName(n);
    SafeStringCopy(g_PetNameBuffer, oldName.c_str(), sizeof g_PetNameBuffer);
    SafeStringCopy(g_PetKindBuffer, FuzloInfo::GetBreedText(n), sizeof g_PetKindBuffer);
    const char* owner = record.GetOwnerName();
    SafeStringCopy(g_OwnerNameBuffer, owner != nullptr && owner[0] != '\0' ? owner : g_ShlGlobals->m_lastUserName,
                   sizeof g_OwnerNameBuffer);
    // The baby's present name is no duplicate of itself.
    g_NameCheckExcludedIndex = n;
    const intptr_t result = RunFuzloModalDialog(cRenameDialog, NamePetDlgProc, record.m_IsFemale ? 2 : 0);
    g_NameCheckExcludedIndex = -1;
    if (result != 1 || !IsAdoptedPetIndex(n))
        return;

    LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[n];
    const std::string oldOwner = record.GetOwnerName() != nullptr ? record.GetOwnerName() : "";
    SafeStringCopy(header.itsName, g_PetNameBuffer, sizeof header.itsName);
    record.AdoptOwnerName(g_OwnerNameBuffer);
    SafeStringCopy(g_ShlGlobals->m_lastUserName, g_OwnerNameBuffer, cUserNameKept + 1);
    RenameBabiesHere(oldName, header.itsName);

    // The file under the new name is written first; only then does the old
    // one go, so a failed save loses nothing: the baby keeps its old name
    // and file (the save has said why).
    std::string oldPath;
    std::string newPath;
    const bool oldNamed = MakeAdoptedBabyPath("\\", oldName, oldPath);
    MakeAdoptedBabyPath("\\", header.itsName, newPath);
    DirSpyTask::LockAdoptedBabys();
    const bool saved = FuzloInfo::SaveAnAdoptedPet(header, record, true);
    // Names of one letter case or another may stand for the same file.
    if (saved && oldNamed && plat::NativePath(oldPath) != plat::NativePath(newPath))
        plat::RemoveFile(oldPath);
    DirSpyTask::UnlockAdoptedBabys(true);
    if (!saved) {
        RenameBabiesHere(header.itsName, oldName.c_str());
        SafeStringCopy(header.itsName, oldName.c_str(), sizeof header.itsName);
        record.AdoptOwnerName(oldOwner.c_str());
    }
}

void DoSpayPetDialog(int32_t n)
{
    if (!IsAdoptedPetIndex(n))
        return;
    const FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
    std::string verb;
    std::string pronoun;
    SpayWords(n, verb, pronoun);
    // States the menu does not offer: said even over another dialog.
    if (record.IsPregnant()) {
        WarnErr::WarningMessage(cWarnPregnant, cSpayCaption, cSpayProlog, plat::mb::IconInformation);
        return;
    }
    if (record.m_IsSpayed) {
        WarnErr::WarningMessageString2(cWarnAlreadySpayed, verb.c_str(), verb.c_str(), cSpayCaption, cSpayProlog,
                                       plat::mb::IconInformation);
        return;
    }
    if (ModalDialogIsUp())
        return;
    if (RunFuzloModalDialog(cSpayDialog, SpayNeuterDlgProc, n) != 1)
        return;
    if (RunFuzloModalDialog(cSpayConfirmDialog, SpayNeuterConfirmDlgProc, n) != 1)
        return;
    if (IsAdoptedPetIndex(n))
        FuzloInfo::s_AdoptedPetFuzloInfo[n]->m_IsSpayed = true;
}

intptr_t SpayNeuterDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        s_SpayPet = static_cast<int32_t>(lParam);
        if (!IsAdoptedPetIndex(s_SpayPet))
            return 1;
        std::string verb;
        std::string pronoun;
        SpayWords(s_SpayPet, verb, pronoun);
        const std::string name = AdoptedPetName(s_SpayPet);
        FormatDialogItem(dialog, cSpayText, verb.c_str(), name.c_str(), pronoun.c_str());
        FormatDialogItem(dialog, cSpayQuestion, verb.c_str(), name.c_str());
        return 1;
    }
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        if (dc != nullptr && IsAdoptedPetIndex(s_SpayPet))
            PaintBitmapToDlgItem(FuzloInfo::s_AdoptedPetFuzloInfo[s_SpayPet]->GetThumbnailBitmap(), dialog, dc,
                                 cSpayPicture, 0, eStretchCenter);
        plat::EndWindowPaint(dialog, paint);
        return 0;
    }
    default: return EndSpayDialog(dialog, message, wParam) ? 1 : 0;
    }
}

intptr_t SpayNeuterConfirmDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        const auto n = static_cast<int32_t>(lParam);
        if (!IsAdoptedPetIndex(n))
            return 1;
        std::string verb;
        std::string pronoun;
        SpayWords(n, verb, pronoun);
        FormatDialogItem(dialog, cSpayConfirmText, verb.c_str(), AdoptedPetName(n).c_str());
        if (FuzloInfo::s_AdoptedPetFuzloInfo[n]->m_IsFemale) {
            plat::SetDialogItemText(dialog, 1, plat::ProgramString(cWordSpayButton).c_str());
            plat::SetDialogItemText(dialog, 2, plat::ProgramString(cWordDontSpayButton).c_str());
        }
        return 1;
    }
    case plat::msg::Paint: InitFuzloDialogPalette(dialog); return 0;
    default: return EndSpayDialog(dialog, message, wParam) ? 1 : 0;
    }
}

bool IsAdoptedPetIndex(int32_t n)
{
    return n >= 0 && n < FuzloInfo::s_AdoptedPetLoadInfo.GetSize() && n < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() &&
           FuzloInfo::s_AdoptedPetFuzloInfo[n].Get() != nullptr;
}

std::string AdoptedPetName(int32_t n)
{
    const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[n];
    return std::string(info.itsName, strnlen(info.itsName, sizeof info.itsName));
}
