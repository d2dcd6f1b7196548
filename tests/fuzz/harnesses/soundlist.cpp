// Sound lists (a header line naming the sounds' folder, then one sound file
// per line) read by path as the sound facade reads them, then used: every
// named sound's path looked up.

#include <algorithm>

#include "FuzzHarness.h"
#include "Sound/Exceptf.h"
#include "Sound/XSound.h"

CUBBIT_FUZZ_HARNESS(soundlist)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("Lists/fuzz.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::IgnoringEngineErrors([] {
        XSound sound;
        try {
            sound.LoadSoundList("\\Lists\\fuzz.txt");
        } catch (const Exceptf&) {
            return;
        }
        const uint32_t count = std::min<uint32_t>(sound.GetNumSounds() + 1, 4096);
        for (uint32_t i = 0; i < count; ++i) {
            try {
                static_cast<void>(sound.GetSoundName(i));
            } catch (const Exceptf&) {
            }
        }
    });
}
