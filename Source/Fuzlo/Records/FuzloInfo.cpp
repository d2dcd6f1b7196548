#include "Records/FuzloInfo.h"

#include <algorithm>

#include "Records/AdoptedBabyPath.h"

zqvector_safe<XTSmartPtr<FuzloInfo*>> FuzloInfo::s_AdoptedPetFuzloInfo;
zqvector_unsafe<LoadInfo> FuzloInfo::s_AdoptedPetLoadInfo;
std::vector<std::string> FuzloInfo::s_StandInSaves;

FuzloInfo::FuzloInfo() : m_LnzInfo(std::make_unique<LnzInfo>())
{
}

FuzloInfo::~FuzloInfo() = default;

void FuzloInfo::LoadAdoptedPets()
{
}

void FuzloInfo::SaveAdoptedPets()
{
    const int count = std::min(s_AdoptedPetLoadInfo.GetSize(), s_AdoptedPetFuzloInfo.GetSize());
    for (int i = 0; i < count; ++i) {
        FuzloInfo* record = s_AdoptedPetFuzloInfo[i];
        if (record != nullptr && !record->GetIsDependent())
            SaveAnAdoptedPet(s_AdoptedPetLoadInfo[i], *record, true);
    }
}

bool FuzloInfo::SaveAnAdoptedPet(const LoadInfo& info, FuzloInfo&, bool)
{
    std::string path;
    if (!MakeAdoptedBabyPath("", info.itsName, path))
        return false;
    s_StandInSaves.push_back(path);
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
