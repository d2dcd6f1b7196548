#pragma once
// The Surprise package's present and lid: the program's present box and
// lid with the package's art, sounds and adjectives. The present makes its
// lid as item 1 of this same package, through the catalogue.

#include "Items/Sprite_PLid.h"
#include "Items/Sprite_Pres.h"

class Sprite_Pres_W1 : public Sprite_Pres {
public:
    // The package's own module, whose item 1 is the lid.
    static constexpr const char* cModulePath = "\\Resource\\Voda\\Surprise.toy";
    static constexpr int cLidItem = 1;

    Sprite_Pres_W1() : Sprite_Pres(true, false, 0, 0) {}

    void InitToyExtraCode(bool fresh, Host* host) override;
    // Grab 0-2, drop and bounce the surface then 3-4, lid on 7-8, lid off
    // 5-6, a toy put in 9; any other kind the global foley.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    // Item 1 of this package, made through the catalogue; null when the
    // catalogue makes nothing or something that is no lid.
    Sprite_PLid* NewNewPLid() override;
};

class Sprite_PLid_W1 : public Sprite_PLid {
public:
    // The lid's art lies in the present's folder.
    static constexpr const char* cStrip = "\\Art\\Sprites\\Voda\\Pres_W1\\Pres_W2.flm";
    static constexpr const char* cAwayStrip = "\\Art\\Sprites\\Voda\\Pres_W1\\Pres_W2_Away.flm";
    static constexpr const char* cSounds = "\\Art\\Sprites\\Voda\\Pres_W1\\Sounds_PLid_W1.txt";
    static constexpr const char* cBanners = "\\Art\\Sprites\\Voda\\Pres_W1\\BEvent_PLid_W1.txt";

    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    // Grab 0-1, drop and bounce the surface then 2-3; any other kind the
    // global foley.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
};
