// The Pipbox package "\Resource\Voda\Pipbox.toy": item 0 the seed box
// (Sprite_Pipbox), item 1 the seed it hands out (Sprite_Pipbox_Seed), which
// the box makes of this same package through the catalogue, so that a
// planted seed saved with its room comes back as the same item. Indexes 2
// to 4 make bare download objects. Away strips by the class table: the
// box's "Pipbox_Away"; the seed has none, so no closet pictures it.

#include <cstdint>

#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Items/ItemHostHelpers.h"
#include "Items/Sprite_SBox.h"
#include "Items/Sprite_Seed.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The seed's art lies in the box's folder.
constexpr const char* cSeedStrip = "\\Art\\Sprites\\Voda\\Pipbox\\Pipbox_Seed.flm";
constexpr const char* cSounds = "\\Art\\Sprites\\Voda\\Pipbox\\Sounds_Pipbox.txt";
constexpr const char* cSeedBanners = "\\Art\\Sprites\\Voda\\Pipbox\\BEvent_Pipbox_Seed.txt";

} // namespace

class Sprite_Pipbox_Seed : public Sprite_Seed {
public:
    void InitToyResources() override
    {
        itemhost::TakeStrips(*this, cSeedStrip, nullptr);
        XSoundInit(cSounds);
        GetBannerDataFromFile(cSeedBanners, GetBEvent());
    }
    void InitToyExtraCode(bool fresh, Host* host) override
    {
        Sprite_Seed::InitToyExtraCode(fresh, host);
        SetAdjValue(eAdjVoda, cSeedKind);
        SetAdjValue(eAdjColor, 56);
        SetAdjValue(eAdjFlavor, 12);
        SetAdjValue(eAdjSize, 5);
        SetAdjValue(eAdjMass, 5);
        SetAdjValue(eAdjFriction, 60);
        SetAdjValue(eAdjBounce, 10);
    }
};

class Sprite_Pipbox : public Sprite_SBox {
public:
    static constexpr const char* cModulePath = "\\Resource\\Voda\\Pipbox.toy";
    static constexpr int cSeedItem = 1;

    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, 1);
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 44);
        SetAdjValue(eAdjFlavor, 27);
        SetAdjValue(eAdjSize, 35);
        SetAdjValue(eAdjMass, 25);
        SetAdjValue(eAdjFriction, 50);
        SetAdjValue(eAdjBounce, 20);
    }
    // Item 1 of this package, made through the catalogue; null when the
    // catalogue makes nothing or something that is no seed.
    Sprite_Seed* NewNewSeed() override
    {
        XDownload* made = XDownload::DLLNew(eLoadType_Voda, cModulePath, cSeedItem);
        auto* seed = dynamic_cast<Sprite_Seed*>(made);
        if (seed == nullptr)
            delete made;
        return seed;
    }
};

namespace {

constexpr moduleentries::PackageClassTable c_ClassName = {
    {"Sprite_Pipbox", "Sprite_Pipbox_Seed", "XDownload", "XDownload", "XDownload"}, 0x11000000u};

} // namespace

CUBBIT_MODULE_VERSION_AND_LOAD_INFO(c_ClassName.m_Version)
CUBBIT_CLASSES_SPRITE_AND_FILMSTRIP(Sprite_Pipbox, Sprite_Pipbox_Seed)
