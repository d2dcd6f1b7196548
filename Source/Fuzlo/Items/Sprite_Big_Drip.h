#pragma once
// A drop of water that falls over the rim of a tub while a baby bathes: it
// places itself on the rim, plays its strip once, removes itself and lets
// its tub drip again. A tub deleted meanwhile is not touched: the drip only
// removes itself.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Objects/ZuraSprite.h"

class Sprite_Sudsvat_X1;
class XLibraryList;

class Sprite_Big_Drip : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 217;
    static constexpr const char* cName = "Big Sudsvat Drip";
    static constexpr const char* cFilm = "\\Art\\Sprites\\Drip\\Bigdrip_X1.flm";

    explicit Sprite_Big_Drip(Sprite_Sudsvat_X1* tub);
    ~Sprite_Big_Drip() override = default;

    int16_t GetClassID() const override { return cClassID; }
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunUpdate() override;
    void RunAlways() override;

    // Makes the drip ready and adds it to the world, placed on the rim.
    void initialize(int16_t id, const XLibraryList* list);
    // A random point along the tub's rim: 55 below its top in the middle,
    // rising on a parabola toward the sides.
    void set_draw_position();

    Sprite_Sudsvat_X1* GetTub() const { return m_tub.Get(); }

private:
    XTSmartPtr<Sprite_Sudsvat_X1*> m_tub;
};
