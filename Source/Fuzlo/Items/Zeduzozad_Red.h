#pragma once
// The red toy chest: a small box with four slots that takes toys only while
// its lid is open. Its sound list holds, in order, four closing, four
// dropping, three opening and two grabbing sounds; it swallows silently.

#include "World/Sprite_Case.h"

class Zeduzozad_Red : public Sprite_Case {
public:
    static constexpr int cSlots = 4;
    static constexpr int cSlotX[cSlots] = {64, 89, 77, 102};
    static constexpr int cSlotY[cSlots] = {107, 107, 109, 109};
    static constexpr int cOpenHeight = 70;
    static constexpr int cClosedHeight = 60;
    static constexpr const char* cFilm = "\\Art\\Sprites\\ZedUzozad\\Red\\Chest_H3.flm";
    static constexpr const char* cSoundList = "\\Art\\Sprites\\Zeduzozad\\red\\Sounds_red.txt";

    Zeduzozad_Red();
    ~Zeduzozad_Red() override;

    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void on_eat_zura_sprite() override {}
    void load_case_art() override;

    static int FoleyEntry(EFoleySound kind, int random);
};
