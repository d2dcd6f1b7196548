#pragma once
// Checks a baby figure against the baby's fixed ball layout (the table of
// roles in docs/content.md): the game, the body areas, heredity and every
// later piece of content address a baby's balls by number, so each ball
// must play its role. The figure is read and expanded as the engine does it
// (FigureViewerFigure), in every frame of its animation data.

#include <cstdint>
#include <string>
#include <vector>

class FigureViewerFigure;

// One broken rule: the ball it concerns, the rule, and what was found.
struct BabyLayoutFault {
    int32_t ball;
    std::string rule;
    std::string found;
};

// "ball 90: <rule> (<found>)"
std::string DescribeFault(const BabyLayoutFault& fault);

// Every rule the figure breaks; empty when it keeps the layout.
std::vector<BabyLayoutFault> CheckBabyLayout(FigureViewerFigure& baby);
