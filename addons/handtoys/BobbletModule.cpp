// The starter dancing toy Bobblet: a dancing toy of the program's class with
// its own pom-pom. The toy's strip, away strip, sound list and event banner
// come from this module's resources by its art name (string 1002,
// "Bobblet"); the pom-pom's strip is the module's "Bobblet_PPom".

#include <cstdint>
#include <cstdio>

#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Danc.h"
#include "Items/Sprite_PPom.h"
#include "Objects/ToyModuleEntries.h"
#include "World/RoomArt.h"

namespace {

constexpr const char* cPomStrip = "\\Art\\Sprites\\Voda\\Bobblet\\Bobblet_PPom.flm";

// The pom-pom: part of its toy (a grab keeps it in the toy's own host), never
// saved; its strip is found through its toy's module.
class BobbletPom : public Sprite_PPom {
public:
    explicit BobbletPom(const LoadInfo& info, const XLibraryList* list)
    {
        ZuraSprite::DoInitDownload(info, list != nullptr ? list->Clone() : nullptr);
    }
    void InitToyResources() override
    {
        if (Filmstrip* strip = roomart::LoadStrip(GetLibraryList(), cPomStrip)) {
            delete GetFilmstrip();
            SetFilmstrip(strip);
            const XRect bounds = strip->GetBounds(0);
            SetDrawRect(XRect(0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top));
        }
    }
    void InitToyExtraCode(bool fresh, Host* host) override
    {
        Sprite_PPom::InitToyExtraCode(fresh, host);
        SetAdjValue(eAdjVoda, 1);
        SetAdjValue(eAdjPart, 1);
        SetAdjValue(eAdjColor, 14);
        SetAdjValue(eAdjSize, 10);
        SetAdjValue(eAdjSoft, 90);
        SetAdjValue(eAdjFuzzy, 90);
        SetPhysical(false);
        SetSaveable(false);
    }
};

class BobbletToy : public Sprite_Danc {
public:
    void InitToyExtraCode(bool fresh, Host* host) override
    {
        Sprite_Danc::InitToyExtraCode(fresh, host);
        SetAdjValue(eAdjVoda, 1);
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 44);
        SetAdjValue(eAdjFlavor, 27);
        SetAdjValue(eAdjSize, 35);
        SetAdjValue(eAdjMass, 30);
        SetAdjValue(eAdjFriction, 50);
        SetAdjValue(eAdjBounce, 30);
        // The cord is tied to the knob on its top.
        m_CordOffsetY = -10;
    }
    ToySprite* NewPPom() override
    {
        LoadInfo info(-1, "Bobblet pom-pom");
        return new BobbletPom(info, GetLibraryList());
    }
};

constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(BobbletToy, "Sprite_Bobblet", 1, cVersion)
