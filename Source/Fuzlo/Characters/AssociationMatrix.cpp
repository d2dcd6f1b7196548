/*
 * Keeps a sparse table of how strongly sprites are linked with goal classes, beside a separate
 * list of affinities by target. A cell is an index into two parallel arrays, strength and time,
 * and is listed by one sprite key and one goal key; the strength of a pair is found by
 * intersecting the two lists. Because cells are plain indexes, removing one shifts all later ones,
 * so both key tables and both arrays must change together through RemoveCell. Loading builds a
 * separate matrix, checks that ownership, and only then replaces the live one.
 */
#include "Characters/AssociationMatrix.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

#include "Characters/BehaviorPrototypes.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/StreamIO.h"
#include "Heredity/ChromosomeNames.h"
#include "Objects/ZuraSprite.h"
#include "World/Oberon.h"

// Bounds strengths on both sides: they are clamped to -100 through 100, and a loaded value outside
// that range is refused.
const int AssociationMatrix::cMaxAssociation = 100;
const int AssociationMatrix::cNoAssociation = 0;

namespace {

// The smallest record of each element kind, for the count checks.
constexpr int32_t cMatrixSpriteKeyMinSize = 4 + SpriteIdentifier::cStreamSize;
// An empty cell list still takes four bytes for its count, and the goal class adds two.
constexpr int32_t cMatrixGoalKeyMinSize = 4 + 2;
constexpr int32_t cMatrixIntSize = 4;

// Reads a table's count: refused (the stream failed) when negative, above
// the cap, or more than the bytes left hold at `minSize` bytes an element.
bool MatrixReadCount(std::istream& is, int32_t minSize, int32_t& count)
{
    int32_t n = 0;
    if (!StreamReadI32(is, n))
        return false;
    if (n < 0 || n > AssociationMatrix::cMaxStreamCount) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // A negative answer skips this test and leaves only the cap. Otherwise 100 goal keys need at
    // least 600 bytes left, and a damaged count is refused before any table is sized by it. The
    // product is taken in 64 bits so it cannot overflow.
    const int64_t left = StreamBytesRemaining(is);
    if (left >= 0 && static_cast<int64_t>(n) * minSize > left) {
        is.setstate(std::ios::failbit);
        return false;
    }
    count = n;
    return true;
}

bool MatrixReadI16(std::istream& is, int16_t& value)
{
    uint8_t bytes[2];
    if (!StreamReadBytes(is, bytes, sizeof bytes))
        return false;
    // Low byte first whatever the machine's own order; FF FF reads back as -1. The value stays
    // untouched when the read fails.
    value = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
    return true;
}

void MatrixWriteI16(std::ostream& os, int16_t value)
{
    // Split as unsigned, so a negative value gives its plain bytes: -2 is FFFE and is written as
    // FE, FF.
    const uint16_t v = static_cast<uint16_t>(value);
    const uint8_t bytes[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
    StreamWriteBytes(os, bytes, sizeof bytes);
}

// Takes 64 bits so callers can add two 32-bit numbers without overflow before the clamp: 90 + 30
// comes back as 100.
int32_t MatrixClampAssociation(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, -AssociationMatrix::cMaxAssociation, AssociationMatrix::cMaxAssociation));
}

// Removes element `index` by assignment (elements hold smart pointers or
// lists and are never moved as bytes).
template <class T>
void MatrixRemoveAt(zqvector<T>& table, int index)
{
    // Later elements move down one place and keep their order, so positions held past the index
    // become stale. The index must be a valid one.
    for (int i = index; i + 1 < table.GetSize(); ++i)
        table[i] = table[i + 1];
    table.SetSize(table.GetSize() - 1);
}

// Average of the key's cells, truncated toward zero, and their latest time.
int MatrixAverage(const AssociationKey& key, const zqvector<int32_t>& values, const zqvector<int32_t>& times,
    XTimestamp& time)
{
    const int count = key.GetKeyCount();
    // A key without cells answers 0 and leaves the time as the caller set it.
    if (count == 0)
        return 0;
    int64_t sum = 0;
    int32_t latest = times[key.GetKey(0)];
    for (int i = 0; i < count; ++i) {
        sum += values[key.GetKey(i)];
        latest = std::max(latest, times[key.GetKey(i)]);
    }
    time = XTimestamp(latest);
    // Integer division drops the fraction toward zero: cells of -5 and 0 average to -2, not -3.
    return static_cast<int>(sum / count);
}

} // namespace

// ---- keys and identifiers ----

AssociationKey::~AssociationKey() = default;

void AssociationKey::RemoveKey(int position)
{
    MatrixRemoveAt(m_Keys, position);
}

// Returns the first cell both lists name. ReinforceAssociation adds a cell only when a pair shares
// none, so the first match is enough; the cell argument is left alone when there is none.
bool AssociationKey::FindIntersection(const AssociationKey& other, int& cell) const
{
    for (int i = 0; i < m_Keys.GetSize(); ++i) {
        for (int j = 0; j < other.m_Keys.GetSize(); ++j) {
            if (m_Keys[i] == other.m_Keys[j]) {
                cell = m_Keys[i];
                return true;
            }
        }
    }
    return false;
}

void AssociationKey::StreamOut(std::ostream& os) const
{
    StreamWriteI32(os, m_Keys.GetSize());
    for (int i = 0; i < m_Keys.GetSize(); ++i)
        StreamWriteI32(os, m_Keys[i]);
}

void AssociationKey::StreamIn(std::istream& is)
{
    int32_t count = 0;
    if (!MatrixReadCount(is, cMatrixIntSize, count))
        return;
    // Filled aside and assigned at the end, so a stream that breaks off midway leaves the present
    // list whole.
    zqvector<int32_t> keys;
    keys.SetSize(count);
    for (int32_t i = 0; i < count; ++i) {
        if (!StreamReadI32(is, keys[i]))
            return;
    }
    m_Keys = keys;
}

SpriteIdentifier::SpriteIdentifier(const XTSmartPtr<ZuraSprite*>& sprite)
{
    // A null sprite keeps the default identifier, the same one MatrixIdentifier gives for null.
    if (sprite.Get() != nullptr) {
        m_InstanceID = sprite->GetInstanceID();
        m_ClassID = sprite->GetClassID();
    }
}

void SpriteIdentifier::StreamOut(std::ostream& os) const
{
    m_InstanceID.StreamOut(os);
    MatrixWriteI16(os, m_ClassID);
}

void SpriteIdentifier::StreamIn(std::istream& is)
{
    // Both parts are read before either is stored, so a failed read never leaves a new instance
    // paired with an old class.
    XGUID instance;
    instance.StreamIn(is);
    int16_t classID = 0;
    if (is.fail() || !MatrixReadI16(is, classID))
        return;
    m_InstanceID = instance;
    m_ClassID = classID;
}

SpriteKey::~SpriteKey() = default;

void SpriteKey::StreamOut(std::ostream& os) const
{
    AssociationKey::StreamOut(os);
    m_Identifier.StreamOut(os);
}

void SpriteKey::StreamIn(std::istream& is)
{
    // The base list would be replaced before the identifier is read, so the whole key is read into
    // a temporary and copied only when both parts succeed.
    SpriteKey read;
    read.AssociationKey::StreamIn(is);
    if (is.fail())
        return;
    read.m_Identifier.StreamIn(is);
    if (!is.fail())
        *this = read;
}

GoalKey::~GoalKey() = default;

void GoalKey::StreamOut(std::ostream& os) const
{
    AssociationKey::StreamOut(os);
    MatrixWriteI16(os, m_GoalClassID);
}

void GoalKey::StreamIn(std::istream& is)
{
    // Read aside for the same reason as the sprite key: the list and the goal class change
    // together or not at all.
    GoalKey read;
    read.AssociationKey::StreamIn(is);
    if (is.fail() || !MatrixReadI16(is, read.m_GoalClassID))
        return;
    *this = read;
}

void AffinityDescriptor::StreamOut(std::ostream& os) const
{
    StreamWriteI32(os, m_Type);
    StreamWriteI32(os, m_Modifier);
}

void AffinityDescriptor::StreamIn(std::istream& is)
{
    int32_t type = 0;
    int32_t modifier = 0;
    if (!StreamReadI32(is, type) || !StreamReadI32(is, modifier))
        return;
    // Checked as plain integers before the casts, so neither enum ever takes a value without an
    // entry in its name table.
    if (type < 0 || type >= c_NumAffinityStrings || modifier < 0 || modifier >= c_NumAffinityModifierStrings) {
        is.setstate(std::ios::failbit);
        return;
    }
    m_Type = static_cast<AffinityType>(type);
    m_Modifier = static_cast<AffinityModifier>(modifier);
}

One2OneDescriptor::~One2OneDescriptor() = default;

void One2OneDescriptor::StreamOut(std::ostream& os) const
{
    m_Target.StreamOut(os);
    m_Relations.StreamOut(os);
    m_TemporaryRelations.StreamOut(os);
    // The flag is stored as one byte, 0 or 1, and StreamIn refuses any other value.
    const uint8_t flag = m_Temporary ? 1 : 0;
    StreamWriteBytes(os, &flag, 1);
}

void One2OneDescriptor::StreamIn(std::istream& is)
{
    // Each part is checked before the next is read; the descriptor changes only when all four have
    // arrived.
    One2OneDescriptor read;
    read.m_Target.StreamIn(is);
    if (is.fail())
        return;
    read.m_Relations.StreamIn(is);
    if (is.fail())
        return;
    read.m_TemporaryRelations.StreamIn(is);
    uint8_t flag = 0;
    if (is.fail() || !StreamReadBytes(is, &flag, 1))
        return;
    if (flag > 1) {
        is.setstate(std::ios::failbit);
        return;
    }
    read.m_Temporary = flag == 1;
    *this = read;
}

// ---- the matrix ----

AssociationMatrix::AssociationMatrix(const AssociationMatrix& other)
    : XSmartObject(), m_SpriteKeys(other.m_SpriteKeys), m_GoalKeys(other.m_GoalKeys),
      m_Associations(other.m_Associations), m_Times(other.m_Times), m_Affinities(other.m_Affinities)
{
}

// Copies the five tables and nothing of the XSmartObject base, just as the copy constructor starts
// with a fresh base.
AssociationMatrix& AssociationMatrix::operator=(const AssociationMatrix& other)
{
    if (&other != this) {
        m_SpriteKeys = other.m_SpriteKeys;
        m_GoalKeys = other.m_GoalKeys;
        m_Associations = other.m_Associations;
        m_Times = other.m_Times;
        m_Affinities = other.m_Affinities;
    }
    return *this;
}

AssociationMatrix::~AssociationMatrix() = default;

// Decides which sprites share memories. Pets and babies are told apart by instance; everything
// else gets an empty instance and is known by class alone, so two toys of one class lead to the
// same key. Null gives the default identifier.
SpriteIdentifier AssociationMatrix::MatrixIdentifier(const ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return SpriteIdentifier();
    // IsThisAPet takes a non-const pointer, hence the cast.
    ZuraSprite* self = const_cast<ZuraSprite*>(sprite);
    if (sprite->IsThisAPet(self) || sprite->GetIsBaby())
        return SpriteIdentifier(sprite->GetInstanceID(), sprite->GetClassID());
    return SpriteIdentifier(XGUID(), sprite->GetClassID());
}

// An index of -1 stands for no goal and has a class id of its own, so it can own cells like a real
// goal. An index the registry does not know answers false and leaves the id unset.
bool AssociationMatrix::GoalClassIDOf(int goalIndex, int16_t& classID)
{
    if (goalIndex == -1) {
        classID = cNoGoalClassID;
        return true;
    }
    const Goal* goal = SBehaviorRegistry::GetGoal(goalIndex);
    if (goal == nullptr)
        return false;
    classID = goal->GetClassID();
    return true;
}

// Adds the strength to the cell of this sprite and goal, creating either key and the cell when
// they do not exist yet.
void AssociationMatrix::ReinforceAssociation(XTSmartPtr<ZuraSprite*> sprite, short goalClassID, int strength)
{
    const SpriteIdentifier identifier = MatrixIdentifier(sprite.Get());
    // Keys are held by index, not by reference, because appending can move the table.
    int spriteKey = LookUpSpriteKey(identifier);
    if (spriteKey < 0) {
        m_SpriteKeys.Append(SpriteKey(identifier));
        spriteKey = m_SpriteKeys.GetSize() - 1;
    }
    int goalKey = LookUpGoalKey(goalClassID);
    if (goalKey < 0) {
        m_GoalKeys.Append(GoalKey(goalClassID));
        goalKey = m_GoalKeys.GetSize() - 1;
    }
    const int32_t now = XTimestamp();
    int cell = -1;
    // The pair already has a cell: its strength is added up and clamped, so 90 reinforced by 30
    // stays at 100, and its time is renewed.
    if (m_SpriteKeys[spriteKey].FindIntersection(m_GoalKeys[goalKey], cell)) {
        m_Associations[cell] = MatrixClampAssociation(static_cast<int64_t>(m_Associations[cell]) + strength);
        m_Times[cell] = now;
        return;
    }
    // The new cell's index is the old array size; with seven cells it is 7. Both keys must list it
    // and both arrays must grow by one, or the indexes no longer match.
    cell = m_Associations.GetSize();
    m_SpriteKeys[spriteKey].AddKey(cell);
    m_GoalKeys[goalKey].AddKey(cell);
    m_Associations.Append(MatrixClampAssociation(strength));
    m_Times.Append(now);
}

// Averages over all goals known for the sprite and gives the latest of their times. An unknown
// sprite answers 0 with time 0.
int AssociationMatrix::GetAssociation(const XTSmartPtr<ZuraSprite*>& sprite, XTimestamp& time) const
{
    time = XTimestamp(0);
    const int key = LookUpSpriteKey(MatrixIdentifier(sprite.Get()));
    if (key < 0)
        return cNoAssociation;
    return MatrixAverage(m_SpriteKeys[key], m_Associations, m_Times, time);
}

int AssociationMatrix::GetAssociation(const GoalToken& token, XTimestamp& time) const
{
    time = XTimestamp(0);
    int16_t goalClassID = 0;
    if (!GoalClassIDOf(token.m_Index, goalClassID))
        return cNoAssociation;
    const int goalKey = LookUpGoalKey(goalClassID);
    ZuraSprite* subject = token.m_Subject.Get();
    // Without a real subject the question is about the goal in general, so the answer is averaged
    // over all sprites linked with it.
    if (subject == nullptr || subject == g_EmptySprite) {
        if (goalKey < 0)
            return cNoAssociation;
        return MatrixAverage(m_GoalKeys[goalKey], m_Associations, m_Times, time);
    }
    const int spriteKey = LookUpSpriteKey(MatrixIdentifier(subject));
    int cell = -1;
    // With a subject, both keys must exist and share a cell; otherwise the pair counts as having
    // no association.
    if (spriteKey < 0 || goalKey < 0 || !m_SpriteKeys[spriteKey].FindIntersection(m_GoalKeys[goalKey], cell))
        return cNoAssociation;
    return m_Associations[cell];
}

// Lets dislikes fade by one a call while positive strengths stay: a cell at -3 reaches 0 after
// three calls, and Cleanup can then drop it.
void AssociationMatrix::RelaxAssociations()
{
    for (int i = 0; i < m_Associations.GetSize(); ++i) {
        if (m_Associations[i] < 0)
            ++m_Associations[i];
    }
}

namespace {

// Takes cell `c` out of each key's list (last key and position first),
// lowering later indexes; keys left empty are removed.
template <class Key>
void MatrixDropCellFromKeys(zqvector<Key>& keys, int cell)
{
    // Walks backward, so removing an entry or a key does not shift those still to be visited.
    for (int k = keys.GetSize() - 1; k >= 0; --k) {
        Key& key = keys[k];
        for (int p = key.GetKeyCount() - 1; p >= 0; --p) {
            // Keeps entries in line with the shrinking arrays: when cell 5 goes, an entry of 8
            // becomes 7 and an entry of 3 stays.
            if (key.GetKey(p) == cell)
                key.RemoveKey(p);
            else if (key.GetKey(p) > cell)
                key.SetKey(key.GetKey(p) - 1, p);
        }
        if (key.GetKeyCount() == 0)
            MatrixRemoveAt(keys, k);
    }
}

} // namespace

// The one place where a cell disappears. Keys and arrays change together here, and afterwards any
// cell index or key position the caller still holds may be stale.
void AssociationMatrix::RemoveCell(int cell)
{
    MatrixDropCellFromKeys(m_SpriteKeys, cell);
    MatrixDropCellFromKeys(m_GoalKeys, cell);
    MatrixRemoveAt(m_Associations, cell);
    MatrixRemoveAt(m_Times, cell);
}

// Drops cells of strength 0. A lookup of that pair answers 0 either way, but averages change:
// cells of 60 and 0 average 30 before and 60 after. It counts down because RemoveCell shifts only
// the cells above the one removed, which have been checked already.
void AssociationMatrix::Cleanup()
{
    for (int c = m_Associations.GetSize() - 1; c >= 0; --c) {
        if (m_Associations[c] == 0)
            RemoveCell(c);
    }
}

// Forgets a sprite but keeps its strengths, handing its cells to the key of the empty identifier
// and merging those with the same goal.
void AssociationMatrix::DeleteSpriteKey(const SpriteIdentifier& identifierArg)
{
    // A copy: the argument may be a key's own identifier, and the key table
    // grows and shrinks below.
    const SpriteIdentifier identifier = identifierArg;
    const SpriteIdentifier empty;
    // The empty identifier is where the cells go, so it cannot itself be deleted.
    if (identifier == empty || LookUpSpriteKey(identifier) < 0)
        return;
    // Cells are handed over one at a time: a merge removes a cell and moves
    // later indexes (and may remove the empty identifier's key with it), so
    // both keys are looked up afresh each round. Every round takes one entry
    // off the deleted key's list, so the loop ends.
    for (;;) {
        const int deleted = LookUpSpriteKey(identifier);
        if (deleted < 0)
            return; // its last cell was merged away, and the key with it
        SpriteKey& from = m_SpriteKeys[deleted];
        // All cells are handed over. The key goes, and the empty identifier's key is created if no
        // cell needed it before.
        if (from.GetKeyCount() == 0) {
            MatrixRemoveAt(m_SpriteKeys, deleted);
            if (LookUpSpriteKey(empty) < 0)
                m_SpriteKeys.Append(SpriteKey(empty));
            return;
        }
        const int cell = from.GetKey(0);
        // The reference is not used after this line, since the append below can move the key
        // table.
        from.RemoveKey(0);
        if (cell < 0 || cell >= m_Associations.GetSize())
            continue; // names no cell: nothing to hand over
        if (LookUpSpriteKey(empty) < 0)
            m_SpriteKeys.Append(SpriteKey(empty));
        SpriteKey& to = m_SpriteKeys[LookUpSpriteKey(empty)];
        const int goalKey = FindGoalKeyFor(cell);
        int shared = -1;
        // The empty identifier has no cell for this goal yet, so the cell merely changes owner;
        // its strength, time and index stay.
        if (goalKey < 0 || !to.FindIntersection(m_GoalKeys[goalKey], shared)) {
            to.AddKey(cell);
            continue;
        }
        if (shared == cell || shared < 0 || shared >= m_Associations.GetSize())
            continue; // already the empty identifier's
        // Both keys have a cell for the goal: the strengths are added and clamped, 70 and 50
        // giving 100, and the later time is kept before the spare cell is removed.
        m_Associations[shared] =
            MatrixClampAssociation(static_cast<int64_t>(m_Associations[shared]) + m_Associations[cell]);
        m_Times[shared] = std::max(m_Times[shared], m_Times[cell]);
        RemoveCell(cell);
    }
}

// Identifiers stay unique in this class because a key is appended only after this search has
// answered -1.
int AssociationMatrix::LookUpSpriteKey(const SpriteIdentifier& identifier) const
{
    for (int i = 0; i < m_SpriteKeys.GetSize(); ++i) {
        if (m_SpriteKeys[i].GetIdentifier() == identifier)
            return i;
    }
    return -1;
}

int AssociationMatrix::LookUpGoalKey(short goalClassID) const
{
    for (int i = 0; i < m_GoalKeys.GetSize(); ++i) {
        if (m_GoalKeys[i].GetIdentifier() == goalClassID)
            return i;
    }
    return -1;
}

// Goes from a cell back to its goal by searching all the lists, since a cell does not store its
// owner. It answers -1 if no goal key lists it.
int AssociationMatrix::FindGoalKeyFor(int cell) const
{
    for (int i = 0; i < m_GoalKeys.GetSize(); ++i) {
        for (int p = 0; p < m_GoalKeys[i].GetKeyCount(); ++p) {
            if (m_GoalKeys[i].GetKey(p) == cell)
                return i;
        }
    }
    return -1;
}

// ---- affinities ----

int AssociationMatrix::FindAffinity(const XGUID& target) const
{
    for (int i = 0; i < m_Affinities.GetSize(); ++i) {
        if (m_Affinities[i].GetTarget() == target)
            return i;
    }
    return -1;
}

// An unknown target resets the output to the default descriptor, so the caller never keeps an
// older value.
bool AssociationMatrix::GetAffinity(const XGUID& target, AffinityDescriptor& out) const
{
    const int i = FindAffinity(target);
    if (i < 0) {
        out = AffinityDescriptor();
        return false;
    }
    m_Affinities[i].GetRelations(out);
    return true;
}

// The only setter that adds a target; the temporary and reset calls below change known targets and
// quietly ignore others.
void AssociationMatrix::SetAffinity(const XGUID& target, const AffinityDescriptor& affinity)
{
    const int i = FindAffinity(target);
    if (i < 0)
        m_Affinities.Append(One2OneDescriptor(affinity, target));
    else
        m_Affinities[i].SetRelations(affinity);
}

void AssociationMatrix::SetTemporaryAffinity(const XGUID& target, const AffinityDescriptor& affinity)
{
    const int i = FindAffinity(target);
    if (i >= 0)
        m_Affinities[i].SetTemporaryRelations(affinity);
}

void AssociationMatrix::ResetAffinity(const XGUID& target, const AffinityDescriptor& affinity)
{
    const int i = FindAffinity(target);
    if (i >= 0)
        m_Affinities[i].ResetRelations(affinity);
}

// ---- the record ----

void AssociationMatrix::StreamOut(std::ostream& os) const
{
    // The order, sprite keys, goal keys, strengths, times, affinities, each led by its count, is
    // the one StreamIn reads and must change in both together.
    StreamWriteI32(os, m_SpriteKeys.GetSize());
    for (int i = 0; i < m_SpriteKeys.GetSize(); ++i)
        m_SpriteKeys[i].StreamOut(os);
    StreamWriteI32(os, m_GoalKeys.GetSize());
    for (int i = 0; i < m_GoalKeys.GetSize(); ++i)
        m_GoalKeys[i].StreamOut(os);
    StreamWriteI32(os, m_Associations.GetSize());
    for (int i = 0; i < m_Associations.GetSize(); ++i)
        StreamWriteI32(os, m_Associations[i]);
    StreamWriteI32(os, m_Times.GetSize());
    for (int i = 0; i < m_Times.GetSize(); ++i)
        StreamWriteI32(os, m_Times[i]);
    StreamWriteI32(os, m_Affinities.GetSize());
    for (int i = 0; i < m_Affinities.GetSize(); ++i)
        m_Affinities[i].StreamOut(os);
}

namespace {

// Elements report failure only through the stream, so it is tested after each one. The table may
// be partly filled on false, which is why callers pass a temporary matrix's table.
template <class T>
bool MatrixReadTable(std::istream& is, int32_t minSize, zqvector<T>& table)
{
    int32_t count = 0;
    if (!MatrixReadCount(is, minSize, count))
        return false;
    table.SetSize(count);
    for (int32_t i = 0; i < count; ++i) {
        table[i].StreamIn(is);
        if (is.fail())
            return false;
    }
    return true;
}

bool MatrixReadInts(std::istream& is, zqvector<int32_t>& table)
{
    int32_t count = 0;
    if (!MatrixReadCount(is, cMatrixIntSize, count))
        return false;
    table.SetSize(count);
    for (int32_t i = 0; i < count; ++i) {
        if (!StreamReadI32(is, table[i]))
            return false;
    }
    return true;
}

// Every entry of every key names a cell, and every cell is listed exactly
// once over all the keys: each cell has one owner.
template <class Key>
bool MatrixKeysOwnEachCellOnce(const zqvector<Key>& keys, int cells)
{
    // With three cells, lists {0, 2} and {1} pass, while {0, 2} and {2} fail at the repeated 2.
    // With no cells, only empty lists pass.
    std::vector<uint8_t> listed(static_cast<size_t>(cells), 0);
    for (int k = 0; k < keys.GetSize(); ++k) {
        for (int p = 0; p < keys[k].GetKeyCount(); ++p) {
            const int cell = keys[k].GetKey(p);
            if (cell < 0 || cell >= cells || listed[static_cast<size_t>(cell)] != 0)
                return false;
            listed[static_cast<size_t>(cell)] = 1;
        }
    }
    return std::find(listed.begin(), listed.end(), 0) == listed.end();
}

} // namespace

void AssociationMatrix::StreamIn(std::istream& is)
{
    // Everything goes into this local matrix first, so a short or refused stream leaves the live
    // one as it was.
    AssociationMatrix read;
    if (!MatrixReadTable(is, cMatrixSpriteKeyMinSize, read.m_SpriteKeys) ||
        !MatrixReadTable(is, cMatrixGoalKeyMinSize, read.m_GoalKeys) || !MatrixReadInts(is, read.m_Associations) ||
        !MatrixReadInts(is, read.m_Times) || !MatrixReadTable(is, One2OneDescriptor::cStreamSize, read.m_Affinities))
        return;
    const int cells = read.m_Associations.GetSize();
    // Strengths and times share their indexes, so their counts must match.
    bool sound = read.m_Times.GetSize() == cells;
    for (int i = 0; sound && i < cells; ++i)
        sound = read.m_Associations[i] >= -cMaxAssociation && read.m_Associations[i] <= cMaxAssociation;
    // Run on each key table separately, giving each cell exactly one sprite and one goal. The
    // lookups index the arrays straight from these lists without checking, so a wrong entry must
    // be refused here.
    sound = sound && MatrixKeysOwnEachCellOnce(read.m_SpriteKeys, cells) &&
            MatrixKeysOwnEachCellOnce(read.m_GoalKeys, cells);
    if (!sound) {
        is.setstate(std::ios::failbit);
        return;
    }
    *this = read;
}
