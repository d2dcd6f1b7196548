#include "GenomeTraits.h"

// Reading traits out of a description is the phenotype's work
// (XPhenotype::GetTraitValueFromLnz); until the phenotype is in the engine
// this mode refuses, so a content check never passes without looking.
bool DescriptionTraitsToText(const std::string& descriptionPath, uint32_t seed, std::string& text,
                             std::string& error)
{
    (void)seed;
    text.clear();
    error = "cannot read the traits of " + descriptionPath + ": this build has no phenotype reader";
    return false;
}
