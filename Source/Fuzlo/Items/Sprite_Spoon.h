#pragma once
// The spoon (item kind 50): a figure toy that carries a spoonful of food.
// Held by the player it dips into food containers (taking a spoonful, or
// giving one back), scoops up loose food (kind 28), points its bowl end at
// the nearest character's mouth or bowl, and flings its food as a blob when
// swung fast; lying in a room, its food can be clicked off into the hand.
// The spoonful is the spoon's lent textures, food colour, Flavor adjective
// and word wordConcept; Edible is 99 while it holds food.
//
// Figure balls: 2 the hand ball, 4 the mouth ball, 18 the tip, 19 to 22
// the food balls (added balls shown only with food).

#include "Figure/XOrbel.h"
#include "Foundation/XTRect.h"
#include "Objects/ToySprite3D.h"

class Sprite_FoodBlob;

class Sprite_Spoon : public ToySprite3D {
public:
    static constexpr int cItemType = 50;
    static constexpr int cHandBall = 2;
    static constexpr int cMouthBall = 4;
    static constexpr int cTipBall = 18;
    static constexpr int cFirstFoodBall = 19;
    static constexpr int cLastFoodBall = 22;
    // Frames after a dip or scoop before the next one.
    static constexpr int cDipWait = 28;
    // A cursor move above this many pixels in one frame flings the food.
    static constexpr int cFlingDistance = 150;
    static constexpr int cFlingSpeed = 100;
    static constexpr double cSettleSpeed = 20.0;
    static constexpr int cEdibleFull = 99;
    static constexpr int cEmptyFlavour = 13;
    // Loose food a spoon scoops (adjective Voda).
    static constexpr int cScoopKind = 28;
    static constexpr EFoleySound cFoleyUse = 5;

    Sprite_Spoon();

    // ---- overrides of the bases ----

    void RunUpdate() override;
    void RunClicks() override;
    void GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* turn) override;
    ZuraSprite* FindClosetSpriteToAimAt() override;
    void AlignHeldToyToChrz(CharacterSprite* chrz) override;
    void CustomAlignToPointsOrientation(int angle, int preRotation, int preRoll, int preTilt) override;

    // ---- virtual operations added here, in table order ----

    XPoint GetHoldPoint() const override;
    // Empties the spoon: Edible 0, food balls shrunk, flavour 13; the
    // textures, colour and word wordConcept stay.
    virtual void ClearFood();
    virtual bool GetFood() const { return m_HasFood; }
    // Flavour, Edible 99 and word wordConcept always; with textures also the
    // spoonful itself (textures, colour, food balls grown and coloured).
    virtual void SetFood(const zqvector<TextureToLendOut>& textures, int colour, EFlavor flavour,
        WordConceptIndex wordConcept);
    // Empties the spoon and puts its food into the room as a blob; null
    // when no blob could be made (the spoonful is lost).
    virtual Sprite_FoodBlob* MakeFoodBlob();

    // ---- members, in table order ----

    bool m_HasFood = false;
    int32_t m_LastFoodFrame = 0;

protected:
    // The screen point of one of the figure's balls; false without it.
    bool FigureBall(int ball, XPoint& out);

private:
    // The walk over the room's bowls while the player holds the spoon, then
    // the scoop; each only after the wait.
    void Dip();
    void Fling();
};

// Whether the figure has the ball (its real and added balls).
inline bool IsFigureBallOf(const XOrbel& figure, int ball)
{
    return ball >= 0 && ball < figure.TotalCount();
}

// The aiming shared by the spoon and the dropper: the nearest character by
// mouth distance against the nearest of the second kind by draw-point
// distance, each starting at 10000 with the first of its list; a tie goes
// to the second kind.
ZuraSprite* AimAtNearest(ToySprite3D& toy, const zqvector<ZuraSprite*>& chrz, const zqvector<ZuraSprite*>& others);
// The orientation from an aiming angle, and while a character holds the
// toy to its mouth.
void AlignUtensilToAngle(ToySprite3D& toy, int angle);
void AlignUtensilToChrz(ToySprite3D& toy, CharacterSprite* chrz);
// The attach ball of a utensil: with kind 1 the hand ball turned 64 when
// the other holder holds the singled-out ball, else the second ball turned
// -64; any other kind the hand ball, not turned.
void WriteUtensilAttachBall(E3DToyAttach kind, int other, int singledOut, int hand, int second, int* ball, int* turn);
// The settling of a toy lying still: roll and tilt aimed flat.
void SettleUtensil(ToySprite3D& toy);
