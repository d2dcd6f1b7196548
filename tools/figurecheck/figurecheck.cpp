// figurecheck: checks that the starter baby in a program folder keeps the
// baby's fixed ball layout (docs/content.md). The content build runs it on
// the figure it has just made and fails when a rule is broken.
//
//   figurecheck PROGRAM_FOLDER
//
// Reads PROGRAM_FOLDER/FzlFiles/Baby as the game does. Prints one line per
// broken rule (the ball and the rule) and exits 1; exits 0 when the figure
// keeps the layout, 2 on a wrong command line.
#include <cstdio>
#include <filesystem>

#include "BabyLayoutCheck.h"
#include "FigureViewerDraw.h"
#include "HeadlessEngineRun.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: figurecheck PROGRAM_FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(argv[1], ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "figurecheck: %s is not a folder\n", argv[1]);
        return 2;
    }
    return RunOnProgramFolder("figurecheck", "the starter baby", folder, [] {
        int result = 0;
        FigureViewerFigure baby(FigureViewerBaby());
        for (const BabyLayoutFault& fault : CheckBabyLayout(baby)) {
            std::fprintf(stderr, "figurecheck: starter baby: %s\n", DescribeFault(fault).c_str());
            result = 1;
        }
        return result;
    });
}
