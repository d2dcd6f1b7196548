#pragma once
// A baby's genome: two sets (one from each parent) of three chromosomes, in
// the order sprite, behaviour, looks. The genome owns all six.
//
// Its section of a saved baby is the first set's three chromosomes followed
// by the second set's, each in its stream form (Chromosome.h), with nothing
// between them. With the standard counts the chromosomes take 649, 154 and
// 379 bytes, a set 1182 and the section 2364.

#include <cstdint>
#include <iosfwd>

#include "Foundation/zqvector.h"

class Chromosome;
class SpriteChromosome;
class BehaviorChromosome;
class LooksChromosome;
class SpriteDescriptor;
class GoalDescriptor;

class Genome {
public:
    // The chromosomes of one set, by index.
    enum EKind : int32_t { eSprite = 0, eBehavior = 1, eLooks = 2, eNumKinds = 3 };
    static constexpr int32_t c_NumSets = 2;
    static constexpr int32_t c_StandardStreamSize = 2364;

    // A gamete: three chromosomes by EKind, owned by whoever holds it.
    using Gamete = zqvector<Chromosome*>;

    // Both sets default and equal.
    Genome();
    // Each set holds clones of one gamete's chromosomes; the gametes stay the
    // caller's.
    Genome(const Gamete& first, const Gamete& second);
    Genome(const Genome& other);
    Genome& operator=(const Genome& other);
    ~Genome();

    // Appends three new chromosomes, the crossover of the two sets' chromosome
    // of each kind; the caller owns them (DeleteAll frees them).
    void GetGamete(Gamete& gamete) const;
    // New descriptors from the two sets' sprite (behaviour) chromosomes; the
    // caller owns them.
    SpriteDescriptor* CreateSpriteAttitudes() const;
    GoalDescriptor* CreateBehaviorAttitudes() const;

    void StreamOut(std::ostream& os) const;
    // Reads a whole section. The genome changes only when all six chromosomes
    // were read; a failed stream leaves it as it was.
    void StreamIn(std::istream& is);
    void Print() const;

    // The chromosome of a kind in set 0 or 1.
    Chromosome& GetChromosome(int32_t set, EKind kind) { return *m_Sets[set][kind]; }
    const Chromosome& GetChromosome(int32_t set, EKind kind) const { return *m_Sets[set][kind]; }
    const SpriteChromosome& GetSpriteChromosome(int32_t set) const;
    const BehaviorChromosome& GetBehaviorChromosome(int32_t set) const;
    const LooksChromosome& GetLooksChromosome(int32_t set) const;

    bool operator==(const Genome& other) const;

private:
    // Deletes every chromosome of both sets and empties them.
    void DeleteAll();
    // Appends to set a clone of each of the three chromosomes of source (a
    // default chromosome where source lacks one of the right kind).
    static void CloneInto(zqvector<Chromosome*>& set, const zqvector<Chromosome*>& source);

    zqvector<Chromosome*> m_Sets[c_NumSets];
};
