#pragma once
// A character's inherited attitudes: a row of data values. A sprite
// descriptor holds the attitudes towards objects (43 values, positions as the
// sprite chromosome's), a goal descriptor those towards behaviours (10, by
// BehaviorTrait).
//
// Stream form: an int32 count n (little-endian), then n data-value records of
// 23 bytes (DataValue.h). A count outside 0 to c_MaxStreamValues fails the
// stream before anything changes.
//
// STAND-IN until the characters issue: built from chromosomes only; the
// similarity of descriptors and the descriptor of a sprite come with it.

#include <cstdint>
#include <iosfwd>

#include "Foundation/zqvector.h"
#include "Heredity/DataValue.h"

class Chromosome;
class SpriteChromosome;
class BehaviorChromosome;

class BehaviorDescriptor {
public:
    static constexpr int32_t c_MaxStreamValues = 1024;

    BehaviorDescriptor() = default;
    BehaviorDescriptor(const BehaviorDescriptor&) = default;
    BehaviorDescriptor& operator=(const BehaviorDescriptor&) = default;
    virtual ~BehaviorDescriptor();

    int32_t GetSize() const { return m_Values.GetSize(); }
    DataValue& operator[](int32_t i) { return m_Values[i]; }
    const DataValue& operator[](int32_t i) const { return m_Values[i]; }

    void StreamOut(std::ostream& os) const;
    // Fails the stream on a count out of bounds or a short or bad record;
    // the descriptor changes only when every value was read.
    void StreamIn(std::istream& is);

protected:
    // Element i = Chromosome::MapToPhenotype of a and b at i, for i below n.
    void FillFrom(const Chromosome& a, const Chromosome& b, int32_t n);

    zqvector<DataValue> m_Values;
};

class SpriteDescriptor : public BehaviorDescriptor {
public:
    SpriteDescriptor(const SpriteChromosome& a, const SpriteChromosome& b);
};

class GoalDescriptor : public BehaviorDescriptor {
public:
    GoalDescriptor(const BehaviorChromosome& a, const BehaviorChromosome& b);
};
