// The basket chest: a kind of toy chest of this module's own, wider than
// the frog (its toys drawn by their normal pictures), with eight slots in
// two rows, taking toys only while open.

#include "Graphics/Filmstrip.h"
#include "Objects/ToyModuleEntries.h"
#include "Platform/System/Random.h"
#include "World/RoomArt.h"
#include "World/Sprite_Case.h"

namespace {

constexpr int cBasketSlots = 8;
constexpr int cBasketX[cBasketSlots] = {45, 95, 145, 195, 45, 95, 145, 195};
constexpr int cBasketY[cBasketSlots] = {95, 95, 95, 95, 100, 100, 100, 100};
constexpr const char* cBasketFilm = "\\Art\\Sprites\\ZedUzozad\\Basket\\Chest_Basket.flm";
constexpr const char* cBasketSounds = "\\Art\\Sprites\\ZedUzozad\\Basket\\Sounds_Basket.txt";

class Zeduzozad_Basket : public Sprite_Case {
public:
    Zeduzozad_Basket() : Sprite_Case(cBasketSlots, cBasketX, cBasketY, 110, 100, false)
    {
        m_ClosedInset = 10;
        m_OpenInset = 10;
    }

    void PlayFoleySound(EFoleySound kind, EFlavor) override
    {
        int entry = -1;
        const int r = plat::NextRandom();
        switch (kind) {
        case cFoleyOpenLid:
            entry = r % 3;
            break;
        case cFoleyClose:
            entry = 3 + r % 3;
            break;
        case cFoleyGrabbed:
        case cFoleyDropped:
            entry = 6 + r % 4;
            break;
        default:
            break;
        }
        if (entry >= 0)
            PlaySoundIndex(entry, false, 100, 0, 0);
    }

    void load_case_art() override
    {
        if (Filmstrip* strip = roomart::LoadStrip(GetLibraryList(), cBasketFilm)) {
            delete GetFilmstrip();
            SetFilmstrip(strip);
        }
        XSoundInit(cBasketSounds);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    return moduleentries::MakeItem<Zeduzozad_Basket>(info, list, 1);
}
