#pragma once
// The new-baby generator profile: weights for the sixteen baby body files,
// fatness weights, the twins frequency, a clothing set for boys and one for
// girls, the table from clothing names to item files, and lists of poses,
// backgrounds and facial expressions, read from a profile file ("baby.dat")
// and checked whole. The new-baby creation reads the fields directly.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PrivateProfile;

class CPhotoMixAndMatch {
public:
    int32_t m_Number = 0;
    std::vector<std::string> m_Names;
};

class CPhotoClothingSet {
public:
    // The mix-and-match groups, in the order the sets hold them.
    enum Group { eSocks = 0, eHats, eOveralls, eSweaters, ePants, eGroupCount };

    // Reads NoOutfit, FullOutfit, MixAndMatchOutfit, FullOutfits and the five
    // mix-and-match groups of `section`; false at the first missing key,
    // missing token or value without tokens.
    bool ReadSection(PrivateProfile& profile, const char* section);

    int32_t m_NoOutfit = 0;
    int32_t m_FullOutfit = 0;
    int32_t m_MixAndMatchOutfit = 0;
    std::vector<std::vector<std::string>> m_FullOutfits;
    CPhotoMixAndMatch m_Groups[eGroupCount];
};

class CPhotoPose {
public:
    std::string m_Name;
    int32_t m_Values[8] = {};
};

class CPhotoBackground {
public:
    std::string m_Name;
};

class CPhotoFacialExpression {
public:
    std::string m_Texts[4];
};

class CPhotoGeneratorData {
public:
    static constexpr int c_BodyFileCount = 16;
    static constexpr int32_t c_DefaultTwinsFrequency = 500;
    // The most entries one list of poses, backgrounds or facial expressions
    // may declare; a larger count fails the load.
    static constexpr int32_t c_MaxEntries = 100000;

    CPhotoGeneratorData() = default;
    virtual ~CPhotoGeneratorData();
    CPhotoGeneratorData(const CPhotoGeneratorData&) = delete;
    CPhotoGeneratorData& operator=(const CPhotoGeneratorData&) = delete;

    // Reads and checks the whole file; false at the first problem, the
    // profile then holding what was read before it. The file is never
    // written.
    bool LoadProfile(const char* fileName);

    // The boy set for body indices whose bit 1 is clear, else the girl set;
    // null before a load made them.
    const CPhotoClothingSet* GetClothingSet(int bodyIndex) const;
    // The item file of a clothing name (first entry whose name matches byte
    // for byte); null for an empty or unknown name.
    const std::string* FindClothingFile(const std::string& name) const;

    int32_t m_BodyWeights[c_BodyFileCount] = {};
    int32_t m_FatnessWeights[3] = {};
    int32_t m_TwinsFrequency = c_DefaultTwinsFrequency;
    CPhotoClothingSet* m_BoyClothing = nullptr;   // owned
    CPhotoClothingSet* m_GirlClothing = nullptr;  // owned
    // Slots of the three entry lists; an empty slot is null. Owned.
    std::vector<CPhotoPose*> m_Poses;
    std::vector<CPhotoBackground*> m_Backgrounds;
    std::vector<CPhotoFacialExpression*> m_FacialExpressions;
    // (clothing name, item file), sorted, without repeated pairs.
    std::vector<std::pair<std::string, std::string>> m_ClothingFiles;

private:
    void ClearEntries();
};
