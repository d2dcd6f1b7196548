// The genome's attitudes are the character framework's descriptors, so this
// engine source sees the game's headers.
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
