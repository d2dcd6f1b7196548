// The genome of a new baby: a fixed recipe of genes with dice, written into
// both sets of a default genome, once in a baby's life.
#include "Baby/BabySprite.h"

#include "Foundation/FuzloMath.h"
#include "Heredity/Allele.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"
#include "Records/FuzloInfo.h"

namespace {

// A numeric allele into the chromosome of a kind in one set.
void SetBabyGene(Genome& genome, int32_t set, Genome::EKind kind, int32_t index, const Allele& allele)
{
    // An index the chromosome does not hold is skipped silently, so the recipe never writes
    // outside it.
    Chromosome& chromosome = genome.GetChromosome(set, kind);
    if (chromosome.Holds(index))
        chromosome.AlleleAt(index) = allele;
}

// The same allele into both sets.
void SetBabyGeneBoth(Genome& genome, Genome::EKind kind, int32_t index, const Allele& allele)
{
    // Both sets get an identical allele, spread included, unlike the helpers below that draw for
    // each set.
    for (int32_t set = 0; set < Genome::c_NumSets; ++set)
        SetBabyGene(genome, set, kind, index, allele);
}

// A state-set allele (weight 100, mode 1) holding one state, into both sets.
void SetBabyStateGene(Genome& genome, int32_t index, int state)
{
    Allele allele(true, 100, 1);
    allele.AddState(state);
    for (int32_t set = 0; set < Genome::c_NumSets; ++set) {
        Chromosome& chromosome = genome.GetChromosome(set, Genome::eSprite);
        // A chromosome without this gene is passed over and the other set is still written.
        if (!chromosome.Holds(index))
            continue;
        Allele& to = chromosome.AlleleAt(index);
        to = allele;
    }
}

// Per set: (value drawn per set by `value`, spread rand2(lo, hi), weight 100,
// the mode, dominance 0).
template <class Value>
void SetBabyGeneEachSet(Genome& genome, int32_t index, unsigned char mode, Value value, int spreadLo, int spreadHi)
{
    for (int32_t set = 0; set < Genome::c_NumSets; ++set) {
        // Value and spread are drawn in separate statements, which fixes the order of the dice; as
        // arguments of one call, C++ would leave that order open. Both are drawn even if the gene
        // turns out not to be held.
        const int v = value();
        const int spread = rand2(spreadLo, spreadHi);
        SetBabyGene(genome, set, Genome::eSprite, index, Allele(v, spread, 100, mode, 0));
    }
}

// The sprite genes with no adjective.
constexpr int32_t cBabyGene39 = 39;
constexpr int32_t cBabyGene40 = 40;
constexpr int32_t cBabyGene41 = 41;
constexpr int32_t cBabyGene42 = 42;

} // namespace

void BabySprite::EZSetGeneGoalTrait(Genome& genome, BehaviorTrait trait, TraitLevel level)
{
    // The level is turned into a number once, so both sets share the value and differ only in
    // spread. A value of 80 might be stored as 80 with spread 12 and 80 with spread 41.
    const int32_t value = DrawTraitLevelValue(level);
    for (int32_t set = 0; set < Genome::c_NumSets; ++set)
        SetBabyGene(genome, set, Genome::eBehavior, trait, Allele(value, rand2(0, 50), 100, 0, 0));
}

void BabySprite::EZSetGeneSpriteTrait(Genome& genome, EAdj adjective, TraitLevel level)
{
    // Same scheme as for goal traits, but written to the sprite chromosome and with mode 1 instead
    // of 0.
    const int32_t value = DrawTraitLevelValue(level);
    for (int32_t set = 0; set < Genome::c_NumSets; ++set)
        SetBabyGene(genome, set, Genome::eSprite, adjective, Allele(value, rand2(0, 50), 100, 1, 0));
}

void BabySprite::CreateGenome(Genome& genome)
{
    ConstructGenome(genome);
    // The record's transfer data is dropped once the genome is written. A baby without a record
    // still gets its genome.
    if (FuzloInfo* record = m_fuzloInfo.Get())
        record->m_V2TransferData.reset();
}

// Overwrites chosen genes in place, so a gene not named here keeps what the passed genome held.
// The draws run in the written order: moving or adding one shifts each later result for the same
// seed.
void BabySprite::ConstructGenome(Genome& genome)
{
    // 1. Neutral, weightless sprite genes.
    for (EAdj adj : {eAdjSize, eAdjMass, eAdjFriction, eAdjEdible, eAdjLiquid, eAdjDensity, eAdjThickness})
        SetBabyGeneBoth(genome, Genome::eSprite, adj, Allele(50, 0, 0, 1, 0));

    // 2.
    EZSetGeneSpriteTrait(genome, eAdjTasty, eTraitLevel_Full);
    EZSetGeneSpriteTrait(genome, eAdjFatty, eTraitLevel_Full);
    // All or nothing: the coin is tossed once and its result goes into both sets.
    EZSetGeneSpriteTrait(genome, eAdjDrug, percentChance(50) ? eTraitLevel_Zero : eTraitLevel_Full);
    EZSetGeneSpriteTrait(genome, eAdjMedicine, eTraitLevel_Zero);
    EZSetGeneSpriteTrait(genome, eAdjAphrodisiac, eTraitLevel_Any);

    // 3. Discipline: value and spread drawn per set.
    SetBabyGeneEachSet(genome, eAdjDiscipline, 0, [this] { return percentChance(90) ? 0 : 100; }, 0, 25);

    // 4. Chew: one draw for the baby, the value drawn per set.
    const bool lowChew = percentChance(90);
    // Capturing the roll keeps both sets in one band, for example 12 and 20 but not 12 and 90.
    // Discipline above rolls inside its function instead, so its two sets can come out as 0 and
    // 100.
    SetBabyGeneEachSet(
        genome, eAdjChew, 1, [lowChew] { return lowChew ? rand2(0, 25) : rand2(75, 100); }, 0, 25);

    // 5. Tug.
    SetBabyGeneEachSet(genome, eAdjTug, 1, [] { return 0; }, 0, 25);

    // 6.
    EZSetGeneSpriteTrait(genome, eAdjSoft, eTraitLevel_Full);
    EZSetGeneSpriteTrait(genome, eAdjFuzzy, eTraitLevel_Low);
    EZSetGeneSpriteTrait(genome, eAdjRound, eTraitLevel_Full);
    EZSetGeneSpriteTrait(genome, eAdjBounce, eTraitLevel_Full);
    EZSetGeneSpriteTrait(genome, eAdjSwatty, eTraitLevel_Low);
    EZSetGeneSpriteTrait(genome, eAdjVain, eTraitLevel_Zero);
    EZSetGeneSpriteTrait(genome, eAdjPretty, eTraitLevel_Medium);
    EZSetGeneSpriteTrait(genome, eAdjPaint, eTraitLevel_Zero);
    EZSetGeneSpriteTrait(genome, eAdjGroom, eTraitLevel_Low);
    EZSetGeneSpriteTrait(genome, eAdjBadNoisy, percentChance(20) ? eTraitLevel_Zero : eTraitLevel_Full);
    EZSetGeneSpriteTrait(genome, eAdjNiceNoisy, eTraitLevel_Full);
    EZSetGeneSpriteTrait(genome, eAdjFlies, eTraitLevel_Full);
    EZSetGeneSpriteTrait(genome, eAdjRideable, percentChance(50) ? eTraitLevel_High : eTraitLevel_Low);
    EZSetGeneSpriteTrait(genome, eAdjMouselike, percentChance(75) ? eTraitLevel_Full : eTraitLevel_Zero);

    // 7. State-set genes.
    SetBabyStateGene(genome, eAdjColor, percentChance(95) ? PickFrom4(4, 5, 2, 3) : PickFrom6(7, 9, 0, 1, 8, 11));
    SetBabyStateGene(genome, eAdjFlavor, 0);
    int gene39 = 0;
    if (percentChance(15))
        gene39 = percentChance(50) ? rand2(1, 7) : rand2(8, 24);
    // State 0 comes up in 85 percent of babies; the rest split evenly between the ranges 1 to 7
    // and 8 to 24.
    SetBabyStateGene(genome, cBabyGene39, gene39);
    int gene40 = 0;
    if (percentChance(50)) {
        gene40 = rand2(1, 6);
        // A draw of 6 counts as 0, so the gene is 0 in about 58 percent of babies (50 plus a sixth
        // of the other 50), and 1 to 5 share the remainder.
        if (gene40 == 6)
            gene40 = 0;
    }
    SetBabyStateGene(genome, cBabyGene40, gene40);
    SetBabyStateGene(genome, cBabyGene41, 0);

    // 8. Gene 42, spread per set.
    SetBabyGeneEachSet(genome, cBabyGene42, 1, [] { return 100; }, 25, 75);

    // 9. Neutral behaviour genes.
    for (BehaviorTrait trait : {eLiveliness, ePlayfulness, eIndependence, eNaughtiness})
        SetBabyGeneBoth(genome, Genome::eBehavior, trait, Allele(50, 0, 100, 0, 0));

    // 10.
    EZSetGeneGoalTrait(genome, eNurturing, eTraitLevel_High);
    EZSetGeneGoalTrait(genome, eFinickiness, eTraitLevel_Zero);
    EZSetGeneGoalTrait(genome, eIntelligence, eTraitLevel_Medium);
    EZSetGeneGoalTrait(genome, eMessiness, eTraitLevel_Low);
    // The roll picks the level for the whole baby: 15 percent get a low value and the rest the
    // zero level, with the spread still drawn for each set.
    EZSetGeneGoalTrait(genome, eQuirkiness, percentChance(15) ? eTraitLevel_Low : eTraitLevel_Zero);
    EZSetGeneGoalTrait(genome, eMetabolism, eTraitLevel_Medium);
}
