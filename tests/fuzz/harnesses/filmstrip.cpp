// Film strips: the input is a header file and a pixel file (two parts, see
// FuzzHarness.h) loaded by name from the program folder as the game loads a
// sprite's strip, then every frame (up to a few) drawn into a small port,
// plain and mirrored, and the groups looked up.

#include <algorithm>

#include "FuzzHarness.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"

CUBBIT_FUZZ_HARNESS(filmstrip)
{
    fuzz::SetUpEnvironment();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    fuzz::WriteProgramFile("Art/Fuzz/Fuzz.flh", parts[0]);
    if (parts.size() > 1)
        fuzz::WriteProgramFile("Art/Fuzz/Fuzz.flm", parts[1]);
    else
        fuzz::RemoveProgramFile("Art/Fuzz/Fuzz.flm");

    static XDrawPort* s_Port = nullptr;
    if (s_Port == nullptr) {
        s_Port = new XDrawPort;
        const XRect r(0, 0, 48, 40);
        s_Port->XInitPort(&r, 8, true, true, false);
    }
    fuzz::IgnoringEngineErrors([&] {
        Filmstrip strip;
        strip.LoadFilmstrip("\\Art\\Fuzz\\Fuzz.flm");
        const int frames = std::min(strip.GetNumFrames(), 8);
        for (int f = 0; f < frames; ++f) {
            const XRect bounds = strip.GetBounds(f);
            const XRect dst(-3, 2, -3 + (bounds.right - bounds.left), 2 + (bounds.bottom - bounds.top));
            strip.DrawFilmstripImage(f, s_Port, &dst, nullptr, f % 2 == 0 ? 253 : -1, f % 3 == 1);
            strip.DrawFilmstripImageScaled(*s_Port, XRect(0, 0, 30, 20), f);
            char comment[cFilmstripCommentSize + 1] = {};
            if (strip.GetComment(f, comment))
                strip.GetCommentCount(strip.GetCommentIndex(comment));
        }
        strip.GetMaxBounds();
        strip.PushGroup(0, false);
        XRect r;
        for (int step = 0; step < 4 && strip.Update(r); ++step) {
        }
        // The strip is cached by name; the next input must be read afresh.
        strip.UnloadFilmstrip();
    });
}
