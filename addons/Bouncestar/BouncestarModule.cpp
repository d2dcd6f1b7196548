// The Bouncestar's module "\Resource\Voda\Bouncestar.toy": a bouncy ball on
// the program's rolling ball. A new one draws its adjectives, its friction
// mostly 1 or 2 and now and then 33 or 99; every landing and bounce plays
// the surface's sound and its own "ball.wav" together; a baby may hold it in
// its second hand, also when the ball is loaded again.

#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Ball.h"
#include "Objects/ToyModuleEntries.h"

class Sprite_Ball_S1 : public Sprite_Ball {
public:
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override
    {
        ZuraSprite::Draw(clip, spriteRect, port, pass);
    }

    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override
    {
        if (kind == cFoleyDrop || kind == cFoleyBounce) {
            PlaySurfaceContactSound();
            PlaySoundIndex(0, false, 100, 0, 0);
            return;
        }
        ZuraSprite::PlayFoleySound(kind, flavor);
    }

    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (fresh) {
            SetAdjValue(eAdjVoda, 2);
            SetAdjValue(eAdjColor, 4);
            SetAdjValue(eAdjFlavor, 9);
            struct Value {
                EAdj adj;
                int base;
            };
            static constexpr Value cSpread[] = {{eAdjSize, 40}, {eAdjMass, 40}, {eAdjTasty, 45}, {eAdjChew, 55},
                {eAdjSoft, 15}, {eAdjRound, 90}, {eAdjBounce, 90}, {eAdjSwatty, 15}, {eAdjRideable, 50}};
            for (const Value& v : cSpread)
                SetAdjValue(v.adj, rand2(v.base, v.base + 10));
            SetAdjValue(eAdjFriction, NewFriction());
        }
        m_holdAtSecondHand = 1;
    }

    // 1 or 2 mostly; 33 or 99 only from the rare draws 2 to 4.
    static int NewFriction()
    {
        const int d = rand2(0, 99);
        if (d <= 1)
            return 1;
        if (d <= 3)
            return 33;
        if (d == 4)
            return 99;
        return rand2(1, 2);
    }
};

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, Sprite_Ball_S1)
