// Colour records of saved characters (which balls the player recoloured,
// the colour of each, the dyed colour groups, the eyelid colour) read from a
// stream, then applied to the starter baby's figure, drawn, and stored back
// from it.

#include <sstream>
#include <string>

#include "Figure/PetSavedColorInfo.h"
#include "Figure/XOrbel.h"
#include "FigureHarness.h"

CUBBIT_FUZZ_HARNESS(colors)
{
    fuzz::SetUpEnvironment();
    XDrawPort& port = fuzz::FigurePort();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    PetSavedColorInfo record;
    record.StreamIn(in);
    if (!in)
        return;
    fuzz::IgnoringEngineErrors([&] {
        FigureViewerFigure figure(FigureViewerBaby(), 1);
        figure.Figure().LoadChangedColors(record);
        FigureViewerPose pose;
        figure.Draw(port, pose, 138);
        PetSavedColorInfo saved;
        figure.Figure().SaveChangedColors(saved);
        std::ostringstream out;
        saved.StreamOut(out);
    });
}
