// The rescans a watcher's report runs on the main thread.
#include "Shell/DirSpyRescan.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FindFiles.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Objects/SessionID.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/System/Clock.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"
#include "Speech/VoiceRec.h"
#include "World/Sprite_Adpt.h"

namespace {

bool IsToy(const LoadInfo& info)
{
    return info.itsClassID < cFirstClothingClassID;
}

bool IsClothing(const LoadInfo& info)
{
    return info.itsClassID >= cFirstClothingClassID;
}

bool AnyRecord(const LoadInfo&)
{
    return true;
}

// ---- the adopted-babies rescan ----

constexpr const char* cInvalidOldFolder = "\\Invalid Fuzlo II Fuzlo";
constexpr const char* cMissingBreedFolder = "\\Fuzlo Missing Breedz";
constexpr int16_t cFirstBabySessionID = 3000;

// The import warnings the window procedure shows (its second parameter).
constexpr intptr_t cWarnBabiesChanged = 1;
constexpr intptr_t cWarnDamagedFiles = 2;
constexpr intptr_t cWarnMissingBreed = 3;

// A baby file of the folder whose header was read: the header, named after
// the file, and the file's own name (the header's name field may have cut
// a long one).
struct FoundBaby {
    LoadInfo header;
    std::string fileName;
};

std::string FolderFile(const char* folder, const std::string& fileName)
{
    return std::string(folder) + "\\" + fileName;
}

// Reads the headers of the folder's baby files; moves older files that fail
// their check out of the folder, setting the warning each needs.
std::vector<FoundBaby> ReadBabyHeaders(const char* folder)
{
    std::vector<FoundBaby> found;
    FindFiles finder;
    // Names a baby cannot be saved under are listed to be refused aloud.
    finder.SetListBackslashNames(true);
    finder.Find(folder, "*.baby", 0);
    for (int32_t i = 0; i < finder.GetNumFoundFiles(); ++i) {
        char name[cMaxPath];
        finder.GetFoundFileName(i, name);
        if (!FuzloInfo::AcceptBabyFileName(folder, name))
            continue;
        const std::string path = FolderFile(folder, name);
        // Only plain files are opened: a FIFO, a device, a socket or a
        // folder named like a baby file is passed over untouched.
        plat::FileStatus status;
        if (!plat::StatPath(CShlGlobals::MakeFullPath(path.c_str()), status) || !status.isRegular)
            continue;
        FoundBaby baby;
        FuzloInfo unused;
        if (!FuzloInfo::LoadAnAdoptedPet(path.c_str(), baby.header, unused, nullptr, true))
            continue;
        if (baby.header.itsVersion == cLoadInfoOldVersion) {
            const int32_t kind = FuzloInfo::CheckForValidV2Pet(path.c_str());
            if (kind == -1 || kind == 7) {
                if (g_DlgGlobals != nullptr)
                    (kind == -1 ? g_DlgGlobals->m_pendingDamagedFiles : g_DlgGlobals->m_pendingMissingBreed) = true;
                FuzloInfo::MoveBadFuzloFile(path.c_str(), kind == -1 ? cInvalidOldFolder : cMissingBreedFolder);
                continue;
            }
        }
        baby.fileName = name;
        RemoveExtension(name);
        SafeStringCopy(baby.header.itsName, name, sizeof baby.header.itsName);
        found.push_back(std::move(baby));
    }
    return found;
}

int32_t RescanAdoptedCount()
{
    return std::min(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), FuzloInfo::s_AdoptedPetFuzloInfo.GetSize());
}

bool RescanNameTaken(const std::string& name)
{
    for (int32_t k = 0; k < RescanAdoptedCount(); ++k) {
        if (SameTextIgnoringCase(FuzloInfo::s_AdoptedPetLoadInfo[k].itsName, name))
            return true;
    }
    return false;
}

// The name followed by the first number from 2 that names no file of the
// folder and no adopted baby. The name is shortened where the number would
// make a file name too long.
std::string NumberedName(const char* folder, const std::string& name)
{
    for (int n = 2;; ++n) {
        const std::string number = std::to_string(n);
        const size_t room = cMaxBabyFileNameLength - number.size();
        const std::string candidate = name.substr(0, room) + number;
        plat::FileStatus status;
        const bool fileExists =
            plat::StatPath(CShlGlobals::MakeFullPath(FolderFile(folder, candidate + ".baby").c_str()), status);
        if (!fileExists && !RescanNameTaken(candidate))
            return candidate;
    }
}

void Append(const LoadInfo& header, FuzloInfo* record)
{
    FuzloInfo::s_AdoptedPetLoadInfo.Append(header);
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
}

// Loads a whole baby file into a new record; null after the loader's
// warning when it cannot.
FuzloInfo* LoadWhole(const char* folder, const FoundBaby& baby, LoadInfo& header)
{
    auto* record = new FuzloInfo;
    if (FuzloInfo::LoadAnAdoptedPet(FolderFile(folder, baby.fileName).c_str(), header, *record, nullptr, false))
        return record;
    delete record;
    return nullptr;
}

// Posts an import warning to the main window while it is in front; the
// pending flag otherwise waits for the next activation.
void PostWarningIfInFront(bool pending, intptr_t which)
{
    plat::WindowHandle main = g_ShlGlobals != nullptr ? g_ShlGlobals->mHwndCurrent : nullptr;
    if (pending && main != nullptr && plat::ForegroundWindow() == main)
        plat::PostWindowMessage(main, WM_USER_IMPORTWARNING, c_FuzloMsgTag, which);
}

} // namespace

CatalogueRescan ToyRescan()
{
    return {DownloadInfo::s_DownloadedVoda, "*.toy", eLoadType_Voda, IsToy};
}

CatalogueRescan ClothesRescan()
{
    return {DownloadInfo::s_DownloadedVoda, "*.clo", eLoadType_Voda, IsClothing};
}

CatalogueRescan ZedUzozadRescan()
{
    return {DownloadInfo::s_DownloadedZedUzozad, "*.chest", eLoadType_ZedUzozad, AnyRecord};
}

CatalogueRescan AreaRescan()
{
    return {DownloadInfo::s_DownloadedArea, "*.env", eLoadType_Area, AnyRecord};
}

void RescanCatalogue(const char* folder, const CatalogueRescan& rescan)
{
    DownloadInfo& catalogue = rescan.catalogue;
    FindFiles finder;
    finder.Find(folder, rescan.pattern, 0);
    const int32_t known = catalogue.GetSize();
    for (int32_t i = 0; i < known; ++i)
        catalogue[i].itsFlags &= ~cLoadInfoFlag_ScanMark;

    for (int32_t f = 0; f < finder.GetNumFoundFiles(); ++f) {
        char name[cMaxPath];
        finder.GetFoundFileName(f, name);
        char path[cLoadInfoPathSize];
        if (!DownloadInfo::MakeModulePath(folder, name, path))
            continue;
        bool catalogued = false;
        for (int32_t i = 0; i < known; ++i) {
            if (SameTextIgnoringCase(catalogue[i].itsDLLName, path)) {
                catalogue[i].itsFlags |= cLoadInfoFlag_ScanMark;
                catalogued = true;
            }
        }
        if (!catalogued)
            XDownload::GetLoadInfoFromDLL(catalogue, rescan.type, path);
    }

    // Records appended above lie behind the first `known` and stay.
    for (int32_t i = known - 1; i >= 0; --i) {
        if ((catalogue[i].itsFlags & cLoadInfoFlag_ScanMark) != 0)
            catalogue[i].itsFlags &= ~cLoadInfoFlag_ScanMark;
        else if (rescan.removable(catalogue[i]))
            catalogue.RemoveAt(i);
    }
    catalogue.Compact();
    DownloadInfo::SortAndCheckLists();
}

bool RescanAdoptedBabies(const char* folder, bool skipWarning)
{
    const std::vector<FoundBaby> found = ReadBabyHeaders(folder);

    int32_t dependents = 0;
    for (int32_t k = 0; k < RescanAdoptedCount(); ++k) {
        const FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[k];
        if (record != nullptr && record->GetIsDependent())
            ++dependents;
    }
    const int32_t before = RescanAdoptedCount();
    int32_t failures = 0;
    bool changed = false;

    for (const FoundBaby& baby : found) {
        const LoadInfo& f = baby.header;
        int32_t sameName = -1;
        int32_t stop = -1;
        for (int32_t k = 0; k < RescanAdoptedCount(); ++k) {
            const LoadInfo& known = FuzloInfo::s_AdoptedPetLoadInfo[k];
            if (SameTextIgnoringCase(f.itsName, known.itsName))
                sameName = k;
            if (f.itsClassID == known.itsClassID || f.itsGUID == known.itsGUID) {
                stop = k;
                break;
            }
        }
        if (stop != -1 && sameName == stop)
            continue; // a baby already known

        LoadInfo header;
        FuzloInfo* record = LoadWhole(folder, baby, header);
        if (record == nullptr) {
            ++failures;
            continue;
        }
        SafeStringCopy(header.itsName, f.itsName, sizeof header.itsName);
        if (stop != -1) {
            // A baby known under another name: a copy, which becomes a
            // baby of its own.
            header.itsGUID.MakeGUID();
            header.itsClassID = GetNewSessionID(cFirstBabySessionID);
            record->m_UniqueNumber = static_cast<uint32_t>(plat::HighResolutionCounter());
            Append(header, record);
        } else {
            if (sameName != -1) {
                const std::string numbered = NumberedName(folder, f.itsName);
                SafeStringCopy(header.itsName, numbered.c_str(), sizeof header.itsName);
            }
            Append(header, record);
            if (FuzloInfo* second = record->m_SecondRecord) {
                // The second record shares its carrier's identity; it gets
                // its own.
                second->m_IsDependent = true;
                LoadInfo secondHeader = header;
                secondHeader.itsClassID = GetNewSessionID(cFirstBabySessionID);
                secondHeader.itsGUID.MakeGUID();
                Append(secondHeader, second);
            }
        }
        changed = true;
    }

    const int32_t now = RescanAdoptedCount();
    if (before != now || static_cast<int32_t>(found.size()) - failures != now - dependents)
        changed = true;
    if (changed && !skipWarning && g_DlgGlobals != nullptr)
        g_DlgGlobals->m_pendingBabiesChanged = true;

    if (changed) {
        CDxSound::dsprintf("UpdateAdoptedBabys:  saving all fuzlo, numPetsChanged = %s.", "T");
        FuzloInfo::SaveAdoptedPets();
        PostWarningIfInFront(g_DlgGlobals != nullptr && g_DlgGlobals->m_pendingBabiesChanged, cWarnBabiesChanged);
        if (VoiceRec::s_Self != nullptr)
            VoiceRec::s_Self->DefinePetNameVocabulary();
    } else {
        CDxSound::dsprintf("UpdateAdoptedBabys:  nothing saved because nothing changed");
    }
    if (g_DlgGlobals != nullptr) {
        PostWarningIfInFront(g_DlgGlobals->m_pendingDamagedFiles, cWarnDamagedFiles);
        PostWarningIfInFront(g_DlgGlobals->m_pendingMissingBreed, cWarnMissingBreed);
    }
    return changed;
}

// ---- the watcher's members ----

void DirSpyTask::UpdateAdoptedBabys(const char* folder)
{
    if (m_bSkipNextRescan.exchange(false)) {
        CDxSound::dsprintf("DirSpyTask::UpdateAdoptedBabys processing skipped");
        return;
    }
    RescanAdoptedBabies(folder, m_bSkipWarning.load());
    m_bSkipWarning = false;
}

void DirSpyTask::UpdateDownloadedToys(const char* folder, bool clothes)
{
    RescanCatalogue(folder, clothes ? ClothesRescan() : ToyRescan());
}

void DirSpyTask::UpdateDownloadedZedUzozad(const char* folder)
{
    RescanCatalogue(folder, ZedUzozadRescan());
}

void DirSpyTask::UpdateDownloadedAreas(const char* folder)
{
    RescanCatalogue(folder, AreaRescan());
}

void DirSpyTask::UpdateDownloadedPersonalities(const char*, ELoadType)
{
    // The adoption centre's breed pictures follow the catalogue.
    if (g_Adpt != nullptr)
        g_Adpt->LoadFuzloBMPs();
}
