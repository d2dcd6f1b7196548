#include "World/AdoptedCubbit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Dialogs/PetDialogs.h"
#include "Figure/Clothing.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Items/Clot.h"
#include "Objects/CursorSprite.h"
#include "Objects/HostChanges.h"
#include "Objects/Match.h"
#include "Objects/ObjectTypes.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Paths.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "Records/PhotoGeneratorData.h"
#include "Shell/DirSpyTask.h"
#include "Shell/FuzloApp.h"
#include "Shell/ShellRequest.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/NewBabyChoice.h"
#include "World/Oberon.h"

FoundBabyAdoption g_FoundBabyAdoption;

const char* const c_BabyScript = "\\fzlfiles\\baby\\baby.scp";
const char* const c_BabyScriptSet = "\\fzlfiles\\baby\\sh\\sh.scp";
const char* const c_BabySoundList = "\\fzlfiles\\baby\\sh\\shsnd.txt";

namespace {

constexpr int cMaxAdopted = 3;
// A screen-saver visit changes at most once in this many frames and brings
// at most cMaxAdopted babies.
constexpr int32_t cVisitFrameSpacing = 50;
constexpr int32_t cHeadShotColor = 243;
// Host list flag that counts the babies out as the frame's check does.
constexpr int cCountOutFlags = 8;

constexpr int cTooManyCaption = 5561;  // "You have too many Adopted Cubbit"
constexpr int cSorryProlog = 5513;     // "Sorry:  "
constexpr ErrorType cSentOneAway = static_cast<ErrorType>(80);
constexpr ErrorType cSentSeveralAway = static_cast<ErrorType>(89);

NewBabyChooser s_Chooser = nullptr;

// The number of adopted babies both tables hold: the watcher may rescan
// them between frames, so every index is checked against this each time.
int32_t AdoptedCount()
{
    return std::min(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), FuzloInfo::s_AdoptedPetFuzloInfo.GetSize());
}

// Whether an adopted baby other than `except` bears the name.
bool AdoptedNameTaken(const std::string& name, int32_t except)
{
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i) {
        if (i != except && name == FuzloInfo::s_AdoptedPetLoadInfo[i].itsName)
            return true;
    }
    return false;
}

void CopyName(char (&field)[cLoadInfoNameSize], const std::string& name)
{
    SafeStringCopy(field, name.c_str(), sizeof field);
}

void ClearPendingAdoption(CShlGlobals& shl)
{
    shl.m_secondBabyPending = false;
    shl.m_pendingBabyName[0] = '\0';
    shl.m_pendingSecondBabyName[0] = '\0';
    shl.m_pendingAdopterName[0] = '\0';
    shl.m_adoptionConfirmed = false;
}

// Initialises a new baby. One whose initialisation fails is deleted (it is
// not fully initialised, so it saves nothing) and the error goes on.
void InitBabyOrDelete(BabySprite* baby, const LoadInfo& info, bool forceDiaper)
{
    try {
        baby->InitBabySprite(info, c_BabyScript, c_BabyScriptSet, c_BabySoundList, forceDiaper, false);
    } catch (...) {
        delete baby;
        throw;
    }
}

// A new baby sprite living by adopted record `index`, in the current area.
BabySprite& BringOutAdopted(int32_t index)
{
    auto* baby = new BabySprite;
    if (FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[index].Get())
        baby->SetFuzloInfo(record);
    const LoadInfo info = FuzloInfo::s_AdoptedPetLoadInfo[index];
    InitBabyOrDelete(baby, info, true);
    return *baby;
}

// The babies of the current area, as the host query finds them.
int32_t CountBabiesOut(int flags)
{
    return g_Oberon.HasHere() ? g_Oberon.GetHere().GetHostSize(BabyMatch(), flags) : 0;
}

// The babies out as the frame's check counts them. The count is kept while
// no host's contents or open mode changed and the current area is the same
// (an adoption, a baby taken in or out, a room change all count as
// changes), so an idle frame does not walk the room for it.
int32_t BabiesOutForCheck()
{
    static bool s_Kept = false;
    static uint64_t s_Changes = 0;
    static const Area* s_Here = nullptr;
    static int32_t s_Count = 0;
    const Area* here = g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
    if (!s_Kept || s_Changes != HostWorldChanges() || s_Here != here) {
        s_Count = CountBabiesOut(cCountOutFlags);
        s_Changes = HostWorldChanges();
        s_Here = here;
        s_Kept = true;
    }
    return s_Count;
}

void ScreenSaverVisit(const CShlGlobals& shl)
{
    if (shl.m_noPetsInSSV || shl.m_frameTick % cVisitFrameSpacing != 0 || !g_Oberon.HasHere())
        return;
    const int32_t adopted = AdoptedCount();
    const int32_t out = CountBabiesOut(0);
    if (adopted == 0 || out >= adopted || out >= cMaxAdopted)
        return;
    const int32_t r = (plat::NextRandom() >> 2) % adopted;
    const char* name = FuzloInfo::s_AdoptedPetLoadInfo[r].itsName;

    zqvector<ZuraSprite*> babies;
    g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
    for (int32_t i = 0; i < babies.GetSize(); ++i) {
        if (std::strcmp(babies[i]->GetSName(), name) == 0)
            return;
    }

    zqvector<ZuraSprite*> live;
    LiveMatch(r).ScreenList(g_Oberon.GetFastList(), live, false);
    if (live.GetSize() == 1) {
        if (auto* baby = dynamic_cast<BabySprite*>(live[0]); baby != nullptr) {
            // The flag alone: the rest of switching goals on is not wanted
            // for a visit.
            if (GoalManager* goals = baby->GetGoalManager(); goals != nullptr && !goals->GetGoalProcessing())
                goals->SetGoalProcessingFlag(true);
            g_Oberon.MoveZuraToHere(*baby, -1);
            baby->SwitchToNewEnvironment();
            return;
        }
    }
    // A visitor only: not saved with the screen saver's area.
    BringOutAdopted(r).AddLoadFlag(eLoadFlag_DontSave);
}

void SendAwayTooMany()
{
    const bool exactlyFour = AdoptedCount() == cMaxAdopted + 1;
    std::string names;
    while (AdoptedCount() > cMaxAdopted) {
        const int32_t before = AdoptedCount();
        int32_t chosen = before - 1;
        for (int32_t i = 0; i < before; ++i) {
            if (FuzloInfo::s_AdoptedPetLoadInfo[i].itsByte != 0) {
                chosen = i;
                break;
            }
        }
        names += FuzloInfo::s_AdoptedPetLoadInfo[chosen].itsName;
        DoSendBabyToGrandmasHouseDialog(chosen, true);
        if (AdoptedCount() >= before)
            break;
    }
    if (exactlyFour)
        WarnErr::WarningMessageString(cSentOneAway, names.c_str(), cTooManyCaption, cSorryProlog);
    else
        WarnErr::WarningMessage(cSentSeveralAway, cTooManyCaption, cSorryProlog);
}

// A baby dropped into the adopted-babies folder becomes one of the family:
// its old file goes, it takes the pending name (or keeps its own), and it is
// saved under that name.
void TakeIn(CShlGlobals& shl, int32_t index)
{
    shl.m_adoptionInProgress = true;
    DirSpyTask::LockAdoptedBabys();
    LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[index];
    std::string oldPath;
    if (MakeAdoptedBabyPath(shl.m_programFolder, info.itsName, oldPath))
        plat::RemoveFile(oldPath);
    const std::string name = ChooseAdoptedBabyName(shl.m_pendingBabyName, info.itsName,
        [index](const std::string& taken) { return AdoptedNameTaken(taken, index); });
    info.itsByte = 1;
    CopyName(info.itsName, name);
    if (FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[index].Get()) {
        record->AdoptOwnerName(shl.m_lastUserName);
        FuzloInfo::SaveAnAdoptedPet(info, *record, true);
    }
    DirSpyTask::UnlockAdoptedBabys(true);
    ClearPendingAdoption(shl);
    shl.m_adoptionInProgress = false;
}

// Marks the adoption text of a found baby while its notice is pending.
constexpr char cFoundMarker = '*';

void AskForAdoptionDialog(CShlGlobals& shl, EShlRequest request, int32_t step)
{
    g_FoundBabyAdoption.step = step;
    g_FoundBabyAdoption.result = -1;
    g_FuzloApp.DoNextFrame(ShellRequest(request));
}

// A found baby is taken in only once the player went through its notice,
// naming and pledge, one dialog a frame; true when the pledge was given.
// A name refused or a pledge declined starts over with the notice (its
// Quit ends the program).
bool FoundBabyPledged(CShlGlobals& shl, int32_t index)
{
    static const EShlRequest steps[] = {eShlRequest_UnadoptedBaby, eShlRequest_NameNewBaby, eShlRequest_Pledge};
    const int32_t step = g_FoundBabyAdoption.step;
    if (step < 1 || step > 3) {
        const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[index];
        // The marker and as much of the text as fits after it.
        shl.m_pendingAdopterName[0] = cFoundMarker;
        SafeStringCopy(shl.m_pendingAdopterName + 1, info.itsText, sizeof shl.m_pendingAdopterName - 1);
        // The naming offers a name already chosen, else the file's own.
        if (shl.m_pendingBabyName[0] == '\0')
            SafeStringCopy(shl.m_pendingBabyName, info.itsName, sizeof shl.m_pendingBabyName);
        shl.m_pendingSecondBabyName[0] = '\0';
        g_FoundBabyAdoption.twins = false;
        g_FoundBabyAdoption.namingSecondTwin = false;
        shl.m_adoptionConfirmed = false;
        g_FoundBabyAdoption.fatness = 50; // the preview's figure, neither thin nor fat
        AskForAdoptionDialog(shl, steps[0], 1);
        return false;
    }
    const int32_t result = g_FoundBabyAdoption.result;
    if (result == -1) {
        AskForAdoptionDialog(shl, steps[step - 1], step);
        return false;
    }
    if (result == 0) {
        g_FoundBabyAdoption.step = 0;
        return false;
    }
    if (step < 3) {
        AskForAdoptionDialog(shl, steps[step], step + 1);
        return false;
    }
    g_FoundBabyAdoption.step = 0;
    return shl.m_adoptionConfirmed;
}

void MakeNewBabies(CShlGlobals& shl)
{
    DirSpyTask::LockAdoptedBabys();
    try {
        CreateBaby(true);
        if (shl.m_secondBabyPending) {
            SafeStringCopy(shl.m_pendingBabyName, shl.m_pendingSecondBabyName, sizeof shl.m_pendingBabyName);
            CreateBaby(true);
        }
    } catch (...) {
        // The watcher is let go also when the profile failed.
        DirSpyTask::UnlockAdoptedBabys(false);
        throw;
    }
    DirSpyTask::UnlockAdoptedBabys(true);
    ClearPendingAdoption(shl);
    if (VoiceRec* session = VoiceRec::s_Self)
        session->DefinePetNameVocabulary();
}

} // namespace

void SetNewBabyChooserForTesting(NewBabyChooser chooser)
{
    s_Chooser = chooser;
}

bool DressBabyFromProfile(std::string name, BabySprite* baby, CPhotoGeneratorData* profile)
{
    if (name.empty() || baby == nullptr || profile == nullptr)
        return false;
    const std::string* loadName = profile->FindClothingFile(name);
    if (loadName == nullptr)
        return false;
    XDownload* made = XDownload::DLLNew(eLoadType_Voda, loadName->c_str(), 0);
    auto* toy = dynamic_cast<ToySprite*>(made);
    auto* clot = dynamic_cast<Clot*>(toy);
    if (clot == nullptr) {
        delete made;
        return false;
    }
    toy->InitToy(true, nullptr);
    const XRect& rect = baby->GetDrawRect();
    const XPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    const zqvector<ClothingInfo*> items = clot->GetBabyClothing();
    bool dressed = false;
    if (FuzloInfo* record = baby->GetFuzloInfo())
        dressed = record->GetClothing().PutOnNearestEmptySlot(*baby, items, centre);
    // The item was made for its pieces only; left in the world it would be
    // a ghost garment.
    delete toy;
    return dressed;
}

void CreateBaby(bool adopted)
{
    CShlGlobals* shl = g_ShlGlobals;
    if (shl == nullptr)
        return;

    LoadInfo info;
    SafeStringCopy(info.itsBreedName, "Baby", sizeof info.itsBreedName);
    info.itsClassID = GetNewSessionID(3000);
    info.itsGUID.MakeGUID();
    info.itsLoadType = eLoadType_Personality;
    SafeStringCopy(info.itsText, shl->m_pendingAdopterName, sizeof info.itsText);
    info.itsByte = adopted ? 1 : 0;
    // The name names the baby's file: one that cannot becomes a free
    // "Baby N" before any file is touched.
    CopyName(info.itsName, ChooseAdoptedBabyName(shl->m_pendingBabyName, "",
                               [](const std::string& name) { return AdoptedNameTaken(name, -1); }));
    info.itsValue = PickFrom3(1, 2, 3);

    // The choice comes from the profile, so the profile is read here; a
    // failed read is reported where the baby is dressed, after it joined
    // the world.
    CPhotoGeneratorData profile;
    const bool profileRead = profile.LoadProfile("\\baby.dat");
    NewBabyChoice choice;
    if (profileRead)
        choice = s_Chooser != nullptr ? s_Chooser(profile) : DrawNewBabyChoice(profile);
    // CUBBIT_TWINS=1 brings every new baby with a twin, for looking at two
    // babies together (the profile makes twins once in its TwinsFrequency).
    if (const char* twins = std::getenv("CUBBIT_TWINS"); twins != nullptr && std::strcmp(twins, "1") == 0)
        choice.twins = true;

    // The body file travels in the record's creation data, so that an
    // adopted baby keeps it.
    info.itsExtra = choice.bodyIndex;
    auto* baby = new BabySprite;
    InitBabyOrDelete(baby, info, false);
    baby->CreateHeadShot(static_cast<ColorTypes>(cHeadShotColor));

    FuzloInfo& record = *baby->GetFuzloInfo();
    record.m_IsDependent = false;
    record.m_UniqueNumber = static_cast<uint32_t>(plat::HighResolutionCounter());
    record.AdoptOwnerName(shl->m_lastUserName);
    record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, 0);
    record.SetBiorhythmValue(FuzloInfo::c_FatnessBiorhythm, choice.stat2Start);
    record.m_BirthFatness = choice.stat2Start;
    baby->RemLoadFlag(eLoadFlag_DontSave);

    // A profile that is there but cannot be read is damaged, not missing.
    if (!profileRead) {
        plat::FileStatus status;
        RaiseEngineError(plat::StatPath("\\baby.dat", status) ? eErrDataCorruption : eErrFileNotFound, "baby.dat");
    }

    zqvector<ClothingSpec> removed;
    record.GetClothing().RemoveAllClothingFromChrz(*baby, removed);
    for (const std::string& name : ChoiceClothingNames(profile, choice))
        DressBabyFromProfile(name, baby, &profile);
    baby->ForceADiaperOnIfNeeded();

    FuzloInfo::s_AdoptedPetLoadInfo.Append(baby->GetLoadInfo());
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(&record));
    FuzloInfo::SaveAnAdoptedPet(baby->GetLoadInfo(), record, true);
    if (g_SSvGlobals != nullptr)
        g_SSvGlobals->SetNumAdoptedFuzlo();
    if (choice.twins)
        shl->m_secondBabyPending = true;
}

void CheckForAdoptedCubbit()
{
    CShlGlobals* shl = g_ShlGlobals;
    if (shl == nullptr || shl->m_shuttingDown)
        return;
    if (shl->m_inScreenSaver) {
        ScreenSaverVisit(*shl);
        return;
    }
    if (g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode) {
        DirSpyTask::LockAdoptedBabys();
        FuzloInfo::SaveAdoptedPets();
        DirSpyTask::UnlockAdoptedBabys(false);
        return;
    }
    if (AdoptedCount() > cMaxAdopted) {
        SendAwayTooMany();
        return;
    }

    int32_t out = BabiesOutForCheck();
    if (!g_Oberon.GetHere("Nursery")) {
        if (auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite))
            out += cursor->GetNumCubbitInCrib();
    }
    if (out != 0 && out >= AdoptedCount() && !shl->m_secondBabyPending)
        return;
    if (out > cMaxAdopted)
        return;

    for (int32_t i = out; i < AdoptedCount(); ++i) {
        if (FuzloInfo::s_AdoptedPetLoadInfo[i].itsByte != 0)
            continue;
        if (!FoundBabyPledged(*shl, i))
            return;
        TakeIn(*shl, i);
    }
    int32_t broughtOut = 0;
    for (int32_t i = out; i < AdoptedCount(); ++i) {
        BringOutAdopted(i).RemLoadFlag(eLoadFlag_DontSave);
        ++broughtOut;
    }
    if (broughtOut > 0 && !shl->m_secondBabyPending)
        return;
    MakeNewBabies(*shl);
}
