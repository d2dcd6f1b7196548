#pragma once
// The frog toy chest, the default kind: six slots in three rows of two,
// taking toys while closed, its click rectangle narrowed by 20 pixels on
// each side while closed and 30 while open. Its sound list holds, in
// order, five opening, five closing, five swallowing and six grab-and-drop
// sounds.

#include "World/Sprite_Case.h"

class Zeduzozad_Frog : public Sprite_Case {
public:
    static constexpr int cSlots = 6;
    static constexpr int cSlotX[cSlots] = {80, 115, 80, 115, 80, 115};
    static constexpr int cSlotY[cSlots] = {134, 134, 136, 136, 138, 138};
    static constexpr int cOpenHeight = 130;
    static constexpr int cClosedHeight = 120;
    static constexpr int cClosedInset = 20;
    static constexpr int cOpenInset = 30;
    static constexpr const char* cFilm = "\\Art\\Sprites\\ZedUzozad\\Frog\\Chest_H2.flm";
    static constexpr const char* cSoundList = "\\Art\\Sprites\\Zeduzozad\\Frog\\Sounds_Frog.txt";

    Zeduzozad_Frog();
    ~Zeduzozad_Frog() override;

    // One entry of the frog's own list by foley kind (the flavour is not
    // used); other kinds play nothing.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void on_eat_zura_sprite() override {}
    void load_case_art() override;

    // The list entry a foley kind plays given a random number, or -1.
    static int FoleyEntry(EFoleySound kind, int random);
};
