#include "Records/FuzloInfo.h"

zqvector_safe<XTSmartPtr<FuzloInfo*>> FuzloInfo::s_AdoptedPetFuzloInfo;
zqvector_unsafe<LoadInfo> FuzloInfo::s_AdoptedPetLoadInfo;

FuzloInfo::FuzloInfo() : m_LnzInfo(std::make_unique<LnzInfo>())
{
}

FuzloInfo::~FuzloInfo() = default;

void FuzloInfo::LoadAdoptedPets()
{
}

void FuzloInfo::SaveAdoptedPets()
{
}

void FuzloInfo::FixUpVersionIIFuzlo(bool)
{
}
