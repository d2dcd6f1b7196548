#include "Records/FuzloInfo.h"

#include "Shell/StandInCalls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XTimestamp.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Folders.h"
#include "Graphics/XDib.h"
#include "Heredity/Genome.h"
#include "Platform/System/Clock.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/AncestryInfo.h"
#include "Records/OlderBabyFile.h"
#include "Records/VeterinaryHistory.h"
#include "Shell/StandInCalls.h"

namespace {

constexpr int cLoadCaption = 5527; // "Error Loading Adopted Cubbit"
constexpr int cLoadProlog = 5528;  // "Error while trying to load Adopted Cubbit file:  "
constexpr int cImportCaption = 5512; // "Error During Import"
constexpr int cImportProlog = 5554;  // "Error reading Cubbit II file:  "
constexpr const char* cBreedMissingFolder = "\\Fuzlo Missing Breedz";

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
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_shlMode == eShlModeScreenSaver)
        return;
    const char* full = CShlGlobals::MakeFullPath(path);
    // A deferred message still needs the error state; the shell clears it
    // when it shows the message.
    if (WarnErr::WarningMessageString(code, full, cLoadCaption, cLoadProlog) != -2)
        XApex::ClearError();
}

// The import warning for an older file whose breed is not installed, with
// its don't-show-again switch; none while the program runs as the screen
// saver.
void WarnMissingBreed(const char* path)
{
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_shlMode == eShlModeScreenSaver)
        return;
    bool* show = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_warnAboutNoBreed : nullptr;
    const int answer = WarnErr::WarningMessageWithShutoff(eErrImportBreedMissing, cImportCaption, cImportProlog, show,
        0, CShlGlobals::MakeFullPath(path), nullptr, 0);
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

} // namespace

zqvector_safe<XTSmartPtr<FuzloInfo*>> FuzloInfo::s_AdoptedPetFuzloInfo;
zqvector_unsafe<LoadInfo> FuzloInfo::s_AdoptedPetLoadInfo;
ErrorType FuzloInfo::s_StandInSaveError = eErrNone;
std::vector<std::string> FuzloInfo::s_StandInSaves;
std::vector<size_t> FuzloInfo::s_StandInSaveCallCounts;
std::map<std::string, FuzloInfo::StandInFile, FuzloInfo::FileNameLess> FuzloInfo::s_StandInFiles;

bool FuzloInfo::FileNameLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

FuzloInfoPOD::FuzloInfoPOD()
{
    m_Biorhythms.SetSize(c_NumBiorhythms);
    for (int32_t i = 0; i < c_NumBiorhythms; ++i)
        m_Biorhythms[i].SetVal(i < 3 ? 50 : 0);
    m_Biorhythms[c_AgeBiorhythm].SetVal(FuzloInfo::GetNewbornAge());
    m_SavedColors.m_Valid = false;
    m_SavedColors.m_Imported = false;
}

FuzloInfoPOD::~FuzloInfoPOD() = default;

FuzloInfoPODandThumb::FuzloInfoPODandThumb() = default;

FuzloInfoPODandThumb::FuzloInfoPODandThumb(const FuzloInfoPODandThumb& source)
    : FuzloInfoPOD(source),
      m_Thumbnail(source.m_Thumbnail != nullptr ? std::make_unique<XDib>(*source.m_Thumbnail) : nullptr)
{
}

FuzloInfoPODandThumb& FuzloInfoPODandThumb::operator=(const FuzloInfoPODandThumb& source)
{
    if (this != &source) {
        FuzloInfoPOD::operator=(source);
        m_Thumbnail = source.m_Thumbnail != nullptr ? std::make_unique<XDib>(*source.m_Thumbnail) : nullptr;
    }
    return *this;
}

FuzloInfoPODandThumb::~FuzloInfoPODandThumb() = default;

plat::BitmapHandle FuzloInfoPODandThumb::GetThumbnailBitmap() const
{
    return m_Thumbnail != nullptr ? m_Thumbnail->GetBitmap() : nullptr;
}

FuzloInfo::FuzloInfo()
    : m_VeterinaryHistory(std::make_unique<VeterinaryHistory>()),
      m_AssociationMatrix(std::make_unique<AssociationMatrix>()),
      m_SpriteAttitudes(std::make_unique<SpriteDescriptor>()), m_GoalAttitudes(std::make_unique<GoalDescriptor>()),
      m_DiaperTime(static_cast<int32_t>(XTimestamp()))
{
}

FuzloInfo::~FuzloInfo()
{
    m_VeterinaryHistory.reset();
    m_AssociationMatrix.reset();
    m_SpriteAttitudes.reset();
    m_GoalAttitudes.reset();
    m_Genome.reset();
    m_PendingGenome.reset();
    m_PendingAncestry.reset();
    m_PendingFigure.reset();
    m_TextInfo.reset();
    m_CommentInfo.reset();
    DeleteComments();
    SetDependentRecord(nullptr);
    m_V2TransferData.reset();
}

void FuzloInfo::AdoptOwnerName(const char* name)
{
    if (m_TextInfo == nullptr)
        m_TextInfo = std::make_unique<TextInfo>();
    m_TextInfo->AdoptText(name, -1);
}

void FuzloInfo::AppendComment(std::unique_ptr<CommentInfo> comment)
{
    m_Comments.Append(comment.get());
    comment.release();
}

void FuzloInfo::DeleteComments()
{
    for (int32_t i = 0; i < m_Comments.GetSize(); ++i) {
        delete m_Comments[i];
        m_Comments[i] = nullptr;
    }
    m_Comments.RemoveAll();
}

bool FuzloInfo::IsAdoptedRecord(const FuzloInfo* record)
{
    if (record == nullptr)
        return false;
    for (int32_t i = 0; i < s_AdoptedPetFuzloInfo.GetSize(); ++i) {
        if (s_AdoptedPetFuzloInfo[i].Get() == record)
            return true;
    }
    return false;
}

void FuzloInfo::SetDependentRecord(FuzloInfo* record)
{
    FuzloInfo* old = m_SecondRecord.Get();
    if (old == record)
        return;
    m_SecondRecord = record;
    if (old != nullptr && old != this && !IsAdoptedRecord(old))
        delete old;
}

bool FuzloInfo::HasPendingOffspring() const
{
    return m_PendingGenome != nullptr && m_PendingAncestry != nullptr && m_PendingFigure != nullptr;
}

void FuzloInfo::ClearPendingOffspring()
{
    m_PendingGenome.reset();
    m_PendingAncestry.reset();
    m_PendingFigure.reset();
    m_OffspringFemale = false;
    m_ConceptionTime = 0;
}

void FuzloInfo::UpdatePetsStuff()
{
    RecordStandInCall("FuzloInfo::UpdatePetsStuff");
}

bool FuzloInfo::GetIsNewborn() const
{
    const int32_t age = GetAge();
    return age >= GetNewbornAge() && age < GetInfantAge();
}

bool FuzloInfo::GetIsInfant() const
{
    const int32_t age = GetAge();
    return age >= GetInfantAge() && age < GetJuvenileAge();
}

bool FuzloInfo::GetIsReallyJuvenile() const
{
    const int32_t age = GetAge();
    return age >= GetJuvenileAge() && age < GetAdultAge();
}

bool FuzloInfo::GetIsJuvenile() const
{
    if (!GetIsReallyJuvenile())
        return false;
    const int32_t span = std::max(GetAdultAge() - GetJuvenileAge(), 1);
    const int32_t chance = static_cast<int32_t>((GetAge() - GetJuvenileAge()) * 100.0 / span);
    // rand2(0, 99) is the draw (generator >> 2) % 100.
    return rand2(0, 99) < chance;
}

bool FuzloInfo::GetIsAdult() const
{
    return GetAge() >= GetJuvenileAge() && !GetIsJuvenile();
}

bool FuzloInfo::GetIsReallyAdult() const
{
    return GetAge() >= GetAdultAge();
}

bool FuzloInfo::GetIsAtBreedableAge() const
{
    return GetAge() >= GetAdultAge();
}

bool FuzloInfo::GetIsRunaway()
{
    if (GetBiorhythmValue(c_NeglectBiorhythm) < m_RunawayThreshold)
        return false;
    if (!m_IsDependent && m_SecondRecord.Get() == nullptr)
        return true;
    SetBiorhythmValue(c_NeglectBiorhythm, 0);
    return false;
}

void FuzloInfo::LoadAdoptedPets()
{
}

void FuzloInfo::SaveAdoptedPets()
{
    RecordStandInCall("FuzloInfo::SaveAdoptedPets");
    const int count = std::min(s_AdoptedPetLoadInfo.GetSize(), s_AdoptedPetFuzloInfo.GetSize());
    for (int i = 0; i < count; ++i) {
        FuzloInfo* record = s_AdoptedPetFuzloInfo[i];
        // A baby still in its older form keeps its older file.
        if (record != nullptr && !record->GetIsDependent() && record->m_V2TransferData == nullptr)
            SaveAnAdoptedPet(s_AdoptedPetLoadInfo[i], *record, false);
    }
}

bool FuzloInfo::SaveAnAdoptedPet(const LoadInfo& info, FuzloInfo& record, bool)
{
    std::string path;
    // A record its breed has not completed would replace the older file
    // with one that lacks the genome and attitudes.
    if (record.m_V2TransferData != nullptr || !MakeAdoptedBabyPath("", info.itsName, path))
        return false;
    if (s_StandInSaveError != eErrNone)
        RaiseEngineError(s_StandInSaveError, info.itsName);
    record.m_SaveTime = static_cast<int32_t>(XTimestamp());
    s_StandInSaves.push_back(path);
    s_StandInSaveCallCounts.push_back(StandInCallLog().size());
    return true;
}

void FuzloInfo::DeallocateFuzloInfoArray()
{
    for (int i = 0; i < s_AdoptedPetFuzloInfo.GetSize(); ++i) {
        FuzloInfo* record = s_AdoptedPetFuzloInfo[i];
        s_AdoptedPetFuzloInfo[i] = nullptr;
        delete record;
    }
    s_AdoptedPetFuzloInfo.RemoveAll();
    s_AdoptedPetLoadInfo.RemoveAll();
}

bool FuzloInfo::LoadAnAdoptedPet(const char* path, LoadInfo& info, FuzloInfo& record, int32_t* fileTime,
    bool headerOnly)
{
    // A current file is read no further than its header; an older one whole.
    std::string bytes;
    const size_t limit = headerOnly ? static_cast<size_t>(cLoadInfoStreamSize) : OlderBabyFile::MaxFileSize();
    if (path == nullptr || !plat::ReadRegularFile(CShlGlobals::MakeFullPath(path), limit, bytes)) {
        WarnUnreadable(eErrFileNotFound, path != nullptr ? path : "");
        return false;
    }
    std::istringstream in(bytes);
    LoadInfo header;
    header.StreamIn(in);
    const bool known = header.itsVersion == cLoadInfoVersion || header.itsVersion == cLoadInfoOldVersion;
    if (!in || !known) {
        WarnUnreadable(eErrDataCorruption, path);
        return false;
    }
    if (headerOnly) {
        info = header;
        return true;
    }

    if (header.itsVersion == cLoadInfoOldVersion) {
        bool breedMissing = false;
        if (!OlderBabyFile::LoadOlderFile(bytes, header, record, breedMissing)) {
            if (breedMissing) {
                MoveBadFuzloFile(path, cBreedMissingFolder);
                WarnMissingBreed(path);
            } else {
                WarnUnreadable(eErrDataCorruption, path);
            }
            return false;
        }
    } else {
        const auto said = s_StandInFiles.find(FileNameOf(path));
        const StandInFile kind = said != s_StandInFiles.end() ? said->second : StandInFile::Baby;
        if (kind == StandInFile::Damaged) {
            WarnUnreadable(eErrDataCorruption, path);
            return false;
        }
        if (kind == StandInFile::WithSecondRecord && record.m_SecondRecord == nullptr)
            record.m_SecondRecord = new FuzloInfo;
    }
    info = header;
    record.m_NewDayFlag = false;
    if (fileTime != nullptr)
        *fileTime = FileTimeOf(path);
    return true;
}

void FuzloInfo::MoveBadFuzloFile(const char* file, const char* folder)
{
    if (file == nullptr || folder == nullptr)
        return;
    char source[cMaxPath];
    char target[cMaxPath];
    CShlGlobals::MakeFullPath(file, source);
    CShlGlobals::MakeFullPath(folder, target);
    const char* name = FileNameOf(source);
    // A path cut to fit the buffer would name another file.
    if (*name == '\0' || std::strlen(target) + 1 + std::strlen(name) >= sizeof target)
        return;
    plat::CreateFolder(target);
    std::strcat(target, "\\");
    std::strcat(target, name);
    plat::MoveFileTo(source, target);
}
