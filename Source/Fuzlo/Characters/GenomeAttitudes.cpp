// The genome's attitudes made into the character framework's descriptors:
// the engine's Genome declares these factories, the game that owns the
// descriptors defines them.
#include "Characters/BehaviorDescriptor.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"

SpriteDescriptor* Genome::CreateSpriteAttitudes() const
{
    return new SpriteDescriptor(GetSpriteChromosome(0), GetSpriteChromosome(1));
}

GoalDescriptor* Genome::CreateBehaviorAttitudes() const
{
    return new GoalDescriptor(GetBehaviorChromosome(0), GetBehaviorChromosome(1));
}
