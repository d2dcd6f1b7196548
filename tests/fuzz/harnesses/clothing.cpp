// Clothing descriptions (".clz" texts of flat and add items) read by path as
// a clothes add-on's items are read, then each item put on the starter baby,
// the baby drawn, and the item taken off: the baby's description must be
// as it was before. The same text read by a dirty diaper's record, dropped
// on the baby: it must be refused.

#include <sstream>
#include <string>

#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "FigureHarness.h"
#include "Items/Sprite_Clot_Diaper.h"

namespace {

// What an item may change in a description.
std::string ClothingHarnessSnapshot(const Linez& d)
{
    std::ostringstream os;
    const int32_t total = d.GetNumRealOrbel() + d.GetNumAddedOrbel();
    os << d.GetNumRealOrbel() << ' ' << d.GetNumAddedOrbel() << ' ' << d.m_NumLinez << ' '
       << d.m_Textures.GetSize() << '\n';
    for (int32_t b = 0; b < total; ++b) {
        os << d.m_Color[b] << ' ' << d.m_OrigColor[b] << ' ' << d.m_OutlineColor[b] << ' ' << d.m_Fuzz[b] << ' '
           << d.m_OutlineType[b] << ' ' << d.m_SizeDiff[b] << ' ' << d.m_ColorArea[b] << ' '
           << d.GetTextureInfo(b).m_TextureIndex << ' ' << d.m_Omitted[b] << ' ' << d.m_LinezLookup[b].m_Count
           << '\n';
    }
    for (int32_t i = 0; i < d.m_NumLinez; ++i) {
        const LinezInfo& l = d.m_Linez[i];
        os << l.m_StartBall << ' ' << l.m_EndBall << ' ' << l.m_Color << ' ' << l.m_StartThickness << '\n';
    }
    return os.str();
}

} // namespace

CUBBIT_FUZZ_HARNESS(clothing)
{
    fuzz::SetUpEnvironment();
    XDrawPort& port = fuzz::FigurePort();
    fuzz::WriteProgramFile("Clothes/fuzz.clz", std::string_view(reinterpret_cast<const char*>(data), size));
    zqvector<ClothingInfo*> items;
    fuzz::IgnoringEngineErrors([&] {
        ClothingInfo::InitFromFile(items, "\\Clothes\\fuzz.clz", "", 0, eSpecies_Baby, nullptr);
        if (items.GetSize() == 0)
            return;
        FigureViewerFigure figure(FigureViewerBaby(), 1);
        const std::string before = ClothingHarnessSnapshot(figure.Description());
        for (int32_t i = 0; i < items.GetSize() && i < 8; ++i) {
            ClothingInfo& item = *items[i];
            if (!item.PutOn(&figure.Figure()))
                continue;
            FigureViewerPose pose;
            pose.frame = i;
            figure.Draw(port, pose, 138);
            item.TakeOff();
            if (ClothingHarnessSnapshot(figure.Description()) != before)
                __builtin_trap(); // taking the item off did not restore the baby
        }
    });
    items.DeleteAll();
    fuzz::IgnoringEngineErrors([&] {
        fuzz::WriteProgramFile("Art/Sprites/Voda/fuzz/fuzz.clz", std::string_view(reinterpret_cast<const char*>(data), size));
        Sprite_Clot_Diaper diaper;
        diaper.InitClot("fuzz", "", "Fuzz Diaper", nullptr);
        diaper.set_dirty(true);
        if (diaper.DropOnChrz(XPoint(0, 0)))
            __builtin_trap(); // a dirty diaper went on
    });
}
