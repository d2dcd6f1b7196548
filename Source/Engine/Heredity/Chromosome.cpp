/*
 * Keeps a row of alleles and does the work on whole rows: building each kind's defaults, crossing
 * two parents, streaming and comparing. The work on a single position is left to Allele. Clone
 * keeps the concrete kind, which crossover relies on to build a child without knowing that kind.
 */
#include "Heredity/Chromosome.h"

#include <istream>
#include <ostream>

#include "Foundation/FuzloMath.h"
#include "Foundation/StreamIO.h"
#include "Heredity/ChromosomeNames.h"

bool StreamReadCount(std::istream& is, int32_t maxCount, int32_t& count)
{
    // Read into a local, so count keeps its old value on failure.
    int32_t read = 0;
    if (!StreamReadI32(is, read))
        return false;
    if (read < 0 || read > maxCount) {
        is.setstate(std::ios::failbit);
        return false;
    }
    count = read;
    return true;
}

Chromosome::Chromosome(int32_t numAlleles)
{
    m_Alleles.SetSize(numAlleles);
}

Chromosome::Chromosome(const Chromosome& other) : m_Alleles(other.m_Alleles) {}

Chromosome& Chromosome::operator=(const Chromosome& other)
{
    m_Alleles = other.m_Alleles;
    return *this;
}

Chromosome::~Chromosome() = default;

const Allele& Chromosome::GetAllele(int32_t i) const
{
    // One shared default object, so the returned reference stays valid after the call.
    static const Allele s_DontCare;
    return Holds(i) ? m_Alleles[i] : s_DontCare;
}

DataValue Chromosome::MapToPhenotype(const Chromosome& a, const Chromosome& b, int32_t i)
{
    return Allele::Combine(a.GetAllele(i), b.GetAllele(i));
}

Chromosome* Chromosome::CrossoverAndMutate(const Chromosome& a, const Chromosome& b)
{
    const bool fromA = HeredityCoin(50);
    const Chromosome& other = fromA ? b : a;
    Chromosome* child = (fromA ? a : b).Clone();
    const int32_t n = child->GetNumAlleles();
    // With 10 alleles and a cut of 4, positions 0 to 3 stay the clone's and 4 to 9 come from the
    // other parent; if that one holds only 7, positions 7 to 9 stay the clone's.
    const int32_t cut = rand2(0, n);
    for (int32_t i = cut; i < n && other.Holds(i); ++i)
        child->m_Alleles[i] = other.m_Alleles[i];
    return child;
}

void Chromosome::StreamOut(std::ostream& os) const
{
    StreamWriteI32(os, m_Alleles.GetSize());
    for (int32_t i = 0; i < m_Alleles.GetSize(); ++i)
        m_Alleles[i].StreamOut(os);
}

void Chromosome::StreamIn(std::istream& is)
{
    int32_t count = 0;
    if (!StreamReadCount(is, c_MaxStreamAlleles, count))
        return;
    // The size changes before the records are read, so a later bad record leaves the new count in
    // place.
    m_Alleles.SetSize(count);
    for (int32_t i = 0; i < count && is.good(); ++i)
        m_Alleles[i].StreamIn(is);
}

void Chromosome::Print() const {}

bool Chromosome::operator==(const Chromosome& other) const
{
    if (m_Alleles.GetSize() != other.m_Alleles.GetSize())
        return false;
    for (int32_t i = 0; i < m_Alleles.GetSize(); ++i) {
        if (!(m_Alleles[i] == other.m_Alleles[i]))
            return false;
    }
    return true;
}

SpriteChromosome::SpriteChromosome() : Chromosome(c_NumAlleles)
{
    // Combine goes by the first parent's flag, so these positions must be marked as state sets
    // even while they are don't care.
    const Allele states(true, 100, 1);
    for (int32_t i = 0; i < c_NumCategoryAdj; ++i)
        m_Alleles[i] = states;
    for (int32_t i = 39; i <= 41; ++i)
        m_Alleles[i] = states;
}

Chromosome* SpriteChromosome::Clone() const
{
    return new SpriteChromosome(*this);
}

BehaviorChromosome::BehaviorChromosome() : Chromosome(c_NumAlleles) {}

Chromosome* BehaviorChromosome::Clone() const
{
    return new BehaviorChromosome(*this);
}

// All positions stay numeric, and Allele assignment copies the range word, which can hold a seed,
// only for numbers.
LooksChromosome::LooksChromosome() : Chromosome(c_NumAlleles) {}

Chromosome* LooksChromosome::Clone() const
{
    return new LooksChromosome(*this);
}
