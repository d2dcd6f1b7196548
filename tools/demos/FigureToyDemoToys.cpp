// The figure toy's segments of the figure-toy demo.

#include "FigureToyDemoScene.h"

void AddFigureToySegments(FigureToyDemoScene&)
{
}
