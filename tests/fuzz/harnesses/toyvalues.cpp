// Instance values of toys (Items/ToyValues: "<name> <id>'s <what>" in the
// settings store), read back as an item made again reads them: a picture
// frame's picture path ("PictFile", Sprite_Pict::InitToyExtraCode, then
// LoadPicture), its hanging state ("Physical", hanging::RestoredPhysical)
// and a paint can's colour ("Paint Color", paint::RestoredColor).
//
// Input: three parts, the path's bytes (stored as text), the hanging bytes
// and the colour bytes (stored as raw bytes); a missing part stores no
// value. The frame and the can are made in a small world on empty strips,
// drawn, and deleted. A can whose colour is no paint colour, or a frame
// holding a path longer than its name field, is a finding.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "FuzzHarness.h"
#include "Graphics/Filmstrip.h"
#include "Items/PaintItems.h"
#include "Items/Sprite_PCan.h"
#include "Items/Sprite_Pict.h"
#include "Items/ToyValues.h"
#include "WorldHarness.h"
#include "World/Oberon.h"

namespace {

template <class Item>
Item* MakeItem(int16_t id, const char* name)
{
    auto* item = new Item;
    LoadInfo info{id, nullptr};
    SafeStringCopy(info.itsName, name, sizeof info.itsName);
    item->SetLoadInfo(info);
    auto* strip = new Filmstrip;
    strip->LoadEmptyFilmstrip(XSize(60, 50));
    item->SetFilmstrip(strip);
    return item;
}

} // namespace

CUBBIT_FUZZ_SETUP(toyvalues)
{
    fuzz::InstallStarterProgram();
    fuzz::MakeSmallWorld();
    fuzz::EndSmallWorld();
}

CUBBIT_FUZZ_HARNESS(toyvalues)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterProgram();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    fuzz::MakeSmallWorld();
    auto* frame = MakeItem<Sprite_Pict>(4401, "Wall");
    auto* can = MakeItem<Sprite_PCan>(4402, "Paint");
    const std::string pictKey = toyvalues::Key(*frame, "PictFile");
    const std::string hangKey = toyvalues::Key(*frame, "Physical");
    const std::string colourKey = toyvalues::Key(*can, "Paint Color");
    if (!parts.empty()) {
        // As text: up to the first zero, as the store keeps a text value.
        const std::string text(parts[0].substr(0, std::min(parts[0].find('\0'), parts[0].size())));
        g_DataFile.SetInstCString(pictKey.c_str(), text.c_str());
    }
    if (parts.size() > 1)
        g_DataFile.SetInstData(hangKey.c_str(), parts[1].data(), uint32_t(parts[1].size()), cRegBinary);
    if (parts.size() > 2)
        g_DataFile.SetInstData(colourKey.c_str(), parts[2].data(), uint32_t(parts[2].size()), cRegBinary);
    fuzz::IgnoringEngineErrors([&] {
        g_Oberon.MoveZuraToHere(*frame, -1);
        frame->SetDrawRect(XRect(170, 75, 230, 125));
        frame->InitToyExtraCode(false, nullptr);
        frame->FixRects(true);
        if (std::strlen(frame->GetPictName()) >= Sprite_Pict::cNameSize)
            std::abort(); // a path past the name field
        Filmstrip mount;
        mount.LoadEmptyFilmstrip(XSize(24, 18));
        frame->DrawPictureTo(mount, XRect(0, 0, 24, 18));
        g_Oberon.MoveZuraToHere(*can, -1);
        can->SetDrawRect(XRect(300, 100, 340, 140));
        can->InitToyExtraCode(false, nullptr);
        if (!paint::IsColor(can->GetColor()) && can->GetColor() != paint::cArtColor)
            std::abort(); // a stored colour taken that is no paint colour
    });
    g_Oberon.RemZura(*frame);
    delete frame;
    g_Oberon.RemZura(*can);
    delete can;
    fuzz::EndSmallWorld();
    for (const std::string& key : {pictKey, hangKey, colourKey})
        toyvalues::Delete(key);
}
