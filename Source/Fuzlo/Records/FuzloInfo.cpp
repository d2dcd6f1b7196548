/*
 * Creates, copies and tears down a baby's record and answers questions about its life stage,
 * pregnancy and running away. Most sub-records belong to unique pointers, but the comments are raw
 * pointers that the record must delete, and the second record is deleted only when the adopted
 * table does not hold it. That check ties each record's destruction to the static table, so the
 * order of steps when the table is emptied matters. The life-stage tests all rest on GetAge.
 */
#include "Records/FuzloInfo.h"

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


// The table owns its records although its elements are smart pointers: DeallocateFuzloInfoArray
// deletes them by hand.
zqvector_safe<XTSmartPtr<FuzloInfo*>> FuzloInfo::s_AdoptedPetFuzloInfo;
zqvector_unsafe<LoadInfo> FuzloInfo::s_AdoptedPetLoadInfo;

FuzloInfoPOD::FuzloInfoPOD()
{
    m_Biorhythms.SetSize(c_NumBiorhythms);
    for (int32_t i = 0; i < c_NumBiorhythms; ++i)
        m_Biorhythms[i].SetVal(i < 3 ? 50 : 0);
    // Set after the loop, so a new record's age follows GetNewbornAge even if that stops being 0.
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
        // The new picture is made before the old one is freed, so the two records never share one.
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
    m_BirthAncestry.reset();
    m_TextInfo.reset();
    m_CommentInfo.reset();
    DeleteComments();
    // Goes through the setter rather than a plain delete, because a second record held by the
    // adopted table must survive.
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
    // Appended before the release: if the list throws while growing, the unique pointer still
    // frees the comment.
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
    // The table can hold null slots while it is being emptied, and a null record would match one
    // of them.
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
    // Linking the same record again must stop here; going on would delete the record the link
    // still points to.
    if (old == record)
        return;
    // The link moves to the new record before the old one is deleted, so it is not left on a
    // destroyed object.
    m_SecondRecord = record;
    if (old != nullptr && old != this && !IsAdoptedRecord(old))
        delete old;
}

// Stricter than IsPregnant, which looks at the genome alone.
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

// The bands include their lower age and exclude the upper one: 0 to 5 is newborn, 6 to 11 infant,
// 12 to 29 juvenile.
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
    // Kept at 1 or more so that equal stage ages cannot divide by zero. With the present ages it
    // is 30 - 12 = 18, so age 21 gives a chance of 9 * 100 / 18 = 50.
    const int32_t span = std::max(GetAdultAge() - GetJuvenileAge(), 1);
    const int32_t chance = static_cast<int32_t>((GetAge() - GetJuvenileAge()) * 100.0 / span);
    // rand2(0, 99) is the draw (generator >> 2) % 100.
    return rand2(0, 99) < chance;
}

bool FuzloInfo::GetIsAdult() const
{
    // Makes its own draw. Between 12 and 29, asking GetIsJuvenile and GetIsAdult one after the
    // other can give two yeses or two noes, so code that needs one answer should ask once and keep
    // it. From 30 on there is no draw and this is true.
    return GetAge() >= GetJuvenileAge() && !GetIsJuvenile();
}

bool FuzloInfo::GetIsReallyAdult() const
{
    return GetAge() >= GetAdultAge();
}

// Involves no draw, so the answer is the same at every call for a given age.
bool FuzloInfo::GetIsAtBreedableAge() const
{
    return GetAge() >= GetAdultAge();
}

bool FuzloInfo::GetIsRunaway()
{
    // A threshold still at its initial 0 is reached by a neglect level of 0, so it must be set
    // before this is asked.
    if (GetBiorhythmValue(c_NeglectBiorhythm) < m_RunawayThreshold)
        return false;
    if (!m_IsDependent && m_SecondRecord.Get() == nullptr)
        return true;
    SetBiorhythmValue(c_NeglectBiorhythm, 0);
    return false;
}

void FuzloInfo::DeallocateFuzloInfoArray()
{
    for (int i = 0; i < s_AdoptedPetFuzloInfo.GetSize(); ++i) {
        FuzloInfo* record = s_AdoptedPetFuzloInfo[i];
        // The slot is emptied before the delete, so the table does not point to a record being
        // destroyed. The destructor searches this table for its second record; one still waiting
        // further on is found there and left for its own turn, not deleted twice.
        s_AdoptedPetFuzloInfo[i] = nullptr;
        delete record;
    }
    // Only after the loop, since the destructors above still search the table.
    s_AdoptedPetFuzloInfo.RemoveAll();
    s_AdoptedPetLoadInfo.RemoveAll();
}
