#pragma once
// A chromosome: a fixed-length row of alleles of one kind (sprite, behaviour
// or looks), combined position by position into a child's values and crossed
// with its partner into gametes.
//
// Stream form: an int32 allele count n (little-endian), then n allele records
// (Allele.h), 4 + 15 n bytes. A count outside 0 to c_MaxStreamAlleles fails
// the stream before anything changes; any count within it is kept as read,
// whatever the kind's standard count.

#include <cstdint>
#include <iosfwd>

#include "Foundation/zqvector.h"
#include "Heredity/Allele.h"
#include "Heredity/DataValue.h"

// Reads a signed 32-bit count; a count outside 0 to maxCount fails the
// stream. True when a count within the bound was read.
bool StreamReadCount(std::istream& is, int32_t maxCount, int32_t& count);

class Chromosome {
public:
    static constexpr int32_t c_MaxStreamAlleles = 1024;

    // That many default alleles.
    explicit Chromosome(int32_t numAlleles);
    // Copy allele by allele with Allele assignment.
    Chromosome(const Chromosome& other);
    Chromosome& operator=(const Chromosome& other);
    virtual ~Chromosome();
    // A new copy of the same kind; the caller owns it.
    virtual Chromosome* Clone() const = 0;

    int32_t GetNumAlleles() const { return m_Alleles.GetSize(); }
    // Position i; a position the chromosome does not hold (one a file made
    // shorter) reads as a default, don't-care allele.
    const Allele& GetAllele(int32_t i) const;
    // Position i, which must be held.
    Allele& AlleleAt(int32_t i) { return m_Alleles[i]; }
    bool Holds(int32_t i) const { return i >= 0 && i < m_Alleles.GetSize(); }

    // Allele::Combine of a's and b's allele i.
    static DataValue MapToPhenotype(const Chromosome& a, const Chromosome& b, int32_t i);
    // A new chromosome of the kind of the parent a coin picks: a clone of it
    // whose alleles from a random cut (0 to the count, the count meaning no
    // crossover) onwards come from the other parent, as far as the other
    // parent holds them. Nothing mutates. The caller owns the result.
    static Chromosome* CrossoverAndMutate(const Chromosome& a, const Chromosome& b);

    void StreamOut(std::ostream& os) const;
    // Fails the stream on a count out of bounds (nothing changed) or a short
    // or bad allele record (the alleles read before it stay).
    void StreamIn(std::istream& is);
    void Print() const;

    bool operator==(const Chromosome& other) const;

protected:
    zqvector<Allele> m_Alleles;
};

// Attitudes towards objects: positions 0 to 38 by EAdj, 39 to 42 unnamed.
// Positions 0 to 7 and 39 to 41 are state sets.
class SpriteChromosome : public Chromosome {
public:
    static constexpr int32_t c_NumAlleles = 43;
    SpriteChromosome();
    Chromosome* Clone() const override;
};

// Attitudes towards behaviours, by BehaviorTrait.
class BehaviorChromosome : public Chromosome {
public:
    static constexpr int32_t c_NumAlleles = 10;
    BehaviorChromosome();
    Chromosome* Clone() const override;
};

// The figure's looks, by trait (0 to 24): a numeric trait's value as the
// centre; for a trait naming an ancestor figure, the class identifier of its
// breed as the centre and the figure's random seed in the range word.
class LooksChromosome : public Chromosome {
public:
    static constexpr int32_t c_NumAlleles = 25;
    LooksChromosome();
    Chromosome* Clone() const override;
};
