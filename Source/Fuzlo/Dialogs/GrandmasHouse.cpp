#include "Dialogs/GrandmasHouse.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "Baby/BabySprite.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Files/Folders.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Shell/StandInCalls.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr ErrorType cWarnNotReturned = static_cast<ErrorType>(17);
constexpr ErrorType cWarnOnlyBaby = static_cast<ErrorType>(78);
constexpr int cNotReturnedCaption = 5556;
constexpr int cNotReturnedProlog = 5557;
constexpr int cOnlyBabyCaption = 5562;
constexpr int cSorryProlog = 5513;
constexpr uint32_t cInformationStyle = 64;
// Numbered names are tried up to this number.
constexpr int cLastNumberedName = 9999;

int32_t AdoptedCount()
{
    const int32_t headers = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    const int32_t records = FuzloInfo::s_AdoptedPetFuzloInfo.GetSize();
    return headers < records ? headers : records;
}

// The sprite of the world whose session identifier is adopted baby n's.
ZuraSprite* FindAdoptedSprite(int32_t n)
{
    const int16_t id = FuzloInfo::s_AdoptedPetLoadInfo[n].itsClassID;
    const zqvector<ZuraSprite*>& world = g_Oberon.GetFastList();
    for (int32_t i = 0; i < world.GetSize(); ++i)
        if (world[i] != nullptr && world[i]->GetSessionID() == id)
            return world[i];
    return nullptr;
}

std::string ProgramFolder()
{
    return g_ShlGlobals != nullptr ? std::string(g_ShlGlobals->m_programFolder) : std::string();
}

// Warning 17: why the file was not moved, and the baby's name.
void WarnNotMoved(const std::string& why, const char* name)
{
    WarnErr::WarningMessageString2(cWarnNotReturned, why.c_str(), name, cNotReturnedCaption, cNotReturnedProlog);
}

std::string ErrorText(int error)
{
    return std::to_string(error) + " = " + std::strerror(error);
}

} // namespace

bool DoSendBabyToGrandmasHouse(int32_t n, bool immediate)
{
    if (n < 0 || n >= AdoptedCount())
        return false;
    const std::string program = ProgramFolder();
    plat::CreateFolder(CShlGlobals::MakeFullPath((std::string("\\") + c_GrandmasHouseFolder).c_str()));
    DirSpyTask::LockAdoptedBabys();
    const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[n];
    const std::string name(info.itsName, strnlen(info.itsName, sizeof info.itsName));

    std::string source;
    std::string target;
    if (!MakeAdoptedBabyPath(program, name, source) || !MakeGrandmasHouseBabyPath(program, name, 0, target)) {
        WarnNotMoved(ErrorText(EINVAL) + " (the name cannot name a file)", name.c_str());
        DirSpyTask::UnlockAdoptedBabys(false);
        return false;
    }
    for (int number = 2;; ++number) {
        const plat::MoveResult moved = plat::MoveFileNoReplace(source, target);
        if (moved.outcome == plat::MoveOutcome::Moved)
            break;
        const bool taken = moved.outcome == plat::MoveOutcome::TargetExists;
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
        sprite->AddLoadFlag(eLoadFlag_DontSave);
        if (immediate)
            delete sprite;
        else
            sprite->SetShouldIBeDeleted(true);
    }
    // The record's last holder deletes it: a baby leaving after this frame
    // does so as it goes; with none left, the tables' link was the last.
    const XTSmartPtr<FuzloInfo*> record(FuzloInfo::s_AdoptedPetFuzloInfo[n].Get());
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
    // The confirmation window is not built yet: the send asks nothing, and
    // the request is recorded as the dialog's stand-in.
    RecordStandInCall(immediate ? "DoSendBabyToGrandmasHouseDialog(forced)" : "DoSendBabyToGrandmasHouseDialog", n,
        n >= 0 && n < AdoptedCount());
    if (n < 0 || n >= AdoptedCount())
        return;
    if (!immediate) {
        const FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
        if (record != nullptr && record->GetIsDependent())
            return;
        if (AdoptedCount() == 1) {
            WarnErr::WarningMessage(cWarnOnlyBaby, cOnlyBabyCaption, cSorryProlog, cInformationStyle);
            return;
        }
    }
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
    const bool shown = area != nullptr && g_Oberon.HasHere() &&
                       std::strcmp(area->GetAreaName(), g_Oberon.GetHere().GetAreaName()) == 0;
    if (host != nullptr && (area == nullptr || shown))
        baby->FlyOffToGrandmasHouse();
    else if (area != nullptr)
        DoSendBabyToGrandmasHouse(n, true);
}
