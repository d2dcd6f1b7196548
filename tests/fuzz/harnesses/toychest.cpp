// The toy chest's saved values ("Case Size", "Case Spot") and the chosen
// kind ("Last Toy Chest Type") read as the world reads them at its start,
// the chest made from the starter frog module, then used: opened, closed,
// moved, and destroyed as the program ends (writing its values again).
//
// Input parts: the size value, the spot value, the kind name; a part that
// is missing leaves its value absent.

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/CDataFile.h"
#include "FuzzHarness.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "WorldHarness.h"

CUBBIT_FUZZ_HARNESS(toychest)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterProgram();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    const char* keys[] = {Sprite_Case::cSizeKey, Sprite_Case::cSpotKey, "Last Toy Chest Type"};
    for (size_t i = 0; i < 3; ++i) {
        g_DataFile.DelInstData(keys[i]);
        // The kind is stored as text, the others as bytes.
        if (i < parts.size())
            g_DataFile.SetInstData(keys[i], parts[i].data(), static_cast<uint32_t>(parts[i].size()),
                i == 2 ? cRegSz : cRegBinary);
    }
    fuzz::RunStarterWorld(2, [] {
        Sprite_Case* chest = g_Case.Get();
        if (chest == nullptr)
            return;
        chest->SetSize(cCaseOpen);
        chest->SetSize(cCaseClosed);
        chest->SetDrawPoint(XPoint(320, 240));
        chest->AreaMoveCode();
        g_Oberon.MoveCase();
    });
    for (const char* key : keys)
        g_DataFile.DelInstData(key);
}
