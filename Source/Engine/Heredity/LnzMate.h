#pragma once
// The way into the figure mixer from a figure record: a child's adult and
// young descriptions from a phenotype, drawn on the first parent's figure.

#include <cstdint>

class Linez;
class XOrbel;
class XPhenotype;

// Mixes the child on the figure's frame data; without a figure, on the
// primary ancestor's. With neither there is nothing to draw the child on:
// error 14 naming the primary ancestor's file (error 9 for a phenotype
// without ancestors). Errors pass on with both descriptions unchanged.
void DoLnzMate(Linez& adult, Linez& young, const XPhenotype& phenotype, XOrbel* parentFigure);

// How often DoLnzMate was asked for a child (tests reset it).
extern int32_t g_DoLnzMateCalls;
