// The adopted-babies folder: the start-up load of every ".baby" file into
// the two parallel tables, the saves of one baby and of all, and the
// per-save update of the neglect marks. Every write into the folder made
// here at start-up happens inside the folder watcher's lock; the callers of
// the saves hold it while the program runs.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "Baby/BabySprite.h"
#include "Characters/PetSprite.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FindFiles.h"
#include "Foundation/PathUtil.h"
#include "Foundation/SaveFailures.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Paths.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "Records/VeterinaryHistory.h"
#include "Shell/DirSpyTask.h"
#include "Shell/FuzloApp.h"
#include "Speech/VoiceRec.h"
#include "World/Oberon.h"

namespace {

constexpr int cLoadCaption = 5527;   // "Error Loading Adopted Cubbit"
constexpr int cLoadProlog = 5528;    // "Error while trying to load Adopted Cubbit file:  "
constexpr int cImportCaption = 5512; // "Error During Import"
constexpr int cImportProlog = 5554;  // "Error reading Cubbit II file:  "
constexpr int cSaveCaption = 5536;   // "Can't Save Cubbit"
constexpr int cSaveProlog = 5513;    // "Sorry:  "
constexpr int cNoProlog = 5540;      // " "
constexpr const char* cBreedMissingFolder = "\\Fuzlo Missing Breedz";
constexpr int16_t cFirstAdoptedSessionID = 3000;
constexpr int64_t cSecondsPerDay = 86400;

bool InScreenSaver()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_shlMode == eShlModeScreenSaver;
}

// The file name of a path, after its last separator.
const char* FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return name;
}

// The loader's warning naming the file, unless the program runs as the
// screen saver.
void WarnUnreadable(ErrorType code, const char* path)
{
    if (InScreenSaver())
        return;
    // The file as it is on disk (the player data folder), not the program
    // folder's name for it.
    const std::string full = plat::NativePath(CShlGlobals::MakeFullPath(path));
    // A deferred message still needs the error state; the shell clears it
    // when it shows the message.
    if (WarnErr::WarningMessageString(code, full.c_str(), cLoadCaption, cLoadProlog) != -2)
        XApex::ClearError();
}

// A baby file that cannot be read is renamed aside under a free name
// ("<name>.baby.corrupt", ".corrupt.1", ...) before anything can be saved
// under its name, so the player's bytes are never overwritten.
void KeepUnreadableAside(const char* path)
{
    const std::string native = plat::NativePath(CShlGlobals::MakeFullPath(path));
    std::string aside;
    if (plat::KeepFileAside(native, &aside))
        std::fprintf(stderr, "Cubbit: the baby file %s could not be read; it was kept as %s\n", native.c_str(),
            aside.c_str());
    else
        std::fprintf(stderr, "Cubbit: the baby file %s could not be read, nor set aside\n", native.c_str());
}

// The warning for a file whose breed is not installed, with its
// don't-show-again switch; none while the program runs as the screen saver.
// A file of the older format gets the import warning; a current one says
// where it went and how to bring the baby back.
void WarnMissingBreed(const char* path, bool olderFormat, const std::string& moved)
{
    if (InScreenSaver())
        return;
    bool* show = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_warnAboutNoBreed : nullptr;
    const std::string native = plat::NativePath(CShlGlobals::MakeFullPath(path));
    std::fprintf(stderr, "Cubbit: the breed of the baby file %s is not installed; %s%s\n", native.c_str(),
        moved.empty() ? "the file could not be moved and stays where it is" : "it was moved to ", moved.c_str());
    const int answer = olderFormat
        ? WarnErr::WarningMessageWithShutoff(eErrImportBreedMissing, cImportCaption, cImportProlog, show, 0,
              native.c_str(), nullptr, 0)
        : WarnErr::WarningMessageWithShutoff(eErrBreedMissing, cLoadCaption, cNoProlog, show, 0, native.c_str(),
              moved.empty() ? native.c_str() : moved.c_str(), 0);
    if (answer != -2)
        XApex::ClearError();
}

// The later of the file's modification and status-change times, narrowed to
// the 32-bit file time; the largest one when the file cannot be asked.
int32_t FileTimeOf(const char* path)
{
    plat::FileStatus status;
    if (!plat::StatPath(CShlGlobals::MakeFullPath(path), status))
        return 0x7FFFFFFF;
    const int64_t later = std::max(status.modified, status.statusChanged);
    return static_cast<int32_t>(std::clamp<int64_t>(later, 0, 0x7FFFFFFF));
}

uint32_t NewIdentityStamp()
{
    return static_cast<uint32_t>(plat::HighResolutionCounter());
}

int32_t Now()
{
    return static_cast<int32_t>(plat::WallClockSeconds());
}

// Whole days from one calendar time to another, truncated towards zero.
int64_t Days(int32_t from, int32_t to)
{
    return (static_cast<int64_t>(to) - from) / cSecondsPerDay;
}

int AdoptedCount()
{
    return std::min(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), FuzloInfo::s_AdoptedPetFuzloInfo.GetSize());
}

// One neglect rule: a mark at least a whole day after the last time, and a
// whole day since the mark, raise the neglect level by a step while it is
// below the limit (not for a dependent or a carrier) and move the last time
// up to the mark.
void ApplyNeglectRule(FuzloInfo& record, int32_t& lastTime, int32_t mark, int32_t limit, int32_t step, int32_t now)
{
    if (Days(lastTime, mark) <= 0 || Days(mark, now) <= 0 ||
        record.GetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm) >= limit)
        return;
    // The step comes from the file and may be any 32-bit number.
    if (!record.GetIsDependent() && record.m_SecondRecord.Get() == nullptr) {
        const int64_t raised = static_cast<int64_t>(record.GetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm)) + step;
        record.SetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm,
            static_cast<int32_t>(std::clamp<int64_t>(raised, INT32_MIN, INT32_MAX)));
    }
    lastTime = mark;
}

// A new calendar day: the baby ages three days, six once past the juvenile
// age, up to 100.
void AgeOneDay(FuzloInfo& record)
{
    const int32_t age = record.GetAge();
    const int32_t older = age >= 100 ? 100 : age + (age > FuzloInfo::GetJuvenileAge() ? 6 : 3);
    record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, std::min(older, 100));
    record.m_NewDayFlag = true;
    record.m_OutTodayCount = 0;
}

std::string AdoptedFolder()
{
    return std::string("\\") + c_AdoptedBabyFolder;
}

// The adopted-babies folder as it is on disk.
std::string AdoptedFolderOnDisk()
{
    return plat::NativePath(CShlGlobals::MakeFullPath(AdoptedFolder().c_str()));
}

void CreateAdoptedFolder()
{
    plat::CreateFolder(CShlGlobals::MakeFullPath(AdoptedFolder().c_str()));
}

} // namespace

FuzloInfo::SavedFileObserver FuzloInfo::s_SavedFileObserverForTesting = nullptr;

bool FuzloInfo::LoadAnAdoptedPet(const char* path, LoadInfo& info, FuzloInfo& record, int32_t* fileTime,
    bool headerOnly)
{
    std::string bytes;
    const size_t limit = headerOnly ? static_cast<size_t>(cLoadInfoStreamSize) : MaxSavedFileSize();
    if (path == nullptr || !plat::ReadRegularFile(CShlGlobals::MakeFullPath(path), limit, bytes)) {
        WarnUnreadable(eErrFileNotFound, path != nullptr ? path : "");
        return false;
    }
    std::istringstream in(bytes);
    LoadInfo header;
    bool spare = false;
    bool breedMissing = false;
    if (!LoadAPet(in, header, record, headerOnly, spare, breedMissing)) {
        if (breedMissing) {
            std::string moved;
            MoveBadFuzloFile(path, cBreedMissingFolder, &moved);
            WarnMissingBreed(path, header.itsVersion == cLoadInfoOldVersion, moved);
        } else {
            KeepUnreadableAside(path);
            WarnUnreadable(eErrDataCorruption, path);
        }
        return false;
    }
    info = header;
    if (headerOnly)
        return true;
    record.m_NewDayFlag = false;
    if (fileTime != nullptr)
        *fileTime = FileTimeOf(path);
    return true;
}

bool FuzloInfo::MoveBadFuzloFile(const char* file, const char* folder, std::string* moved)
{
    if (file == nullptr || folder == nullptr)
        return false;
    char source[cMaxPath];
    char target[cMaxPath];
    CShlGlobals::MakeFullPath(file, source);
    CShlGlobals::MakeFullPath(folder, target);
    const std::string name = FileNameOf(source);
    if (name.empty())
        return false;
    plat::CreateFolder(target);
    // "<stem><extension>", then "<stem> 2<extension>", ...
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    constexpr int cMaxTries = 1000;
    for (int n = 1; n <= cMaxTries; ++n) {
        const std::string candidate =
            std::string(target) + "\\" + (n == 1 ? name : stem + " " + std::to_string(n) + extension);
        // A path cut to fit a path buffer would name another file.
        if (candidate.size() >= static_cast<size_t>(cMaxPath))
            return false;
        const plat::MoveResult result = plat::MoveFileNoReplace(source, candidate);
        if (result.outcome == plat::MoveOutcome::TargetExists)
            continue;
        if (result.outcome != plat::MoveOutcome::Moved)
            return false;
        if (moved != nullptr)
            *moved = plat::NativePath(candidate);
        return true;
    }
    return false;
}

bool FuzloInfo::AcceptBabyFileName(const char* folder, const char* fileName)
{
    std::string name = fileName != nullptr ? fileName : "";
    const std::string extension = ".baby";
    if (name.size() >= extension.size() &&
        SameTextIgnoringCase(name.substr(name.size() - extension.size()).c_str(), extension.c_str()))
        name.resize(name.size() - extension.size());
    if (IsSafeBabyFileName(name))
        return true;
    static std::set<std::string> told;
    // The name as it is on disk: a backslash in it is no separator.
    const std::string native = plat::NativePath(CShlGlobals::MakeFullPath(folder)) + "/" + fileName;
    if (!told.insert(native).second)
        return false;
    std::fprintf(stderr, "Cubbit: the baby file %s has a name a baby cannot be saved under; it was left as it is\n",
        native.c_str());
    if (!InScreenSaver() && WarnErr::WarningMessageString(eErrBabyFileNameRefused, native.c_str(), cLoadCaption,
            cNoProlog) != -2)
        XApex::ClearError();
    return false;
}

int FuzloInfo::SessionIDtoIndex(int16_t sessionID)
{
    const int count = AdoptedCount();
    for (int i = 0; i < count; ++i) {
        if (s_AdoptedPetLoadInfo[i].itsClassID == sessionID)
            return i;
    }
    return count;
}

const char* FuzloInfo::GetBreedText(int index)
{
    if (index < 0 || index >= s_AdoptedPetLoadInfo.GetSize())
        return "";
    return s_AdoptedPetLoadInfo[index].GetVisualBreedName();
}

void FuzloInfo::FixUpGuids(LoadInfo& info, FuzloInfo* record, int32_t& fileTime, zqvector<int32_t>& fileTimes)
{
    const int count = std::min(AdoptedCount(), fileTimes.GetSize());
    for (int i = 0; i < count; ++i) {
        if (!(s_AdoptedPetLoadInfo[i].itsGUID == info.itsGUID))
            continue;
        if (fileTime < fileTimes[i]) {
            s_AdoptedPetLoadInfo[i].itsGUID.MakeGUID();
            if (FuzloInfo* other = s_AdoptedPetFuzloInfo[i].Get())
                other->m_UniqueNumber = NewIdentityStamp();
        } else {
            info.itsGUID.MakeGUID();
            if (record != nullptr)
                record->m_UniqueNumber = NewIdentityStamp();
        }
        return;
    }
}

void FuzloInfo::LoadAdoptedPets()
{
    const std::string folder = AdoptedFolder();
    FindFiles finder;
    // Names a baby cannot be saved under are listed to be refused aloud.
    finder.SetListBackslashNames(true);
    finder.Find(folder.c_str(), "*.baby", 0);

    // The file time of each entry, parallel to the tables; entries already
    // there count as the latest.
    zqvector<int32_t> fileTimes;
    for (int i = 0; i < AdoptedCount(); ++i)
        fileTimes.Append(0x7FFFFFFF);

    for (int32_t f = 0; f < finder.GetNumFoundFiles(); ++f) {
        char name[cMaxPath];
        finder.GetFoundFileName(f, name);
        if (!AcceptBabyFileName(folder.c_str(), name))
            continue;
        const std::string path = folder + "\\" + name;
        auto record = std::make_unique<FuzloInfo>();
        LoadInfo info;
        int32_t fileTime = 0;
        if (!LoadAnAdoptedPet(path.c_str(), info, *record, &fileTime, false))
            continue;

        const int same = SessionIDtoIndex(info.itsClassID);
        if (same < AdoptedCount() && same < fileTimes.GetSize()) {
            const uint32_t stamp = NewIdentityStamp();
            if (fileTime < fileTimes[same]) {
                s_AdoptedPetLoadInfo[same].itsClassID = -1;
                if (FuzloInfo* other = s_AdoptedPetFuzloInfo[same].Get())
                    other->m_UniqueNumber = stamp;
            } else {
                info.itsClassID = -1;
                record->m_UniqueNumber = stamp;
            }
        }
        FixUpGuids(info, record.get(), fileTime, fileTimes);

        RemoveExtension(name);
        SafeStringCopy(info.itsName, name, sizeof info.itsName);
        FuzloInfo* carrier = record.release();
        s_AdoptedPetLoadInfo.Append(info);
        s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(carrier));
        fileTimes.Append(fileTime);

        if (FuzloInfo* second = carrier->m_SecondRecord.Get()) {
            // The second record is an entry of its own, of its carrier's
            // (already resolved) breed, saved only inside its carrier's file.
            LoadInfo copy = info;
            copy.itsClassID = -1;
            second->m_IsDependent = true;
            FixUpGuids(copy, second, fileTime, fileTimes);
            s_AdoptedPetLoadInfo.Append(copy);
            s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(second));
            fileTimes.Append(fileTime);
        }
    }

    const int32_t now = Now();
    const bool newDay = g_ShlGlobals != nullptr && g_ShlGlobals->m_newDay;
    for (int i = 0; i < AdoptedCount(); ++i) {
        FuzloInfo* record = s_AdoptedPetFuzloInfo[i].Get();
        if (record == nullptr)
            continue;
        if (s_AdoptedPetLoadInfo[i].itsClassID == -1) {
            s_AdoptedPetLoadInfo[i].itsClassID = GetNewSessionID(cFirstAdoptedSessionID);
            if (!record->GetIsDependent() && record->m_V2TransferData == nullptr) {
                DirSpyTask::LockAdoptedBabys();
                SaveAnAdoptedPet(s_AdoptedPetLoadInfo[i], *record, true);
                DirSpyTask::UnlockAdoptedBabys(true);
            }
        }
        ApplyNeglectRule(*record, record->m_LastPlayedTime, record->m_PlayNeglectMark, record->m_PlayNeglectLimit,
            record->m_PlayNeglectStep, now);
        ApplyNeglectRule(*record, record->m_LastFedTime, record->m_FeedNeglectMark, record->m_FeedNeglectLimit,
            record->m_FeedNeglectStep, now);
        record->m_NewDayFlag = false;
        if (newDay)
            AgeOneDay(*record);
    }
    s_AdoptedPetLoadInfo.Compact();
    s_AdoptedPetFuzloInfo.Compact();

    if (VoiceRec::s_Self != nullptr)
        VoiceRec::s_Self->DefinePetNameVocabulary();
}

bool FuzloInfo::SaveAnAdoptedPet(const LoadInfo& info, FuzloInfo& record, bool refresh)
{
    std::string path;
    // A record its breed has not completed would replace the older file
    // with one that lacks the genome and attitudes.
    if (record.m_V2TransferData != nullptr)
        return false;
    if (!MakeAdoptedBabyPath("", info.itsName, path)) {
        NoteSaveFailure(ESaveKind::Baby, info.itsName, AdoptedFolderOnDisk(), "the name cannot name a file");
        return false;
    }

    if (refresh) {
        zqvector<ZuraSprite*> babies;
        BabyMatch().ScreenList(g_Oberon.GetFastList(), babies, false);
        for (int32_t i = babies.GetSize() - 1; i >= 0; --i) {
            auto* baby = dynamic_cast<BabySprite*>(babies[i]);
            if (baby != nullptr && baby->GetLoadInfo().itsClassID == info.itsClassID) {
                baby->SaveFuzloInfo(false);
                break;
            }
        }
    }
    if (record.m_UniqueNumber == 0)
        record.m_UniqueNumber = NewIdentityStamp();
    record.m_SaveTime = Now();
    // A first baby may come before the folder exists.
    CreateAdoptedFolder();

    for (;;) {
        errno = 0;
        if (SaveAPet(path.c_str(), info, record)) {
            if (s_SavedFileObserverForTesting != nullptr)
                s_SavedFileObserverForTesting(path);
            return true;
        }
        const std::string why = errno != 0 ? std::strerror(errno) : "the baby's record is not complete";
        const std::string where = AdoptedFolderOnDisk() + ": " + why;
        // The player hears of failed baby saves once in a run; later ones
        // are noted only (the files on disk stay as they were).
        // Inside a frame no question can be asked: the one path for failed
        // saves tells the player after the frame.
        if (SaveFailureNoted(ESaveKind::Baby) || g_FuzloApp.m_InDrawFrame) {
            NoteSaveFailure(ESaveKind::Baby, info.itsName, AdoptedFolderOnDisk(), why);
            return false;
        }
        // Outside a frame the player may try again.
        const std::string what = std::string("the baby ") + info.itsName;
        const int answer = WarnErr::WarningMessageString2(eErrSaveFailed, what.c_str(), where.c_str(), cSaveCaption,
            cSaveProlog, plat::mb::RetryCancel | plat::mb::IconStop);
        if (answer != -2)
            XApex::ClearError();
        if (answer != plat::kIdRetry) {
            NoteSaveFailure(ESaveKind::Baby, info.itsName, AdoptedFolderOnDisk(), why, answer != -1);
            return false;
        }
    }
}

bool FuzloInfo::UpdatePetsStuff()
{
    if (g_ShlGlobals == nullptr || !g_ShlGlobals->m_started)
        return false;
    zqvector<ZuraSprite*> pets;
    FuzloMatch().ScreenList(g_Oberon.GetFastList(), pets, false);
    for (int32_t i = pets.GetSize() - 1; i >= 0; --i) {
        auto* baby = dynamic_cast<BabySprite*>(pets[i]);
        auto* animal = dynamic_cast<PetSprite*>(pets[i]);
        FuzloInfo* record = baby != nullptr ? baby->GetFuzloInfo() : animal != nullptr ? animal->GetFuzloInfo() : nullptr;
        if (record != nullptr && record->m_VeterinaryHistory != nullptr)
            record->m_VeterinaryHistory->RecordBiorhythms(*record);
        if (baby != nullptr)
            baby->SaveFuzloInfo(false);
        else if (animal != nullptr)
            animal->SaveFuzloInfo(false);
    }
    const int32_t now = Now();
    for (int i = 0; i < s_AdoptedPetFuzloInfo.GetSize(); ++i) {
        FuzloInfo* record = s_AdoptedPetFuzloInfo[i].Get();
        if (record == nullptr)
            continue;
        if (Days(record->m_LastPlayedTime, now) > 0)
            record->m_PlayNeglectMark = now;
        if (Days(record->m_LastFedTime, now) > 0)
            record->m_FeedNeglectMark = now;
    }
    return true;
}

void FuzloInfo::SaveAdoptedPets()
{
    if (!UpdatePetsStuff())
        return;
    CreateAdoptedFolder();
    for (int i = 0; i < AdoptedCount(); ++i) {
        FuzloInfo* record = s_AdoptedPetFuzloInfo[i].Get();
        if (record != nullptr && !record->GetIsDependent())
            SaveAnAdoptedPet(s_AdoptedPetLoadInfo[i], *record, false);
    }
    s_AdoptedPetLoadInfo.Compact();
    s_AdoptedPetFuzloInfo.Compact();
}
