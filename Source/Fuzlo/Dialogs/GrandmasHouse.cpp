/*
 * Moves a baby's file between the adopted folder and the other one, and keeps the running game in
 * step. Sending passes from the dialog function, which refuses, asks and saves, to the mover,
 * which renames the file under the watcher's lock and only afterwards takes the baby out of the
 * world and the tables, so a failed move leaves the game as it was. Fetching moves a file back and
 * adds nothing to the tables itself. Babies are named by index, into the adopted tables when
 * sending and into a fresh folder listing when fetching, so an index holds only until its list
 * changes.
 */
#include "Dialogs/GrandmasHouse.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Baby/BabySprite.h"
#include "Dialogs/AdoptionDialogs.h"
#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/FindFiles.h"
#include "Foundation/PathUtil.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Files/Folders.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr ErrorType cWarnNotReturned = static_cast<ErrorType>(17);
constexpr ErrorType cWarnOnlyBaby = static_cast<ErrorType>(78);
constexpr ErrorType cWarnTooManyOut = static_cast<ErrorType>(77);
constexpr int cTooManyCaption = 5561;
// At most this many babies may be out at once.
constexpr int cMostBabiesOut = 3;
// The confirmation: template, question text, picture item and bitmap.
constexpr int cSendDialog = 161;
constexpr int cSendQuestion = 1107;
constexpr int cSendPicture = 1273;
constexpr int cSendBitmap = 246;
constexpr int cNotReturnedCaption = 5556;
constexpr int cNotReturnedProlog = 5557;
constexpr int cOnlyBabyCaption = 5562;
constexpr int cSorryProlog = 5513;
constexpr uint32_t cInformationStyle = 64;
// Numbered names are tried up to this number.
constexpr int cLastNumberedName = 9999;

// Takes the smaller of the two table sizes, so that an index below it is valid in both. With 3
// headers and 2 records the answer is 2, and index 2 is refused.
int32_t AdoptedCount()
{
    const int32_t headers = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    const int32_t records = FuzloInfo::s_AdoptedPetFuzloInfo.GetSize();
    return headers < records ? headers : records;
}

// The sprite of the world whose session identifier is adopted baby n's.
ZuraSprite* FindAdoptedSprite(int32_t n)
{
    // The list may hold null entries, which the loop skips. An adopted baby need not have a sprite
    // at all, so callers must expect null.
    const int16_t id = FuzloInfo::s_AdoptedPetLoadInfo[n].itsClassID;
    const zqvector<ZuraSprite*>& world = g_Oberon.GetFastList();
    for (int32_t i = 0; i < world.GetSize(); ++i)
        if (world[i] != nullptr && world[i]->GetSessionID() == id)
            return world[i];
    return nullptr;
}

// Empty while the shell globals do not exist.
std::string ProgramFolder()
{
    return g_ShlGlobals != nullptr ? std::string(g_ShlGlobals->m_programFolder) : std::string();
}

// Warning 17: why the file was not moved, and the baby's name.
void WarnNotMoved(const std::string& why, const char* name)
{
    WarnErr::WarningMessageString2(cWarnNotReturned, why.c_str(), name, cNotReturnedCaption, cNotReturnedProlog);
}

// Joins the number and the C library's text for it, so ENOENT becomes something like "2 = No such
// file or directory".
std::string ErrorText(int error)
{
    return std::to_string(error) + " = " + std::strerror(error);
}

// The confirmation's picture, held from InitDialog until EndSendDialog. There is a single handle,
// so only one confirmation can be open at a time.
plat::BitmapHandle s_SendPicture = nullptr;

// OK, Cancel and Close all end here, so the bitmap is released whichever way the player leaves.
// Clearing the handle keeps a later call from destroying it twice.
void EndSendDialog(plat::WindowHandle dialog, intptr_t result)
{
    if (s_SendPicture != nullptr) {
        plat::DestroyBitmap(s_SendPicture);
        s_SendPicture = nullptr;
    }
    WarnErr::CleanEndDialog(dialog, result);
}

// The babies out: those of the current area, and outside the nursery those
// the hand keeps listed as in the crib.
int BabiesOut()
{
    // With no current area nobody counts as out, so the limit refuses nothing.
    if (!g_Oberon.HasHere())
        return 0;
    Area& here = g_Oberon.GetHere();
    zqvector<ZuraSprite*> babies;
    here.GetHostList(babies, BabyMatch(), 0);
    int out = babies.GetSize();
    // The cast also yields null when there is no hand, and then nothing is added to the area's own
    // count.
    if (std::strcmp(here.GetAreaName(), "Nursery") != 0)
        if (const auto* hand = dynamic_cast<const CursorSprite*>(g_CursorSprite))
            out += hand->GetNumCubbitInCrib();
    return out;
}

} // namespace

intptr_t GrandmaDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        // The baby's index, handed to RunFuzloModalDialog as the dialog's parameter. When it is
        // out of range the question keeps the template's text.
        const int32_t n = static_cast<int32_t>(lParam);
        if (n >= 0 && n < AdoptedCount()) {
            const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[n];
            // The length is bounded by the array because a name that fills it may have no
            // terminator.
            const std::string name(info.itsName, strnlen(info.itsName, sizeof info.itsName));
            FormatDialogItem(dialog, cSendQuestion, name.c_str());
        }
        ReloadDialogPicture(s_SendPicture, cSendBitmap);
        return 1;
    }
    case plat::msg::Paint: return PaintDialogPicture(dialog, s_SendPicture, cSendPicture);
    case plat::msg::Close: EndSendDialog(dialog, plat::kIdCancel); return 1;
    case plat::msg::Command: {
        const int command = static_cast<int>(plat::LowHalf(wParam));
        // Commands from other controls are answered as handled but leave the dialog open.
        if (command == plat::kIdOk || command == plat::kIdCancel)
            EndSendDialog(dialog, command);
        return 1;
    }
    default: return 0;
    }
}

bool DoSendBabyToGrandmasHouse(int32_t n, bool immediate)
{
    if (n < 0 || n >= AdoptedCount())
        return false;
    const std::string program = ProgramFolder();
    // The result is not looked at: the folder usually exists already, and if it could not be made
    // the move below fails and reports why.
    plat::CreateFolder(CShlGlobals::MakeFullPath((std::string("\\") + c_GrandmasHouseFolder).c_str()));
    // From here on each way out must unlock. The argument is true only on the path where the file
    // has moved.
    DirSpyTask::LockAdoptedBabys();
    const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[n];
    const std::string name(info.itsName, strnlen(info.itsName, sizeof info.itsName));

    std::string source;
    std::string target;
    // Number 0 asks for the plain name without a suffix. Both paths are built before anything is
    // touched.
    if (!MakeAdoptedBabyPath(program, name, source) || !MakeGrandmasHouseBabyPath(program, name, 0, target)) {
        WarnNotMoved(ErrorText(EINVAL) + " (the name cannot name a file)", name.c_str());
        DirSpyTask::UnlockAdoptedBabys(false);
        return false;
    }
    // The variable holds the next suffix to try, not the current one. With "Bo.baby" and
    // "Bo2.baby" taken, the plain name fails, 2 builds "Bo2.baby", which fails too, and 3 builds
    // "Bo3.baby", which succeeds.
    for (int number = 2;; ++number) {
        const plat::MoveResult moved = plat::MoveFileNoReplace(source, target);
        if (moved.outcome == plat::MoveOutcome::Moved)
            break;
        const bool taken = moved.outcome == plat::MoveOutcome::TargetExists;
        // The order of the tests matters: a new target is built only when the old one was taken
        // and numbers remain. A different failure ends the loop at once, since another name would
        // not cure it.
        if (!taken || number > cLastNumberedName || !MakeGrandmasHouseBabyPath(program, name, number, target)) {
            WarnNotMoved(ErrorText(taken ? EEXIST : moved.error), name.c_str());
            DirSpyTask::UnlockAdoptedBabys(false);
            return false;
        }
    }
    DirSpyTask::UnlockAdoptedBabys(true);

    // The baby leaves the world without saving itself back into the
    // adopted folder.
    if (ZuraSprite* sprite = FindAdoptedSprite(n)) {
        // The flag has to be set before the sprite goes in either of the two ways below.
        sprite->AddLoadFlag(eLoadFlag_DontSave);
        if (immediate)
            delete sprite;
        else
            sprite->SetShouldIBeDeleted(true);
    }
    // The record's last holder deletes it: a baby leaving after this frame
    // does so as it goes; with none left, the tables' link was the last.
    const XTSmartPtr<FuzloInfo*> record(FuzloInfo::s_AdoptedPetFuzloInfo[n].Get());
    // The local link was taken before these lines, so the record can still be reached once the
    // table has dropped its own. Both tables lose the same index to stay parallel.
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAt(n);
    FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAt(n);
    if (FuzloInfo* last = record.Get(); last != nullptr && last->_IsOnlySmartPtr(record))
        delete last;
    if (g_SSvGlobals != nullptr)
        g_SSvGlobals->SetNumAdoptedFuzlo();
    if (VoiceRec::s_Self != nullptr)
        VoiceRec::s_Self->DefinePetNameVocabulary();
    return true;
}

void DoSendBabyToGrandmasHouseDialog(int32_t n, bool immediate)
{
    if (n < 0 || n >= AdoptedCount())
        return;
    if (!immediate) {
        // A missing record counts as not dependent.
        const FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
        if (record != nullptr && record->GetIsDependent())
            return;
        if (AdoptedCount() == 1) {
            WarnErr::WarningMessage(cWarnOnlyBaby, cOnlyBabyCaption, cSorryProlog, cInformationStyle);
            return;
        }
        // The question is asked even over another dialog.
        if (RunFuzloModalDialog(cSendDialog, GrandmaDlgProc, n) != plat::kIdOk)
            return;
        // The dialog ran its own message loop, in which the tables may have shrunk, so the index
        // is tested again before use.
        if (n >= AdoptedCount())
            return;
    }
    // Saving comes before the move because the file travels as it stands on disk and the sprite
    // will not save itself later. The lock is released again since the mover takes it itself.
    DirSpyTask::LockAdoptedBabys();
    FuzloInfo::SaveAdoptedPets();
    DirSpyTask::UnlockAdoptedBabys(false);
    if (immediate) {
        DoSendBabyToGrandmasHouse(n, true);
        return;
    }
    auto* baby = dynamic_cast<BabySprite*>(FindAdoptedSprite(n));
    if (baby == nullptr)
        return;
    const Host* host = baby->GetInHost();
    const auto* area = dynamic_cast<const Area*>(host);
    // Areas are compared by name, not by address.
    const bool shown = area != nullptr && g_Oberon.HasHere() &&
                       std::strcmp(area->GetAreaName(), g_Oberon.GetHere().GetAreaName()) == 0;
    // A host that is not an area is something the baby sits in, and that counts as in view. A baby
    // in an area not shown has no flight to watch, so it is moved and deleted directly.
    if (host != nullptr && (area == nullptr || shown))
        baby->FlyOffToGrandmasHouse();
    else if (area != nullptr)
        DoSendBabyToGrandmasHouse(n, true);
}

void DoGetBabyFromGrandmasHouseDialog(int32_t n)
{
    // Checked before the folder is read. With two babies out a third may still come back.
    if (BabiesOut() >= cMostBabiesOut) {
        WarnErr::WarningMessage(cWarnTooManyOut, cTooManyCaption, cSorryProlog, cInformationStyle);
        return;
    }
    const std::string program = ProgramFolder();
    char folder[cMaxPath];
    SafeStringCopy(folder, (program + "\\" + c_GrandmasHouseFolder + "\\").c_str(), sizeof folder);
    FindFiles files;
    // Every baby there is listed, even one whose name cannot come back.
    files.SetListBackslashNames(true);
    files.Find(folder, "*.baby", 0);
    // The listing is made anew on each call, so an index from an older menu may lie past its end.
    if (n < 0 || n >= files.GetNumFoundFiles())
        return;
    char found[cMaxPath];
    files.GetFoundFileName(n, found);
    // "Bo.baby" becomes "Bo", from which both paths are built.
    RemoveExtension(found);
    const std::string name = found;
    std::string source;
    std::string target;
    if (!MakeGrandmasHouseBabyPath(program, name, 0, source) || !MakeAdoptedBabyPath(program, name, target)) {
        WarnNotMoved(ErrorText(EINVAL) + " (the name cannot name a file)", name.c_str());
        return;
    }
    // Works like the loop for sending, except that the number is appended to the name itself: "Bo"
    // and 2 give "Bo2".
    for (int number = 2;; ++number) {
        const plat::MoveResult moved = plat::MoveFileNoReplace(source, target);
        if (moved.outcome == plat::MoveOutcome::Moved)
            break;
        const bool taken = moved.outcome == plat::MoveOutcome::TargetExists;
        if (!taken || number > cLastNumberedName ||
            !MakeAdoptedBabyPath(program, name + std::to_string(number), target)) {
            WarnNotMoved(ErrorText(taken ? EEXIST : moved.error), name.c_str());
            return;
        }
    }
    // Reached only after a successful move; the failure paths have returned by now.
    DirSpyTask::SkipWarningAdoptedCubbit();
    if (g_SSvGlobals != nullptr)
        g_SSvGlobals->SetNumAdoptedFuzlo();
    if (VoiceRec::s_Self != nullptr)
        VoiceRec::s_Self->DefinePetNameVocabulary();
}
