// Clothing item records and references.

#include "Figure/ClothingInfo.h"

#include <cstring>

const char* const ClothingInfo::s_ClothType[c_NumClothSlots] = {nullptr, "Diaper", "Coveralls", "Jumper",
    "Onesie", "Pants", "Shirt", "Socks", "Hat", "Hat2", "NoseThing", "NoseThing2", "Glasses", "EarringL",
    "EarringR", "EarringL2", "EarringR2", "Tail", "Bubble1", "Bubble2", "Bubble3"};

void ClothingSpec::Clear()
{
    m_Type = 0;
    std::memset(m_DLLName, 0, sizeof m_DLLName);
    std::memset(m_LnzFileName, 0, sizeof m_LnzFileName);
}

std::string ClothingSpec::GetDLLFileName() const { return std::string(m_DLLName, strnlen(m_DLLName, sizeof m_DLLName)); }
std::string ClothingSpec::GetLNZFileName() const
{
    return std::string(m_LnzFileName, strnlen(m_LnzFileName, sizeof m_LnzFileName));
}
void ClothingSpec::SetDLLFileName(const char*) {}
void ClothingSpec::SetLNZFileName(const char*) {}
ClothingSpec& ClothingSpec::SetSpec(const ClothingSpec& other)
{
    std::memcpy(static_cast<void*>(this), &other, sizeof(ClothingSpec));
    return *this;
}
void ClothingSpec::ToBytes(unsigned char*) const {}
void ClothingSpec::FromBytes(const unsigned char*) {}
bool ClothingSpec::SameBytes(const ClothingSpec&) const { return false; }

int32_t ClothingInfo::GetType(const char*) { return eClothType_Unknown; }
const char* ClothingInfo::GetTypeName(int32_t slot) { return slot >= 0 && slot < c_NumClothSlots ? s_ClothType[slot] : nullptr; }
unsigned int ClothingInfo::GetSpeciesSeed(ESpecies) { return 3; }
XLibraryListSmall* ClothingInfo::OpenToyDLL(const char*) { return nullptr; }
bool ClothingInfo::InitFromFile(zqvector<ClothingInfo*>& list, const char*, const char*, int32_t, ESpecies,
    const XLibraryList*)
{
    return list.GetSize() > 0;
}
ClothingInfo* ClothingInfo::InitFromFile(const char*, const char*, int32_t, ESpecies, const XLibraryList*)
{
    return nullptr;
}

ClothingInfo::ClothingInfo() : m_WornOn(nullptr), m_FirstTexture(-1) {}
ClothingInfo::ClothingInfo(const ClothingInfo& other)
    : ClothingSpec(other), m_WornOn(other.m_WornOn), m_FirstTexture(other.m_FirstTexture), m_Textures(other.m_Textures)
{
}
ClothingInfo& ClothingInfo::operator=(const ClothingInfo& other)
{
    SetSpec(other);
    m_WornOn = other.m_WornOn;
    m_FirstTexture = other.m_FirstTexture;
    m_Textures = other.m_Textures;
    return *this;
}
ClothingInfo::~ClothingInfo() = default;
void ClothingInfo::ClearBeingWorn()
{
    m_WornOn = nullptr;
    m_FirstTexture = -1;
}
bool ClothingInfo::Parse(LinezCache&, const XLibraryList*) { return false; }
void ClothingInfo::Clear()
{
    ClothingSpec::Clear();
    ClearBeingWorn();
    m_Textures.RemoveAll();
}
bool ClothingInfo::InitFromLnz(const char*, ESpecies, int32_t& slot)
{
    slot = 0;
    return false;
}
bool ClothingInfo::PutOn(XOrbel*) { return false; }
void ClothingInfo::TakeOff() {}
int32_t ClothingInfo::CalcTextureIndex(int32_t) const { return -1; }
int32_t ClothingInfo::CalcColorArea(int32_t, const Linez&) { return -1; }
bool ClothingInfo::ParseHead(LinezCache&, const XLibraryList*) { return false; }

FlatClothingInfo::FlatClothingInfo() : m_GivenGroupCount(-1) {}
bool FlatClothingInfo::Parse(LinezCache&, const XLibraryList*) { return false; }
bool FlatClothingInfo::DoPutOn() { return false; }
void FlatClothingInfo::DoTakeOff() {}
int32_t FlatClothingInfo::DoGetBaseBall() const { return 0; }
bool FlatClothingInfo::HasThisBall(int32_t) const { return false; }

AddClothingInfo::AddClothingInfo()
    : m_FirstAddedBall(-1), m_AddedBallCount(-1), m_FirstAddedLine(-1), m_AddedLineCount(-1)
{
}
void AddClothingInfo::ClearBeingWorn()
{
    ClothingInfo::ClearBeingWorn();
    m_FirstAddedBall = m_AddedBallCount = m_FirstAddedLine = m_AddedLineCount = -1;
}
bool AddClothingInfo::Parse(LinezCache&, const XLibraryList*) { return false; }
bool AddClothingInfo::DoPutOn() { return false; }
void AddClothingInfo::DoTakeOff() {}
int32_t AddClothingInfo::DoGetBaseBall() const { return 0; }
bool AddClothingInfo::HasThisBall(int32_t) const { return false; }
