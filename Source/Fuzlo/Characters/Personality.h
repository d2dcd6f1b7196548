#pragma once
// The face a character's inherited attitudes and learned associations show
// to the rest of the game: how much it likes a sprite or a goal (0 to 100, 50
// neutral), whether it knows, fears or is drawn to a sprite, which item of a
// type it likes best, how well a value matches its temperament; and its
// learning (getting to know a sprite, reward and discipline for a goal,
// fears fading).
//
// A personality holds no attitude data of its own: it reaches the
// association matrix, the sprite attitudes and the goal attitudes through
// its owner's saved record (a pet's or a baby's). Without an owner or record
// attitudes are neutral, nothing is known, learning and relaxing do nothing
// and there is no favourite.
//
// Times are calendar seconds (XTimestamp). Main thread only.

#include <cstdint>

#include "Characters/AssociationMatrix.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTimestamp.h"
#include "Objects/ObjectTypes.h"

class DataValue;
class GoalDescriptor;
class GoalToken;
class SpriteDescriptor;
class ZuraSprite;

class Personality {
public:
    // The goal attitude that sets how fast a character learns.
    static constexpr int cIntelligenceIndex = 6;
    // Item kinds (adjective Voda) never chosen as a favourite: bowls, and 5.
    static constexpr int cBowlVoda = 8;
    static constexpr int cExcludedVoda = 5;

    // The time now, no owner.
    Personality();
    explicit Personality(const XTSmartPtr<ZuraSprite*>& owner);
    // A fresh personality without owner: the source is not consulted.
    Personality(const Personality&);
    // Copies all three fields, the owner included.
    Personality& operator=(const Personality& other);
    ~Personality();

    AssociationMatrix* GetMatrix() const;
    SpriteDescriptor* GetSpriteAttitudes() const;
    GoalDescriptor* GetGoalAttitudes() const;
    ZuraSprite* GetOwner() const { return m_Owner.Get(); }

    int GetAttitudeTowardsSprite(const XTSmartPtr<ZuraSprite*>& sprite) const;
    // The time receives that of the latest learning about the sprite (0 when
    // none).
    int GetAttitudeTowardsSprite(const XTSmartPtr<ZuraSprite*>& sprite, XTimestamp& time) const;
    int GetAttitudeTowardsGoal(const GoalToken& token) const;
    int GetAttitudeTowardsGoal(const GoalToken& token, XTimestamp& time) const;
    // The sum clamped to 0..100.
    static int CalcAttitudeTowardsSprite(int inherited, int learned);
    static int CalcAttitudeTowardsGoal(int inherited, int learned);

    // Characters by instance ID, items by class ID.
    bool DoIKnowOfSprite(const XTSmartPtr<ZuraSprite*>& sprite) const;
    void LearnAboutSprite(const XTSmartPtr<ZuraSprite*>& sprite);
    void ReinforceAssociation(const GoalToken& token, bool reward, bool unit);
    // 1 for unit strength, else 1 + Intelligence / 25; negative for a
    // discipline.
    int CalcReinforcementStrength(bool reward, bool unit) const;
    // Every negative association rises by 1, once more than the relaxation
    // interval (whole seconds) has passed since the last time.
    void RelaxAssociations();
    void ForgetAboutSprite(const XTSmartPtr<ZuraSprite*>& sprite);
    void ForgetAboutSprite(const SpriteIdentifier& identifier);
    // The live item of the type with the best attitude above 0; the earlier
    // key wins ties; null when none.
    ZuraSprite* GetFavoriteSprite(EType type) const;
    // Attitude below 50 and association below -25.
    bool IsAfraidOf(const XTSmartPtr<ZuraSprite*>& sprite) const;
    // Attitude above 50 and association above 25.
    bool IsAttractedTo(const XTSmartPtr<ZuraSprite*>& sprite) const;

    int MatchAttitude(const DataValue& value, int goalAttitude) const;
    int MatchAttitude(const DataValue& value, const XTSmartPtr<ZuraSprite*>& sprite) const;
    // Goal attitude n; value 50 with range 0 when there is none at n.
    void GetBehavioralAttitude(int n, DataValue& out) const;
    // Sprite attitude n; value 50 with range 0 when there is none at n.
    void GetSpriteAttitude(int n, DataValue& out) const;
    // Changes nothing beyond the end.
    void SetSpriteAttitude(int n, const DataValue& value);

    bool GetAffinity(const XGUID& target, AffinityDescriptor& out) const;
    void SetAffinity(const XGUID& target, const AffinityDescriptor& affinity);
    void SetTemporaryAffinity(const XGUID& target, const AffinityDescriptor& affinity);
    void ResetAffinity(const XGUID& target, const AffinityDescriptor& affinity);

    void PrintAssociationMatrix() const;
    void PrintAttitudes() const;

private:
    int32_t m_LastRelaxTime;
    int32_t m_RelaxInterval = 0; // nothing sets it
    XTSmartPtr<ZuraSprite*> m_Owner;
};
