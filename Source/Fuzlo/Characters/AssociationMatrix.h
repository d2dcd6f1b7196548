#pragma once
// A character's learned memory: how it feels about sprites in connection
// with goals, and its affinities towards other characters.
//
// The matrix is sparse. It holds sprite keys, goal keys and two parallel
// cell tables (association -100..100, calendar time of the last
// reinforcement). A key lists the cells that belong to it; the cell of a
// (sprite, goal) pair is the one both keys list. Every cell is listed by
// exactly one sprite key and one goal key.
//
// A sprite is keyed by its matrix identifier (MatrixIdentifier): a pet or a
// baby by its instance ID and class ID, so each individual has its own key;
// any other sprite by an all-zero instance ID and its class ID, so all items
// of a class share one key; no sprite by the empty identifier (zero GUID,
// class -1). Goal class ID 20000 stands for no goal.
//
// Record layout (all little-endian, no padding, written and read field by
// field):
//   matrix:        int32 n, n sprite keys; int32 n, n goal keys;
//                  int32 n, n int32 associations; int32 n, n int32 times;
//                  int32 n, n affinity entries
//   key list:      int32 n, n int32 cell indexes
//   sprite key:    key list; sprite identifier
//   goal key:      key list; int16 goal class ID
//   identifier:    16 bytes of the XGUID as held in memory; int16 class ID
//   affinity:      int32 type; int32 modifier                    (8 bytes)
//   affinity entry: 16-byte target XGUID; affinity (relations); affinity
//                  (temporary relations); uint8 temporary flag   (33 bytes)
//
// Reading is checked, since saved babies are exchanged between players:
// every count is refused when negative, above cMaxStreamCount, or larger
// than the bytes left could hold at the element's smallest record size,
// before anything is allocated; the association and time counts must be
// equal; every cell index of every key must name a cell, and every cell be
// listed once by exactly one sprite key and once by exactly one goal key
// (a record in which two keys share a cell is refused); associations must
// lie in -100..100, affinity types and modifiers inside their name tables,
// the temporary flag be 0 or 1. A refused record fails the stream and
// leaves the object as it was; an accepted one is kept exactly as read.
//
// DeleteSpriteKey hands the deleted key's cells to the empty identifier's
// key. Where that key already has a cell for the same goal, the deleted
// cell's association is added into it (clamped to -100..100), the later of
// the two times kept, and the deleted cell removed as Cleanup removes one;
// so every cell stays listed by exactly one sprite key and one goal key.
// It copies the identifier first (the argument may be a key's own, in the
// table it changes), and takes one entry off the deleted key's list a round,
// so it ends whatever the matrix holds.
//
// Main thread only.

#include <cstdint>
#include <iosfwd>

#include "Foundation/XGUID.h"
#include "Foundation/XSmartObject.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTimestamp.h"
#include "Foundation/zqvector.h"

class GoalToken;
class Personality;
class ZuraSprite;
struct P2AttitudeType;

// A list of cell indexes, in the order the cells were given to the key.
class AssociationKey {
public:
    AssociationKey() = default;
    AssociationKey(const AssociationKey&) = default;
    AssociationKey& operator=(const AssociationKey&) = default;
    virtual ~AssociationKey();

    void AddKey(int cell) { m_Keys.Append(cell); }
    // Removes the entry at a list position; later entries move down one.
    void RemoveKey(int position);
    int GetKey(int position) const { return m_Keys[position]; }
    // Stores a cell index at a list position.
    void SetKey(int cell, int position) { m_Keys[position] = cell; }
    int GetKeyCount() const { return m_Keys.GetSize(); }
    // The first entry of this list, in list order, that the other also
    // holds; false (the out argument untouched) when they share none.
    bool FindIntersection(const AssociationKey& other, int& cell) const;

    void StreamOut(std::ostream& os) const;
    // The count is checked as the file comment says; the matrix checks the
    // indexes against its cells.
    void StreamIn(std::istream& is);

protected:
    zqvector<int32_t> m_Keys;
};

// An identity as the matrix and the affinities know it.
class SpriteIdentifier {
public:
    static constexpr int32_t cStreamSize = 18;

    SpriteIdentifier() = default;
    SpriteIdentifier(const XGUID& instance, int16_t classID) : m_InstanceID(instance), m_ClassID(classID) {}
    // The sprite's instance ID and class ID, whatever kind of sprite (null:
    // the empty identifier).
    explicit SpriteIdentifier(const XTSmartPtr<ZuraSprite*>& sprite);

    const XGUID& GetInstanceID() const { return m_InstanceID; }
    int16_t GetClassID() const { return m_ClassID; }
    bool operator==(const SpriteIdentifier& other) const
    {
        return m_InstanceID == other.m_InstanceID && m_ClassID == other.m_ClassID;
    }

    void StreamOut(std::ostream& os) const;
    void StreamIn(std::istream& is);

private:
    XGUID m_InstanceID;
    int16_t m_ClassID = -1;
};

class SpriteKey : public AssociationKey {
public:
    SpriteKey() = default;
    explicit SpriteKey(const SpriteIdentifier& identifier) : m_Identifier(identifier) {}
    SpriteKey(const SpriteKey&) = default;
    SpriteKey& operator=(const SpriteKey&) = default;
    ~SpriteKey() override;

    const SpriteIdentifier& GetIdentifier() const { return m_Identifier; }

    void StreamOut(std::ostream& os) const;
    void StreamIn(std::istream& is);

private:
    SpriteIdentifier m_Identifier;
};

class GoalKey : public AssociationKey {
public:
    GoalKey() = default;
    explicit GoalKey(int16_t goalClassID) : m_GoalClassID(goalClassID) {}
    GoalKey(const GoalKey&) = default;
    GoalKey& operator=(const GoalKey&) = default;
    ~GoalKey() override;

    int16_t GetIdentifier() const { return m_GoalClassID; }

    void StreamOut(std::ostream& os) const;
    void StreamIn(std::istream& is);

private:
    int16_t m_GoalClassID = 0;
};

enum AffinityType : int32_t {
    eAffinity_Negative = 0,
    eAffinity_Neutral = 1,
    eAffinity_Positive = 2
};

enum AffinityModifier : int32_t {
    eAffinityMod_None = 0,
    eAffinityMod_FirstBase,
    eAffinityMod_SecondBase,
    eAffinityMod_ThirdBase,
    eAffinityMod_HomeRun,
    eAffinityMod_Terrified,
    eAffinityMod_Aggressive
};

class AffinityDescriptor {
public:
    static constexpr int32_t cStreamSize = 8;

    AffinityDescriptor() = default;
    AffinityDescriptor(AffinityType type, AffinityModifier modifier) : m_Type(type), m_Modifier(modifier) {}

    AffinityType GetType() const { return m_Type; }
    void SetType(AffinityType type) { m_Type = type; }
    AffinityModifier GetModifier() const { return m_Modifier; }
    void SetModifier(AffinityModifier modifier) { m_Modifier = modifier; }
    bool operator==(const AffinityDescriptor&) const = default;

    void StreamOut(std::ostream& os) const;
    // A type or modifier outside its name table fails the stream.
    void StreamIn(std::istream& is);

private:
    AffinityType m_Type = eAffinity_Neutral;
    AffinityModifier m_Modifier = eAffinityMod_None;
};

// The affinity towards one target. While the temporary flag is set the
// temporary relations stand in for the relations.
class One2OneDescriptor {
public:
    static constexpr int32_t cStreamSize = 33;

    One2OneDescriptor() = default;
    One2OneDescriptor(const AffinityDescriptor& relations, const XGUID& target)
        : m_Target(target), m_Relations(relations)
    {
    }
    One2OneDescriptor(const One2OneDescriptor&) = default;
    One2OneDescriptor& operator=(const One2OneDescriptor&) = default;
    virtual ~One2OneDescriptor();

    const XGUID& GetTarget() const { return m_Target; }
    void GetRelations(AffinityDescriptor& out) const { out = m_Temporary ? m_TemporaryRelations : m_Relations; }
    void SetRelations(const AffinityDescriptor& relations)
    {
        (m_Temporary ? m_TemporaryRelations : m_Relations) = relations;
    }
    void SetTemporaryRelations(const AffinityDescriptor& relations)
    {
        m_Temporary = true;
        m_TemporaryRelations = relations;
    }
    // Ends the override; the argument is not used and the temporary
    // relations keep their last value.
    void ResetRelations(const AffinityDescriptor&) { m_Temporary = false; }
    bool IsTemporary() const { return m_Temporary; }
    const AffinityDescriptor& GetPermanentRelations() const { return m_Relations; }
    const AffinityDescriptor& GetTemporaryRelations() const { return m_TemporaryRelations; }

    void StreamOut(std::ostream& os) const;
    void StreamIn(std::istream& is);

private:
    XGUID m_Target;
    AffinityDescriptor m_Relations;
    AffinityDescriptor m_TemporaryRelations;
    bool m_Temporary = false;
};

class AssociationMatrix : public XSmartObject {
public:
    static const int cMaxAssociation;
    static const int cNoAssociation;
    // The goal class ID that stands for no goal.
    static constexpr int16_t cNoGoalClassID = 20000;
    // The most entries a table or key list of a record may hold.
    static constexpr int32_t cMaxStreamCount = 65536;

    AssociationMatrix() = default;
    // Copies every table; the copy is a new smart object no pointer aims at.
    AssociationMatrix(const AssociationMatrix& other);
    AssociationMatrix& operator=(const AssociationMatrix& other);
    ~AssociationMatrix() override;

    // The key a sprite is filed under (see the file comment).
    static SpriteIdentifier MatrixIdentifier(const ZuraSprite* sprite);
    // The goal class ID of a token's goal index: cNoGoalClassID for -1, the
    // registered goal's class ID otherwise; false when the index names no
    // registered goal.
    static bool GoalClassIDOf(int goalIndex, int16_t& classID);

    void ReinforceAssociation(XTSmartPtr<ZuraSprite*> sprite, short goalClassID, int strength);
    // The average of the sprite's cells (truncated toward zero) and their
    // latest time; 0 and time 0 without a key.
    int GetAssociation(const XTSmartPtr<ZuraSprite*>& sprite, XTimestamp& time) const;
    // Without a subject (or with the empty sprite) the goal's average over
    // all its cells and their latest time; with one the shared cell's value,
    // the time left 0. 0 for a goal index that names no registered goal.
    int GetAssociation(const GoalToken& token, XTimestamp& time) const;
    // Every negative association rises by 1.
    void RelaxAssociations();
    // Removes the cells holding 0 and the keys left without cells.
    void Cleanup();
    void DeleteSpriteKey(const SpriteIdentifier& identifier);

    int LookUpSpriteKey(const SpriteIdentifier& identifier) const;
    int LookUpGoalKey(short goalClassID) const;
    int FindGoalKeyFor(int cell) const;
    int GetSpriteKeyCount() const { return m_SpriteKeys.GetSize(); }
    const SpriteKey& GetSpriteKey(int index) const { return m_SpriteKeys[index]; }
    int GetGoalKeyCount() const { return m_GoalKeys.GetSize(); }
    const GoalKey& GetGoalKey(int index) const { return m_GoalKeys[index]; }
    int GetCellCount() const { return m_Associations.GetSize(); }
    int GetCellAssociation(int cell) const { return m_Associations[cell]; }
    int32_t GetCellTime(int cell) const { return m_Times[cell]; }
    int GetAffinityCount() const { return m_Affinities.GetSize(); }
    const One2OneDescriptor& GetAffinityEntry(int index) const { return m_Affinities[index]; }

    bool GetAffinity(const XGUID& target, AffinityDescriptor& out) const;
    void SetAffinity(const XGUID& target, const AffinityDescriptor& affinity);
    void SetTemporaryAffinity(const XGUID& target, const AffinityDescriptor& affinity);
    void ResetAffinity(const XGUID& target, const AffinityDescriptor& affinity);

    // Attitudes of the older record version are not carried over.
    void Load(const P2AttitudeType&) {}
    void Print() const {}
    void PrintAttitudes(Personality*) const {}

    void StreamOut(std::ostream& os) const;
    void StreamIn(std::istream& is);

private:
    int FindAffinity(const XGUID& target) const;
    // Removes cell `c` from every key (dropping keys left empty, later
    // indexes lowered by one) and from both cell tables.
    void RemoveCell(int cell);

    zqvector<SpriteKey> m_SpriteKeys;
    zqvector<GoalKey> m_GoalKeys;
    zqvector<int32_t> m_Associations;
    zqvector<int32_t> m_Times;
    zqvector<One2OneDescriptor> m_Affinities;
};
