// Ball animation data: the input is a header file (".bhd") and its frame
// group files ("<tag><n>.bdt"), as parts (see FuzzHarness.h), read from the
// program folder as the game reads a figure's frames, under the starter
// baby's description; frames are then expanded and drawn.

#include <filesystem>

#include "FigureHarness.h"

CUBBIT_FUZZ_HARNESS(balldata)
{
    fuzz::SetUpEnvironment();
    std::error_code ignored;
    std::filesystem::remove_all(fuzz::ProgramPath("Anim"), ignored);
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    fuzz::WriteProgramFile("Anim/fz.bhd", parts[0]);
    for (size_t g = 1; g < parts.size(); ++g)
        fuzz::WriteProgramFile("Anim/fz" + std::to_string(g - 1) + ".bdt", parts[g]);
    fuzz::BuildAndDrawFigure({"\\FzlFiles\\Baby\\baby.lnz", "\\Anim\\", "fz"}, 1, 4);
}
