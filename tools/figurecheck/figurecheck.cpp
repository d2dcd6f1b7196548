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
#include <exception>
#include <filesystem>

#include "BabyLayoutCheck.h"
#include "FigureViewerDraw.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/FuzloMath.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"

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
    plat::InstallHeadlessBackend();
    NewGlobals(plat::ProgramModule());
    SafeStringCopy(g_ShlGlobals->m_programFolder, folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
    InitMath();

    int result = 0;
    try {
        FigureViewerFigure baby(FigureViewerBaby());
        for (const BabyLayoutFault& fault : CheckBabyLayout(baby)) {
            std::fprintf(stderr, "figurecheck: starter baby: %s\n", DescribeFault(fault).c_str());
            result = 1;
        }
    } catch (ErrorType code) {
        std::fprintf(stderr, "figurecheck: the starter baby cannot be read: engine error %d (%s)\n",
            static_cast<int>(code), XApex::theirErrorParamString1);
        result = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "figurecheck: %s\n", e.what());
        result = 1;
    }
    DeleteGlobals();
    return result;
}
