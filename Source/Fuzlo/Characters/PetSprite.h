#pragma once
// A pet, the sibling species of the babies. Stand-in of the pet character:
// what the figure record uses of it. A pet that expects offspring holds its
// pregnancy data (the parents' genomes, the mother's first, and the figure
// record of the expected offspring); the breeding hooks have the base
// answers, which change nothing.

#include <memory>

#include "Characters/CharacterSprite.h"
#include "Heredity/Genome.h"

class LnzInfo;
class XPhenotype;

class PetSprite : public CharacterSprite {
public:
    // The data of an expected litter.
    struct PregnancyData {
        Genome m_MotherGenome;
        Genome m_FatherGenome;
        LnzInfo* m_Offspring = nullptr; // the offspring's figure record; not owned; null when none
    };

    PetSprite() = default;
    ~PetSprite() override;

    bool GetIsFuzlo() const override { return true; }
    bool GetIsWoofel() const override { return m_IsDog; }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    // The index of the adopted record whose session identifier is the pet's,
    // or -1 when there is none.
    virtual int GetMyAdoptedPetIndex(bool) const;
    zqvector<XBrain>& GetBiorhythms() override { return m_Biorhythms; }

    // The session identifier of the sprite that depends on the pet (and is
    // deleted with it), -1 for none.
    bool HasDependent() const { return m_DependentID != -1; }
    int16_t GetDependentID() const { return m_DependentID; }
    void SetDependentID(int16_t id) { m_DependentID = id; }

    // Null when the pet expects no offspring.
    PregnancyData* GetPregnancyData() const { return m_Pregnancy.get(); }
    void SetPregnancyData(std::unique_ptr<PregnancyData> data) { m_Pregnancy = std::move(data); }
    void SetIsWoofel(bool dog) { m_IsDog = dog; }

    // Lets a breed adjust a child's figure record before it is mixed.
    virtual void DoDownloadPreBreeding(LnzInfo&, XPhenotype&, PetSprite&) {}
    // True when the breed mixed the child's figures itself.
    virtual bool DoDownloadBreeding(LnzInfo&, XPhenotype&, PetSprite&) { return false; }
    // Lets a breed correct one trait of a child it is an ancestor of.
    virtual void FixupTrait(int32_t, XPhenotype&) const {}

private:
    std::unique_ptr<PregnancyData> m_Pregnancy;
    zqvector<XBrain> m_Biorhythms;
    bool m_IsDog = false;
    int16_t m_DependentID = -1;
};
