#include "Characters/BehaviorDescriptor.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "Foundation/StreamIO.h"
#include "Heredity/Chromosome.h"

BehaviorDescriptor::~BehaviorDescriptor() = default;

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
    std::string records(static_cast<size_t>(count) * DataValue::c_StreamSize, '\0');
    if (!StreamReadBytes(is, records.data(), records.size()))
        return;
    std::istringstream check(records);
    DataValue probe;
    for (int32_t i = 0; i < count; ++i)
        probe.StreamIn(check);
    if (check.fail()) {
        is.setstate(std::ios::failbit);
        return;
    }
    std::istringstream in(records);
    m_Values.SetSize(count);
    for (int32_t i = 0; i < count; ++i)
        m_Values[i].StreamIn(in);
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

GoalDescriptor::GoalDescriptor(const BehaviorChromosome& a, const BehaviorChromosome& b)
{
    FillFrom(a, b, BehaviorChromosome::c_NumAlleles);
}
