#pragma once
// A pet, the sibling species of the babies. Stand-in of the pet character:
// what the figure record and the adoption centre use of it, and what the
// world queries and attaching write (two aim limits, the last dropped
// sprite). A pet that expects offspring holds its
// pregnancy data (the parents' genomes, the mother's first, and the figure
// record of the expected offspring); the breeding hooks have the base
// answers, which change nothing.

#include <memory>
#include <vector>

#include "Characters/BehaviorTypes.h"
#include "Characters/CharacterSprite.h"
#include "Characters/StateMachine.h"
#include "Foundation/XTSmartPtr.h"
#include "Heredity/Genome.h"

class Filmstrip;
class Goal;
class FuzloInfo;
class Personality;
class LnzInfo;
class XPhenotype;

// An action a character can be told to play.
using UAction = int32_t;

class PetSprite : public CharacterSprite, public StateMachine {
public:
    // The data of an expected litter.
    struct PregnancyData {
        Genome m_MotherGenome;
        Genome m_FatherGenome;
        LnzInfo* m_Offspring = nullptr; // the offspring's figure record; not owned; null when none
    };

    PetSprite();
    ~PetSprite() override;

    // Brings the pet into the world from its catalogue record: the record
    // becomes its own, it joins the world and the current area. `hidden`
    // is kept for the pet to come (a candidate shown at once passes false).
    // The pet's personality is made with the pet as owner.
    virtual void InitBreedSprite(const LoadInfo& info, bool hidden);
    // Plays an action on the pet's action layer; recorded.
    virtual void PushLayeredUAction(UAction action, int layer, int priority);
    // Renders the pet's head-shot picture on the palette colour; recorded.
    virtual void CreateHeadShot(int32_t color);
    bool GetIsBehindPetDoor() const override { return m_IsBehindPetDoor; }
    // The adoption centre's icon strip for the pet: the cat icons for a cat,
    // the dog icons for any other; the female one when the record says so.
    // Null while there is no adoption centre.
    virtual Filmstrip* GetAdptIcon() const;

    // The record the pet lives by: its own until handed over; null when
    // that record is gone.
    FuzloInfo* GetFuzloInfo() const { return m_FuzloInfo.Get(); }
    // Hands the pet's own record to a new owner (the adopted tables); the
    // pet goes on living by it while it lasts.
    FuzloInfo* ReleaseOwnRecord() { return m_OwnRecord.release(); }
    // Null until InitBreedSprite.
    Personality* GetPersonality() override { return m_Personality.get(); }
    // The prototype of the pet's active goal: none until the pet has goals.
    virtual Goal* GetActiveGoal() { return nullptr; }
    // The caller identifier of the pet's own behaviours: the built-in tag.
    uint32_t GetCallerID() const { return c_BuiltInCallerID; }

    // What the stand-in calls recorded, for the tests.
    struct LayeredAction {
        UAction action;
        int layer;
        int priority;
    };
    std::vector<LayeredAction> m_LayeredActions;
    std::vector<int32_t> m_HeadShots;
    bool m_InitHidden = false;
    bool m_IsBehindPetDoor = false;

    // The two aim limits (angles) that ProjectPointGivenRotation stores; no
    // operation of the pet reads them yet.
    int32_t m_AimLimitLow = 0;
    int32_t m_AimLimitHigh = 0;
    // The sprite the pet last let go of (DetachSprites).
    XTSmartPtr<ZuraSprite*> m_LastDropped;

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
    std::unique_ptr<FuzloInfo> m_OwnRecord;
    XTSmartPtr<FuzloInfo*> m_FuzloInfo;
    std::unique_ptr<PregnancyData> m_Pregnancy;
    std::unique_ptr<Personality> m_Personality;
    zqvector<XBrain> m_Biorhythms;
    bool m_IsDog = false;
    int16_t m_DependentID = -1;
};
