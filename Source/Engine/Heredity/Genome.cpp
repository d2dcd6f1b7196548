#include "Heredity/Genome.h"

#include <istream>
#include <memory>
#include <ostream>
#include <utility>

#include "Heredity/Chromosome.h"

namespace {

// A new default chromosome of a kind.
Chromosome* NewChromosome(int32_t kind)
{
    switch (kind) {
    case Genome::eSprite:
        return new SpriteChromosome;
    case Genome::eBehavior:
        return new BehaviorChromosome;
    default:
        return new LooksChromosome;
    }
}

// Whether the chromosome is of the kind its index in a set names.
bool IsOfKind(const Chromosome* c, int32_t kind)
{
    switch (kind) {
    case Genome::eSprite:
        return dynamic_cast<const SpriteChromosome*>(c) != nullptr;
    case Genome::eBehavior:
        return dynamic_cast<const BehaviorChromosome*>(c) != nullptr;
    default:
        return dynamic_cast<const LooksChromosome*>(c) != nullptr;
    }
}

// Owns the chromosomes of a set while it is being built, so a throw
// (allocation) leaves no chromosome behind.
struct SetBuilder {
    zqvector<Chromosome*> set;
    SetBuilder() = default;
    SetBuilder(const SetBuilder&) = delete;
    SetBuilder& operator=(const SetBuilder&) = delete;
    ~SetBuilder() { set.DeleteAll(); }
    void Append(std::unique_ptr<Chromosome> c)
    {
        set.Reserve(set.GetSize() + 1);
        set.Append(c.release());
    }
};

} // namespace

void Genome::CloneInto(zqvector<Chromosome*>& set, const zqvector<Chromosome*>& source)
{
    // Every set holds one chromosome of each kind in order, so the typed
    // accessors hold; a gamete short of one, or holding another kind at its
    // place, contributes a default one there.
    set.Reserve(set.GetSize() + eNumKinds);
    for (int32_t kind = 0; kind < eNumKinds; ++kind) {
        const Chromosome* c = kind < source.GetSize() ? source[kind] : nullptr;
        set.Append(c != nullptr && IsOfKind(c, kind) ? c->Clone() : NewChromosome(kind));
    }
}

Genome::Genome()
{
    try {
        m_Sets[0].Reserve(eNumKinds);
        for (int32_t kind = 0; kind < eNumKinds; ++kind)
            m_Sets[0].Append(NewChromosome(kind));
        CloneInto(m_Sets[1], m_Sets[0]);
    } catch (...) {
        DeleteAll();
        throw;
    }
}

Genome::Genome(const Gamete& first, const Gamete& second)
{
    try {
        CloneInto(m_Sets[0], first);
        CloneInto(m_Sets[1], second);
    } catch (...) {
        DeleteAll();
        throw;
    }
}

Genome::Genome(const Genome& other)
{
    try {
        CloneInto(m_Sets[0], other.m_Sets[0]);
        CloneInto(m_Sets[1], other.m_Sets[1]);
    } catch (...) {
        DeleteAll();
        throw;
    }
}

Genome& Genome::operator=(const Genome& other)
{
    if (&other != this) {
        Genome copy(other);
        for (int32_t set = 0; set < c_NumSets; ++set) {
            // Swap the pointers: copy's destructor frees the old chromosomes.
            for (int32_t kind = 0; kind < eNumKinds; ++kind)
                std::swap(m_Sets[set][kind], copy.m_Sets[set][kind]);
        }
    }
    return *this;
}

Genome::~Genome()
{
    DeleteAll();
}

void Genome::DeleteAll()
{
    for (auto& set : m_Sets)
        set.DeleteAll();
}

void Genome::GetGamete(Gamete& gamete) const
{
    SetBuilder built;
    for (int32_t kind = 0; kind < eNumKinds; ++kind)
        built.Append(std::unique_ptr<Chromosome>(
            Chromosome::CrossoverAndMutate(*m_Sets[0][kind], *m_Sets[1][kind])));
    gamete.Reserve(gamete.GetSize() + eNumKinds);
    for (int32_t kind = 0; kind < eNumKinds; ++kind)
        gamete.Append(built.set[kind]);
    // The gamete owns them now.
    built.set.RemoveAll();
}

void Genome::StreamOut(std::ostream& os) const
{
    for (const auto& set : m_Sets) {
        for (int32_t kind = 0; kind < eNumKinds; ++kind)
            set[kind]->StreamOut(os);
    }
}

void Genome::StreamIn(std::istream& is)
{
    // Read into new chromosomes: a damaged section leaves the genome whole
    // and as it was, and the caller refuses the file.
    SetBuilder read[c_NumSets];
    for (auto& set : read) {
        for (int32_t kind = 0; kind < eNumKinds; ++kind) {
            std::unique_ptr<Chromosome> c(NewChromosome(kind));
            c->StreamIn(is);
            if (is.fail())
                return;
            set.Append(std::move(c));
        }
    }
    for (int32_t set = 0; set < c_NumSets; ++set) {
        // Both sets hold three slots already: swapping moves the new
        // chromosomes in and hands the old ones to the builders to delete.
        for (int32_t kind = 0; kind < eNumKinds; ++kind)
            std::swap(m_Sets[set][kind], read[set].set[kind]);
    }
}

void Genome::Print() const {}

const SpriteChromosome& Genome::GetSpriteChromosome(int32_t set) const
{
    return static_cast<const SpriteChromosome&>(*m_Sets[set][eSprite]);
}

const BehaviorChromosome& Genome::GetBehaviorChromosome(int32_t set) const
{
    return static_cast<const BehaviorChromosome&>(*m_Sets[set][eBehavior]);
}

const LooksChromosome& Genome::GetLooksChromosome(int32_t set) const
{
    return static_cast<const LooksChromosome&>(*m_Sets[set][eLooks]);
}

bool Genome::operator==(const Genome& other) const
{
    for (int32_t set = 0; set < c_NumSets; ++set) {
        for (int32_t kind = 0; kind < eNumKinds; ++kind) {
            if (!(*m_Sets[set][kind] == *other.m_Sets[set][kind]))
                return false;
        }
    }
    return true;
}
