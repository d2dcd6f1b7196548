/*
 * Builds rows of data values from a pair of chromosomes or from a sprite's adjectives, compares
 * them and moves them to and from streams. The derived constructors only fill the row; comparison
 * and streaming work on the base class's list by position. Both comparisons read the other side
 * through ValueAt, so rows of unequal length can be compared without a length check. Loading
 * checks a whole record set in memory before it touches the current values.
 */
#include "Characters/BehaviorDescriptor.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "Foundation/StreamIO.h"
#include "Heredity/Chromosome.h"
#include "Heredity/ChromosomeNames.h"
#include "Objects/ZuraSprite.h"

namespace {

const DataValue& DescriptorDontCare()
{
    // Callers get a reference to this one object, so it has to outlive the call; being const, it
    // cannot be changed through one of them.
    static const DataValue dontCare;
    return dontCare;
}

} // namespace

BehaviorDescriptor::BehaviorDescriptor(int count)
{
    // A negative count gives an empty row.
    m_Values.SetSize(std::max(count, 0));
}

BehaviorDescriptor::~BehaviorDescriptor() = default;

BehaviorDescriptor& BehaviorDescriptor::operator=(const BehaviorDescriptor& other)
{
    if (&other != this)
        Assign(other.m_Values);
    return *this;
}

void BehaviorDescriptor::Assign(const zqvector<DataValue>& values)
{
    m_Values.SetSize(values.GetSize());
    for (int32_t i = 0; i < values.GetSize(); ++i)
        m_Values[i] = values[i];
}

const DataValue& BehaviorDescriptor::ValueAt(int32_t i) const
{
    if (i < 0 || i >= m_Values.GetSize())
        return DescriptorDontCare();
    return m_Values[i];
}

bool BehaviorDescriptor::operator==(const BehaviorDescriptor& other) const
{
    // Only this side's positions are walked: an empty row equals any other, and values the other
    // holds past this length are not looked at.
    for (int32_t i = 0; i < m_Values.GetSize(); ++i) {
        if (!(m_Values[i] == other.ValueAt(i)))
            return false;
    }
    return true;
}

int BehaviorDescriptor::Similarity(const BehaviorDescriptor& other) const
{
    // Wide sums: weights of a damaged saved baby may be anything.
    int64_t weights = 0;
    int64_t weighted = 0;
    int counted = 0;
    for (int32_t i = 0; i < m_Values.GetSize(); ++i) {
        const DataValue& mine = m_Values[i];
        const DataValue& theirs = other.ValueAt(i);
        if (mine.GetWeight() == 0 || mine.DontCare() || theirs.DontCare())
            continue;
        const int overlap = mine.Overlap(theirs);
        // The weight depends on the overlap, so the overlap has to be worked out first.
        const int64_t weight = mine.GetAdjustedWeight(overlap);
        weights += weight;
        weighted += weight * overlap;
        ++counted;
    }
    if (counted == 0 || weights < 1)
        return c_NeutralSimilarity;
    // A weighted mean, truncated: adjusted weights 2 and 1 with overlaps 90 and 30 give (180 + 30)
    // / 3 = 70. The clamp matters when weights have mixed signs: 3 and -2 with overlaps 100 and 0
    // give 300 / 1, returned as 100.
    return static_cast<int>(std::clamp<int64_t>(weighted / weights, 0, 100));
}

void BehaviorDescriptor::StreamOut(std::ostream& os) const
{
    StreamWriteI32(os, m_Values.GetSize());
    for (int32_t i = 0; i < m_Values.GetSize(); ++i)
        m_Values[i].StreamOut(os);
}

void BehaviorDescriptor::StreamIn(std::istream& is)
{
    int32_t count = 0;
    if (!StreamReadCount(is, c_MaxStreamValues, count))
        return;
    // The records are taken whole first and read from memory once all are
    // there and sound, so a damaged stream leaves the descriptor as it was.
    // (Copying read values over would not do: a copied state set keeps the
    // range of the value it lands on.)
    const int64_t left = StreamBytesRemaining(is);
    const int64_t need = static_cast<int64_t>(count) * DataValue::c_StreamSize;
    // Three records need 69 bytes. A negative remainder skips this test, and a shortage then shows
    // up when the bytes are read below.
    if (left >= 0 && need > left) {
        is.setstate(std::ios::failbit);
        return;
    }
    std::string records(static_cast<size_t>(need), '\0');
    if (!StreamReadBytes(is, records.data(), records.size()))
        return;
    std::istringstream check(records);
    DataValue probe;
    // One probe serves every record because only the stream's state matters here; a failure stays
    // set, so a single test after the loop is enough.
    for (int32_t i = 0; i < count; ++i)
        probe.StreamIn(check);
    if (check.fail()) {
        is.setstate(std::ios::failbit);
        return;
    }
    std::istringstream in(records);
    m_Values.SetSize(count);
    for (int32_t i = 0; i < count; ++i) {
        // Elements kept by the resize may hold earlier contents, so each is reset before its
        // record is read.
        m_Values[i] = DataValue();
        m_Values[i].StreamIn(in);
    }
}

void BehaviorDescriptor::FillFrom(const Chromosome& a, const Chromosome& b, int32_t n)
{
    m_Values.SetSize(n);
    for (int32_t i = 0; i < n; ++i)
        m_Values[i] = Chromosome::MapToPhenotype(a, b, i);
}

SpriteDescriptor::SpriteDescriptor(const SpriteChromosome& a, const SpriteChromosome& b)
{
    FillFrom(a, b, SpriteChromosome::c_NumAlleles);
}

SpriteDescriptor::SpriteDescriptor(const XTSmartPtr<ZuraSprite*>& sprite) : BehaviorDescriptor(c_NumValues)
{
    // Without a sprite all 43 values stay as the base constructor made them.
    if (sprite.Get() == nullptr)
        return;
    for (int32_t i = 0; i < eNumAdj; ++i) {
        const int adjective = sprite->GetAdjValue(static_cast<EAdj>(i));
        if (adjective == -1)
            continue;
        if (i < c_NumCategoryAdj) {
            DataValue states(true);
            states.AddState(adjective);
            m_Values[i] = states;
        } else {
            m_Values[i] = DataValue(adjective, 0);
        }
    }
}

SpriteDescriptor::~SpriteDescriptor() = default;

GoalDescriptor::GoalDescriptor(const BehaviorChromosome& a, const BehaviorChromosome& b)
{
    FillFrom(a, b, BehaviorChromosome::c_NumAlleles);
}

GoalDescriptor::~GoalDescriptor() = default;
