#pragma once
// A row of data values describing inherited attitudes or the traits of a
// thing. A sprite descriptor holds 43 values, one per item adjective
// (positions 0 to 38, named by ToyTraitStrings) and four more from the sprite
// chromosome; a goal descriptor 10, one per behaviour trait (named by
// BehaviorTraitStrings; position 6, Intelligence, sets how fast a character
// learns).
//
// Similarity measures, 0 to 100, how well a thing matches this side's
// attitudes: only this side's weights and weight types count, the other side
// gives its values and ranges. A position either side does not hold counts
// as don't care (descriptors loaded from a saved baby may be of any length).
//
// Stream form: an int32 count n (little-endian), then n data-value records of
// 23 bytes (DataValue.h); a value brings its offset up to date as it is
// written. A count outside 0 to c_MaxStreamValues, or more than the bytes
// left hold, fails the stream before anything is allocated; a damaged value
// record fails it too; either way the descriptor is left as it was. An
// accepted count is kept as read.

#include <cstdint>
#include <iosfwd>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Heredity/DataValue.h"

class Chromosome;
class SpriteChromosome;
class BehaviorChromosome;
class GoalToken;
class ZuraSprite;

class BehaviorDescriptor {
public:
    static constexpr int32_t c_MaxStreamValues = 1024;
    // The similarity of descriptors that share nothing to compare.
    static constexpr int32_t c_NeutralSimilarity = 50;

    BehaviorDescriptor() = default;
    explicit BehaviorDescriptor(const zqvector<DataValue>& values) { Assign(values); }
    // n don't-care values.
    explicit BehaviorDescriptor(int count);
    BehaviorDescriptor(const BehaviorDescriptor& other) { Assign(other.m_Values); }
    // Resizes to the other's length and assigns every value.
    BehaviorDescriptor& operator=(const BehaviorDescriptor& other);
    virtual ~BehaviorDescriptor();

    int32_t GetSize() const { return m_Values.GetSize(); }
    DataValue& operator[](int32_t i) { return m_Values[i]; }
    const DataValue& operator[](int32_t i) const { return m_Values[i]; }
    // The value at i; a don't-care value for a position not held.
    const DataValue& ValueAt(int32_t i) const;

    // Every value of this equals the other's at the same position.
    bool operator==(const BehaviorDescriptor& other) const;
    int Similarity(const BehaviorDescriptor& other) const;
    void Print() const {}

    void StreamOut(std::ostream& os) const;
    void StreamIn(std::istream& is);

protected:
    // Element i = Chromosome::MapToPhenotype of a and b at i, for i below n.
    void FillFrom(const Chromosome& a, const Chromosome& b, int32_t n);
    void Assign(const zqvector<DataValue>& values);

    zqvector<DataValue> m_Values;
};

class SpriteDescriptor : public BehaviorDescriptor {
public:
    static constexpr int32_t c_NumValues = 43;

    SpriteDescriptor() : BehaviorDescriptor(c_NumValues) {}
    SpriteDescriptor(const SpriteChromosome& a, const SpriteChromosome& b);
    explicit SpriteDescriptor(const zqvector<DataValue>& values) : BehaviorDescriptor(values) {}
    // The item's own traits: categories as state sets (the adjective's bit
    // modulo 32), magnitudes as values of range 0, unset adjectives and
    // positions 39 to 42 don't care.
    explicit SpriteDescriptor(const XTSmartPtr<ZuraSprite*>& sprite);
    SpriteDescriptor(const SpriteDescriptor&) = default;
    SpriteDescriptor& operator=(const SpriteDescriptor&) = default;
    ~SpriteDescriptor() override;
};

class GoalDescriptor : public BehaviorDescriptor {
public:
    static constexpr int32_t c_NumValues = 10;

    GoalDescriptor() : BehaviorDescriptor(c_NumValues) {}
    GoalDescriptor(const BehaviorChromosome& a, const BehaviorChromosome& b);
    explicit GoalDescriptor(const zqvector<DataValue>& values) : BehaviorDescriptor(values) {}
    // Ten don't-care values: the token is not read, so a goal judged this
    // way is neutral.
    explicit GoalDescriptor(const GoalToken&) : BehaviorDescriptor(c_NumValues) {}
    GoalDescriptor(const GoalDescriptor&) = default;
    GoalDescriptor& operator=(const GoalDescriptor&) = default;
    ~GoalDescriptor() override;
};
