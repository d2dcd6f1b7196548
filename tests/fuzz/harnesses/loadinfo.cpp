// Catalogue load records as they head a saved baby file or an interactive
// object: read from a stream over the bytes (the current 1077-byte form or
// the older 800-byte one), then looked up in the catalogues and written
// back, as a save does.

#include <sstream>

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "FuzzHarness.h"

CUBBIT_FUZZ_HARNESS(loadinfo)
{
    fuzz::SetUpEnvironment();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // A saved file can hold records one after the other.
    for (int i = 0; i < 4 && in.good(); ++i) {
        fuzz::IgnoringEngineErrors([&] {
            LoadInfo record;
            record.StreamIn(in);
            if (in.fail())
                return;
            DownloadInfo::FindClassLoadInfo(record);
            DownloadInfo::GetVisualBreedFromBreedName(record.itsBreedName, record.itsLoadType);
            if (record.itsLoadType == eLoadType_Personality)
                record.ConstructDNameFromBName();
            std::ostringstream out;
            record.StreamOut(out);
        });
    }
}
