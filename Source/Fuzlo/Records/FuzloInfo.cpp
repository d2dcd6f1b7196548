#include "Records/FuzloInfo.h"

#include "Shell/StandInCalls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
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
#include "Records/VeterinaryHistory.h"
#include "Shell/StandInCalls.h"

namespace {

constexpr int cLoadCaption = 5527; // "Error Loading Adopted Cubbit"
constexpr int cLoadProlog = 5528;  // "Error while trying to load Adopted Cubbit file:  "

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

} // namespace

zqvector_safe<XTSmartPtr<FuzloInfo*>> FuzloInfo::s_AdoptedPetFuzloInfo;
zqvector_unsafe<LoadInfo> FuzloInfo::s_AdoptedPetLoadInfo;
ErrorType FuzloInfo::s_StandInSaveError = eErrNone;
std::vector<std::string> FuzloInfo::s_StandInSaves;
std::vector<size_t> FuzloInfo::s_StandInSaveCallCounts;
std::map<std::string, FuzloInfo::StandInFile, FuzloInfo::FileNameLess> FuzloInfo::s_StandInFiles;
std::map<std::string, int32_t, FuzloInfo::FileNameLess> FuzloInfo::s_StandInV2Kinds;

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
        if (record != nullptr && !record->GetIsDependent())
            SaveAnAdoptedPet(s_AdoptedPetLoadInfo[i], *record, false);
    }
}

bool FuzloInfo::SaveAnAdoptedPet(const LoadInfo& info, FuzloInfo& record, bool)
{
    std::string path;
    if (!MakeAdoptedBabyPath("", info.itsName, path))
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

void FuzloInfo::FixUpVersionIIFuzlo(bool)
{
}

bool FuzloInfo::LoadAnAdoptedPet(const char* path, LoadInfo& info, FuzloInfo& record, int32_t* fileTime,
    bool headerOnly)
{
    // The header is all the stand-in reads; a longer file is not read on.
    std::string bytes;
    if (path == nullptr || !plat::ReadRegularFile(CShlGlobals::MakeFullPath(path), cLoadInfoStreamSize, bytes)) {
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

    const auto said = s_StandInFiles.find(FileNameOf(path));
    const StandInFile kind = said != s_StandInFiles.end() ? said->second : StandInFile::Baby;
    if (kind == StandInFile::Damaged) {
        WarnUnreadable(eErrDataCorruption, path);
        return false;
    }
    info = header;
    if (kind == StandInFile::WithSecondRecord && record.m_SecondRecord == nullptr)
        record.m_SecondRecord = new FuzloInfo;
    if (fileTime != nullptr) {
        plat::FileStatus status;
        *fileTime = plat::StatPath(CShlGlobals::MakeFullPath(path), status)
                        ? static_cast<int32_t>(std::min<int64_t>(status.modified, 0x7FFFFFFF))
                        : 0x7FFFFFFF;
    }
    return true;
}

int32_t FuzloInfo::CheckForValidV2Pet(const char* path)
{
    if (path == nullptr)
        return -1;
    const auto said = s_StandInV2Kinds.find(FileNameOf(path));
    return said != s_StandInV2Kinds.end() ? said->second : eLoadType_Pet;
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
