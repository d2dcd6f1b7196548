// figurecheck: checks that the starter baby in a program folder, and each of
// the sixteen baby body files there, keeps the baby's fixed ball layout
// (docs/content.md). The content build runs it on the figures it has just
// made and fails when a rule is broken.
//
//   figurecheck PROGRAM_FOLDER
//
// Reads PROGRAM_FOLDER/FzlFiles/Baby as the game does. Prints one line per
// broken rule (the ball and the rule) and exits 1; exits 0 when the figure
// keeps the layout, 2 on a wrong command line.
#include <cstdio>
#include <filesystem>
#include <string>

#include "BabyLayoutCheck.h"
#include "Foundation/FuzloMath.h"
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
        const auto check = [&result](const FigureViewerSource& source, const char* what) {
            FigureViewerFigure baby(source);
            for (const BabyLayoutFault& fault : CheckBabyLayout(baby)) {
                std::fprintf(stderr, "figurecheck: %s: %s\n", what, DescribeFault(fault).c_str());
                result = 1;
            }
        };
        check(FigureViewerBaby(), "starter baby");
        // The body files, by the name after the folder ("\\fzlfiles\\baby\\").
        for (int i = 0; i < cBabyBodyLnzCount; ++i) {
            const std::string path = GetBabyBodyLnzPath(i);
            const std::string file = path.substr(path.find_last_of('\\') + 1);
            FigureViewerSource source = FigureViewerBaby();
            source.description = source.folder + file;
            check(source, file.c_str());
        }
        return result;
    });
}
