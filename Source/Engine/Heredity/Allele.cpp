/*
 * Holds one heritable value as a number or a set of states, streams it, and merges two parents'
 * values into a child's. Reading fills a separate Record first, and Assign touches the fields only
 * once that has succeeded. Don't care is the value -1, which as a state word has all 32 bits set,
 * so the state methods test for it before using the bits.
 */
#include "Heredity/Allele.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <istream>
#include <ostream>

#include "Foundation/FuzloMath.h"
#include "Foundation/StreamIO.h"
#include "Heredity/DataValue.h"
#include "Platform/System/Random.h"

namespace {

// Half the sum, truncated toward zero; never overflows.
int32_t Mean(int32_t a, int32_t b)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
}

// The unsigned cast makes negative states wrap too: 33 gives bit 1 and -1 gives bit 31.
uint32_t StateBit(int state)
{
    // States wrap into 0..31 (a shift by 32 or more is undefined).
    return 1u << (static_cast<unsigned>(state) & 31u);
}

} // namespace

bool HeredityCoin(int percent)
{
    return (plat::NextRandom() >> 2) % 100 < percent;
}

Allele::Allele() = default;

Allele::Allele(int center, int range, int weight, unsigned char weightType, unsigned char combineType)
    : m_Value(center), m_Range(range), m_Weight(weight), m_WeightType(weightType), m_CombineType(combineType)
{
}

Allele::Allele(bool multiState, int weight, unsigned char weightType)
    : m_Weight(weight), m_WeightType(weightType), m_MultiState(multiState)
{
}

// The members take their in-class defaults before the assignment runs, so a copied state set ends
// with range 0, not the source's range.
Allele::Allele(const Allele& other)
{
    *this = other;
}

Allele& Allele::operator=(const Allele& other)
{
    // The flag goes first because the range test below reads the new flag, not the old one.
    m_MultiState = other.m_MultiState;
    m_Value = other.m_Value;
    if (!m_MultiState)
        m_Range = other.m_Range;
    m_Weight = other.m_Weight;
    m_WeightType = other.m_WeightType;
    m_CombineType = other.m_CombineType;
    return *this;
}

Allele::~Allele() = default;

void Allele::WriteRecord(std::ostream& os) const
{
    // Writes the stored value rather than Center(), which a DataValue overrides to add its offset.
    StreamWriteI32(os, m_Value);
    StreamWriteI32(os, m_Range);
    const uint8_t flag = m_MultiState ? 1 : 0;
    StreamWriteBytes(os, &flag, 1);
    StreamWriteI32(os, m_Weight);
    StreamWriteBytes(os, &m_WeightType, 1);
    StreamWriteBytes(os, &m_CombineType, 1);
}

bool Allele::ReadRecord(std::istream& is, Record& out)
{
    uint8_t flag = 0;
    if (!StreamReadI32(is, out.value) || !StreamReadI32(is, out.range) || !StreamReadBytes(is, &flag, 1)
        || !StreamReadI32(is, out.weight) || !StreamReadBytes(is, &out.weightType, 1)
        || !StreamReadBytes(is, &out.combineType, 1))
        return false;
    if (flag > 1) {
        // Callers such as Chromosome::StreamIn see only the stream, so a bad flag has to fail it
        // as a short read does.
        is.setstate(std::ios::failbit);
        return false;
    }
    out.multiState = flag == 1;
    return true;
}

// Unlike operator=, this stores the range of a state set too, so the record can be written back
// unchanged.
void Allele::Assign(const Record& record)
{
    m_Value = record.value;
    m_Range = record.range;
    m_MultiState = record.multiState;
    m_Weight = record.weight;
    m_WeightType = record.weightType;
    m_CombineType = record.combineType;
}

void Allele::StreamOut(std::ostream& os) const
{
    WriteRecord(os);
}

void Allele::StreamIn(std::istream& is)
{
    Record record;
    if (ReadRecord(is, record))
        Assign(record);
}

void Allele::Print() const {}

int32_t Allele::GetAdjustedWeight(int percent) const
{
    if (m_Weight == 0)
        return 0;
    // The product is formed in 64 bits and the division drops the fraction: 33 percent of weight
    // 50 is 16, and weight type 2 then gives 34.
    const int64_t share = static_cast<int64_t>(percent) * m_Weight / 100;
    if (m_WeightType == 2)
        return ClampToInt(m_Weight - share);
    return ClampToInt(share);
}

void Allele::AddState(int state)
{
    // Starting from 0 matters: OR-ing a bit into the all-ones word would leave it don't care.
    uint32_t states = DontCare() ? 0 : GetStates();
    SetStates(states | StateBit(state));
}

bool Allele::HasState(int state) const
{
    return DontCare() || (GetStates() & StateBit(state)) != 0;
}

int32_t Allele::PickState() const
{
    // An empty set needs its own test, since countr_zero(0) is 32; states 2 and 3 (word 12) give
    // 2.
    if (DontCare() || GetStates() == 0)
        return -1;
    return std::countr_zero(GetStates());
}

DataValue Allele::Combine(const Allele& a, const Allele& b)
{
    // Starts as don't care with range 0, and stays so for two numbers that both care when a's
    // combine type is not 0.
    DataValue r;
    r.SetMultiState(a.IsMultiState());
    if (a.IsMultiState()) {
        if (a.DontCare())
            r.SetStates(b.GetStates());
        else if (b.DontCare())
            r.SetStates(a.GetStates());
        else
            r.SetStates(a.GetStates() | b.GetStates());
    } else if (a.DontCare()) {
        r.SetCenter(b.Center());
        r.SetRange(b.Range());
    } else if (b.DontCare()) {
        r.SetCenter(a.Center());
        r.SetRange(a.Range());
    } else if (a.GetCombineType() == 0) {
        // One parent's centre with 25 percent each, a value between them
        // with 12.5 percent, their mean with 37.5 percent. The draws are
        // made in this order only as far as they are reached: a seeded run
        // depends on it.
        const int32_t ca = a.Center();
        const int32_t cb = b.Center();
        int32_t center = 0;
        if (HeredityCoin(50))
            center = HeredityCoin(50) ? ca : cb;
        else if (HeredityCoin(25))
            center = rand2(std::min(ca, cb), std::max(ca, cb));
        else
            center = Mean(ca, cb);
        r.SetCenter(center);
        r.SetRange(Mean(a.Range(), b.Range()));
    }
    r.SetWeight(Mean(a.GetWeight(), b.GetWeight()));
    // This draw is made in every case, even when both types are equal, so skipping it would shift
    // all later draws of a seeded run.
    r.SetWeightType(HeredityCoin(50) ? a.GetWeightType() : b.GetWeightType());
    return r;
}

bool Allele::operator==(const Allele& other) const
{
    if (m_MultiState != other.m_MultiState || m_Value != other.m_Value)
        return false;
    // Matches operator=, which leaves a state set's range behind, so a copy still equals its
    // source.
    if (!m_MultiState && m_Range != other.m_Range)
        return false;
    return m_Weight == other.m_Weight && m_WeightType == other.m_WeightType
        && m_CombineType == other.m_CombineType;
}
