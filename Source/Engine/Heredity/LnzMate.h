#pragma once
// Mixing two parents' figure descriptions into a child's. Stand-in: the call
// is recorded and the descriptions are left as they are; the figure mixer
// arrives with heredity's figure work.

#include <cstdint>

class Linez;
class XOrbel;
class XPhenotype;

void DoLnzMate(Linez& adult, Linez& young, const XPhenotype& phenotype, XOrbel* parentFigure);

// How often DoLnzMate was called (tests reset it).
extern int32_t g_DoLnzMateCalls;
