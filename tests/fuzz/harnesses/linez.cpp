// Figure descriptions (".lnz" texts): the first input byte picks the
// variation seed (1..256), the rest is the description, read from a file of
// the program folder as the game reads a figure's description, over the
// starter baby's ball animation data; the figure is then drawn.

#include "FigureHarness.h"

CUBBIT_FUZZ_HARNESS(linez)
{
    fuzz::SetUpEnvironment();
    if (size == 0)
        return;
    const unsigned int seed = 1u + data[0];
    fuzz::WriteProgramFile("Fig/fuzz.lnz", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    fuzz::BuildAndDrawFigure({"\\Fig\\fuzz.lnz", "\\FzlFiles\\Baby\\", "baby"}, seed, 2);
}
