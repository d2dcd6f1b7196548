#pragma once
// The hippo toy chest: nine slots in three rows of three inside its wide
// mouth, taking toys while closed. While it shows the first frame of
// "GrabbedA" or "RestingA" with its mouth shut, the first frame of
// "GrabEar" or "RestingEar" is drawn over it, so its ear covers toys that
// stick out of the closed mouth. Its sound list holds, in order, six
// opening, five closing, six chomping and nine grab-and-drop sounds.

#include "World/Sprite_Case.h"

class Zeduzozad_Hippo : public Sprite_Case {
public:
    static constexpr int cSlots = 9;
    static constexpr int cSlotX[cSlots] = {70, 100, 130, 75, 105, 135, 80, 110, 140};
    static constexpr int cSlotY[cSlots] = {186, 183, 180, 188, 185, 182, 190, 187, 184};
    static constexpr int cOpenHeight = 170;
    static constexpr int cClosedHeight = 120;
    static constexpr const char* cFilm = "\\Art\\Sprites\\ZedUzozad\\Hippo\\Chest_H1.flm";
    static constexpr const char* cSoundList = "\\Art\\Sprites\\Zeduzozad\\hippo\\Sounds_hippo.txt";

    Zeduzozad_Hippo();
    ~Zeduzozad_Hippo() override;

    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void on_draw_case_closed(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void on_eat_zura_sprite() override {}
    void load_case_art() override;

    static int FoleyEntry(EFoleySound kind, int random);
    // The ear frame drawn over the strip's current frame, or -1.
    int EarFrame() const;
};
