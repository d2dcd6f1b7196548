/*
 * Turns what a character inherited and what it has learned into attitudes from 0 to 100, and
 * passes rewards, discipline, relaxing and forgetting on to its association matrix. Every call
 * goes from the owner to its record and from there to the matrix or the attitude tables; no such
 * pointer is kept between calls. A sprite or goal query starts from an inherited similarity, or
 * neutral 50, adds the signed learned association and clamps the sum. Fear, attraction and the
 * choice of a favourite build on that sum, while the strength of learning depends on an inherited
 * goal attitude.
 */
#include "Characters/Personality.h"

#include <algorithm>

#include "Baby/BabySprite.h"
#include "Characters/BehaviorDescriptor.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/PetSprite.h"
#include "Heredity/ChromosomeNames.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

// The owner's saved record: the pet's or the baby's; null otherwise.
FuzloInfo* PersonalityRecord(ZuraSprite* owner)
{
    if (owner == nullptr)
        return nullptr;
    if (owner->GetIsFuzlo()) {
        // The cast checks the real class behind the flag; a mismatch gives null, which callers
        // treat as having no record.
        const PetSprite* pet = dynamic_cast<const PetSprite*>(owner);
        return pet != nullptr ? pet->GetFuzloInfo() : nullptr;
    }
    if (owner->GetIsBaby()) {
        const BabySprite* baby = dynamic_cast<const BabySprite*>(owner);
        return baby != nullptr ? baby->GetFuzloInfo() : nullptr;
    }
    return nullptr;
}

// Decides whether a sprite is known as an individual or by its class, and whether inherited taste
// applies to it. The pointer is dereferenced unchecked, so callers rule out null first.
bool PersonalityIsCharacter(ZuraSprite* sprite)
{
    return sprite->IsThisAPet(sprite) || sprite->GetIsBaby();
}

// Value 50 with range 0: what a missing attitude stands for.
DataValue PersonalityNeutral()
{
    return DataValue(Allele::cMidDataValueValue, 0);
}

} // namespace

Personality::Personality() : m_LastRelaxTime(XTimestamp()) {}

Personality::Personality(const XTSmartPtr<ZuraSprite*>& owner) : m_LastRelaxTime(XTimestamp()), m_Owner(owner) {}

// Initialising or passing by value comes here, not to operator=, so the result reaches no record
// and answers neutrally until it is assigned from a personality that has an owner.
Personality::Personality(const Personality&) : m_LastRelaxTime(XTimestamp()) {}

// Afterwards both personalities reach the same record through the shared owner, so what one learns
// shows in the other.
Personality& Personality::operator=(const Personality& other)
{
    m_LastRelaxTime = other.m_LastRelaxTime;
    m_RelaxInterval = other.m_RelaxInterval;
    m_Owner = other.m_Owner;
    return *this;
}

Personality::~Personality() = default;

AssociationMatrix* Personality::GetMatrix() const
{
    FuzloInfo* record = PersonalityRecord(m_Owner.Get());
    return record != nullptr ? record->GetAssociationMatrix() : nullptr;
}

SpriteDescriptor* Personality::GetSpriteAttitudes() const
{
    FuzloInfo* record = PersonalityRecord(m_Owner.Get());
    return record != nullptr ? record->GetSpriteAttitudes() : nullptr;
}

GoalDescriptor* Personality::GetGoalAttitudes() const
{
    FuzloInfo* record = PersonalityRecord(m_Owner.Get());
    return record != nullptr ? record->GetGoalAttitudes() : nullptr;
}

// ---- attitudes ----

int Personality::GetAttitudeTowardsSprite(const XTSmartPtr<ZuraSprite*>& sprite) const
{
    XTimestamp time(0);
    return GetAttitudeTowardsSprite(sprite, time);
}

int Personality::GetAttitudeTowardsSprite(const XTSmartPtr<ZuraSprite*>& sprite, XTimestamp& time) const
{
    // Cleared before the early return, so a caller never reads its own old value as a learning
    // time.
    time = XTimestamp(0);
    ZuraSprite* target = sprite.Get();
    if (target == nullptr || target == g_EmptySprite)
        return Allele::cMidDataValueValue;
    int inherited = Allele::cMidDataValueValue;
    // Pets and babies get no inherited part: with an association of 30, the attitude towards one
    // is 50 + 30 = 80.
    if (!PersonalityIsCharacter(target)) {
        if (const SpriteDescriptor* attitudes = GetSpriteAttitudes())
            inherited = attitudes->Similarity(SpriteDescriptor(sprite));
    }
    const AssociationMatrix* matrix = GetMatrix();
    const int learned = matrix != nullptr ? matrix->GetAssociation(sprite, time) : AssociationMatrix::cNoAssociation;
    return CalcAttitudeTowardsSprite(inherited, learned);
}

int Personality::GetAttitudeTowardsGoal(const GoalToken& token) const
{
    XTimestamp time(0);
    return GetAttitudeTowardsGoal(token, time);
}

int Personality::GetAttitudeTowardsGoal(const GoalToken& token, XTimestamp& time) const
{
    time = XTimestamp(0);
    int inherited = Allele::cMidDataValueValue;
    if (const GoalDescriptor* attitudes = GetGoalAttitudes())
        inherited = attitudes->Similarity(GoalDescriptor(token));
    const AssociationMatrix* matrix = GetMatrix();
    const int learned = matrix != nullptr ? matrix->GetAssociation(token, time) : AssociationMatrix::cNoAssociation;
    return CalcAttitudeTowardsGoal(inherited, learned);
}

int Personality::CalcAttitudeTowardsSprite(int inherited, int learned)
{
    // The sum is made in 64 bits so that extreme inputs cannot overflow before the clamp. For
    // example, 90 + 30 gives 100 and 20 - 45 gives 0.
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(inherited) + learned,
        Allele::cMinDataValueValue, Allele::cMaxDataValueValue));
}

int Personality::CalcAttitudeTowardsGoal(int inherited, int learned)
{
    return CalcAttitudeTowardsSprite(inherited, learned);
}

// ---- learning ----

bool Personality::DoIKnowOfSprite(const XTSmartPtr<ZuraSprite*>& sprite) const
{
    ZuraSprite* target = sprite.Get();
    const AssociationMatrix* matrix = GetMatrix();
    if (target == nullptr || matrix == nullptr)
        return false;
    const bool character = PersonalityIsCharacter(target);
    for (int i = 0; i < matrix->GetSpriteKeyCount(); ++i) {
        const SpriteIdentifier& key = matrix->GetSpriteKey(i).GetIdentifier();
        // Having met one item makes all others of its class known, whereas each pet or baby must
        // be met itself.
        if (character ? key.GetInstanceID() == target->GetInstanceID() : key.GetClassID() == target->GetClassID())
            return true;
    }
    return false;
}

void Personality::LearnAboutSprite(const XTSmartPtr<ZuraSprite*>& sprite)
{
    AssociationMatrix* matrix = GetMatrix();
    if (matrix == nullptr || sprite.Get() == nullptr || sprite.Get() == g_EmptySprite || DoIKnowOfSprite(sprite))
        return;
    // Strength 0 with no goal carries neither reward nor discipline, only the sprite.
    matrix->ReinforceAssociation(sprite, AssociationMatrix::cNoGoalClassID, 0);
}

int Personality::CalcReinforcementStrength(bool reward, bool unit) const
{
    int64_t magnitude = 1;
    if (!unit) {
        DataValue intelligence;
        // An absent attitude arrives as 50, giving 50 / 25 + 1 = 3. A value of 60 also gives 3 and
        // 100 gives 5, negated for discipline.
        GetBehavioralAttitude(cIntelligenceIndex, intelligence);
        // Wide: a damaged genome may hold any value.
        magnitude = static_cast<int64_t>(intelligence.Center()) / 25 + 1;
        magnitude = std::clamp<int64_t>(magnitude, -2 * AssociationMatrix::cMaxAssociation,
            2 * AssociationMatrix::cMaxAssociation);
    }
    return static_cast<int>(reward ? magnitude : -magnitude);
}

// One call reinforces the goal twice, once with the token's subject and once with its object, at
// equal strength.
void Personality::ReinforceAssociation(const GoalToken& token, bool reward, bool unit)
{
    AssociationMatrix* matrix = GetMatrix();
    ZuraSprite* owner = m_Owner.Get();
    int16_t goalClassID = 0;
    // The last test also fills in goalClassID, so the variable has meaning only past this point.
    if (matrix == nullptr || owner == nullptr || !AssociationMatrix::GoalClassIDOf(token.m_Index, goalClassID))
        return;
    // The token is const, and slots that should not be learned about are cleared below, so the
    // work is done on a copy.
    GoalToken copy(token);
    ZuraSprite* subject = copy.m_Subject.Get();
    if (subject != nullptr &&
        (subject == g_EmptySprite || subject->GetSessionID() == owner->GetSessionID() || subject == g_Case.Get()))
        copy.m_Subject = nullptr;
    // A cleared slot does not cancel the call: the goal is then reinforced with a null sprite.
    matrix->ReinforceAssociation(copy.m_Subject, goalClassID, CalcReinforcementStrength(reward, unit));
    ZuraSprite* object = copy.m_Object.Get();
    // The owner and the empty sprite are dropped as before, but the case is kept when it is the
    // object.
    if (object != nullptr && (object == g_EmptySprite || object->GetSessionID() == owner->GetSessionID()))
        copy.m_Object = nullptr;
    matrix->ReinforceAssociation(copy.m_Object, goalClassID, CalcReinforcementStrength(reward, unit));
}

void Personality::RelaxAssociations()
{
    AssociationMatrix* matrix = GetMatrix();
    if (matrix == nullptr)
        return;
    const XTimestamp now;
    // The comparison is strict, so even with an interval of 0 a whole second must pass, and
    // repeated calls within one second relax once.
    if (XTimestamp(m_LastRelaxTime).secondsBefore(now) > m_RelaxInterval) {
        matrix->RelaxAssociations();
        // Stored only after relaxing; storing it on each call would let frequent calls postpone
        // the relaxation forever.
        m_LastRelaxTime = now;
    }
}

void Personality::ForgetAboutSprite(const XTSmartPtr<ZuraSprite*>& sprite)
{
    ForgetAboutSprite(SpriteIdentifier(sprite));
}

// Needs only the identifier, so a sprite that is no longer live can be forgotten too.
void Personality::ForgetAboutSprite(const SpriteIdentifier& identifier)
{
    if (AssociationMatrix* matrix = GetMatrix())
        matrix->DeleteSpriteKey(identifier);
}

ZuraSprite* Personality::GetFavoriteSprite(EType type) const
{
    const AssociationMatrix* matrix = GetMatrix();
    if (matrix == nullptr)
        return nullptr;
    // An attitude of 0 can never win, but a disliked item at 30 can if nothing scores higher. With
    // 50, 70 and 70 the second key is chosen.
    int best = 0;
    ZuraSprite* favourite = nullptr;
    const zqvector<ZuraSprite*>& world = g_Oberon.GetFastList();
    for (int k = 0; k < matrix->GetSpriteKeyCount(); ++k) {
        const int16_t classID = matrix->GetSpriteKey(k).GetIdentifier().GetClassID();
        ZuraSprite* candidate = nullptr;
        // The first live sprite of the key's class stands for the whole class; if it fails the
        // tests below, the key is skipped.
        for (int i = 0; i < world.GetSize() && candidate == nullptr; ++i) {
            if (world[i] != nullptr && world[i]->GetClassID() == classID)
                candidate = world[i];
        }
        if (candidate == nullptr || PersonalityIsCharacter(candidate) || candidate->GetAdjValue(eAdjType) != type)
            continue;
        const int voda = candidate->GetAdjValue(eAdjVoda);
        if (voda == cBowlVoda || voda == cExcludedVoda)
            continue;
        const int attitude = GetAttitudeTowardsSprite(candidate);
        if (attitude > best) {
            best = attitude;
            favourite = candidate;
        }
    }
    return favourite;
}

bool Personality::IsAfraidOf(const XTSmartPtr<ZuraSprite*>& sprite) const
{
    const AssociationMatrix* matrix = GetMatrix();
    if (matrix == nullptr || sprite.Get() == nullptr)
        return false;
    XTimestamp time(0);
    // Both tests are needed. Inherited 90 with learned -30 gives 60, so no fear; inherited 40 with
    // learned -10 gives 30, but the dislike is mostly inborn. Inherited 50 with learned -30 gives
    // 20 and counts as fear.
    return GetAttitudeTowardsSprite(sprite) < Allele::cMidDataValueValue &&
           matrix->GetAssociation(sprite, time) < -25;
}

bool Personality::IsAttractedTo(const XTSmartPtr<ZuraSprite*>& sprite) const
{
    const AssociationMatrix* matrix = GetMatrix();
    if (matrix == nullptr || sprite.Get() == nullptr)
        return false;
    XTimestamp time(0);
    // The mirror of fear: inherited 20 with learned 30 gives exactly 50, which is not enough.
    return GetAttitudeTowardsSprite(sprite) > Allele::cMidDataValueValue && matrix->GetAssociation(sprite, time) > 25;
}

// ---- matching values ----

int Personality::MatchAttitude(const DataValue& value, int goalAttitude) const
{
    DataValue attitude;
    GetBehavioralAttitude(goalAttitude, attitude);
    return attitude.Overlap(value);
}

int Personality::MatchAttitude(const DataValue& value, const XTSmartPtr<ZuraSprite*>& sprite) const
{
    // Range 0 makes the attitude a single point, so it can be compared by Overlap like a stored
    // attitude.
    const DataValue attitude(GetAttitudeTowardsSprite(sprite), 0);
    return attitude.Overlap(value);
}

void Personality::GetBehavioralAttitude(int n, DataValue& out) const
{
    const GoalDescriptor* attitudes = GetGoalAttitudes();
    // Covers a missing record and an index off either end, so out is written in every case.
    if (attitudes == nullptr || n < 0 || n >= attitudes->GetSize())
        out = PersonalityNeutral();
    else
        out = (*attitudes)[n];
}

void Personality::GetSpriteAttitude(int n, DataValue& out) const
{
    const SpriteDescriptor* attitudes = GetSpriteAttitudes();
    if (attitudes == nullptr || n < 0 || n >= attitudes->GetSize())
        out = PersonalityNeutral();
    else
        out = (*attitudes)[n];
}

void Personality::SetSpriteAttitude(int n, const DataValue& value)
{
    SpriteDescriptor* attitudes = GetSpriteAttitudes();
    // The write lands in the owner's record, not in this object, and is dropped when there is no
    // such entry.
    if (attitudes != nullptr && n >= 0 && n < attitudes->GetSize())
        (*attitudes)[n] = value;
}

// ---- affinities and print hooks ----

bool Personality::GetAffinity(const XGUID& target, AffinityDescriptor& out) const
{
    const AssociationMatrix* matrix = GetMatrix();
    if (matrix == nullptr) {
        // Resets out so that a caller ignoring the result does not read a stale affinity.
        out = AffinityDescriptor();
        return false;
    }
    return matrix->GetAffinity(target, out);
}

// Affinities are keyed by XGUID, so no live sprite is needed; without a matrix the value is
// dropped.
void Personality::SetAffinity(const XGUID& target, const AffinityDescriptor& affinity)
{
    if (AssociationMatrix* matrix = GetMatrix())
        matrix->SetAffinity(target, affinity);
}

void Personality::SetTemporaryAffinity(const XGUID& target, const AffinityDescriptor& affinity)
{
    if (AssociationMatrix* matrix = GetMatrix())
        matrix->SetTemporaryAffinity(target, affinity);
}

void Personality::ResetAffinity(const XGUID& target, const AffinityDescriptor& affinity)
{
    if (AssociationMatrix* matrix = GetMatrix())
        matrix->ResetAffinity(target, affinity);
}

void Personality::PrintAssociationMatrix() const
{
    if (const AssociationMatrix* matrix = GetMatrix())
        matrix->Print();
}

void Personality::PrintAttitudes() const
{
    // The cast is needed because the matrix takes a non-const personality while this method is
    // const.
    if (const AssociationMatrix* matrix = GetMatrix())
        matrix->PrintAttitudes(const_cast<Personality*>(this));
}
