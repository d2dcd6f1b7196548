#pragma once
// The bone: a figure toy a character holds in its mouth (ball 2) or its
// hands (ball 4). Two characters holding it each take one end. It comes to
// rest roughly level or roughly upside down.
//
// Add-on modules derive their bones from this class and set their
// adjectives: never reorder its virtual operations.

#include "Objects/ToySprite3D.h"

class Sprite_Bone : public ToySprite3D {
public:
    static constexpr int cMouthBall = 2;
    static constexpr int cHandBall = 4;
    // The middle, taken for any attachment but the two-ended one.
    static constexpr int cMiddleBall = 3;
    // The attachment in which a second holder takes the free end.
    static constexpr E3DToyAttach cEndAttach = 1;

    Sprite_Bone();
    ~Sprite_Bone() override;

    // The ball taken and its turn in 256ths: with kind 1 the end the other
    // holder leaves free (4 at -64, or 2 at 64 when the other holds 4);
    // any other kind the middle at 0.
    void GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* turn) override;
    // 0 when asked with true; otherwise roughly level (-8..8) or roughly
    // upside down (120..128 or -127..-120), with even odds.
    int GetRestingX(bool now) override;
    int GetRestingY(bool now) override;

    // The resting turn of a bone, spoon or doll (see GetRestingX).
    static int RestingTurn(bool now);
};
