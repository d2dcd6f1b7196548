#pragma once
// A spoonful of food as a sprite of its own (item kind 28, which a spoon
// scoops back): a small figure in the food's colour that flies and lies
// about under the toy physics. Thrown at a baby it splats on it (the baby
// remembers who threw it and with what); coming to rest against a wall or on
// the floor of a room it becomes a stain (at most twenty in a room);
// dropped onto a bowl or an empty spoon it goes back; off the sides or the
// bottom of the window it is gone. Blobs are never saved.
//
// Made from the module "\Resource\Voda\Food Blob.toy" (addons/FoodBlob),
// whose art name names its figure and script in "\FzlFiles\<art name>\";
// the figure has at least eleven balls, 0 to 10 in the food's colour.

#include "Foundation/zqvector.h"
#include "Graphics/XTexture.h"
#include "Objects/ToySprite3D.h"

class Sprite_FoodBlob : public ToySprite3D {
public:
    static constexpr int cItemType = 28;
    static constexpr const char* cModule = "\\Resource\\Voda\\Food Blob.toy";
    // The figure balls that take the food's colour.
    static constexpr int cFoodBalls = 11;
    static constexpr int cFoodShade = 135;
    static constexpr int cFoodShades = 10;
    // Updates of the splat, and its depth in front of the room.
    static constexpr int cSplatFrames = 5;
    static constexpr EAddY cSplatAddY = 20000;
    // Hit tests outside the window run on one frame in five.
    static constexpr int cHitChance = 20;
    // Stains a room holds at most.
    static constexpr int cMaxStains = 20;
    // The rooms' wall and floor regions.
    static constexpr int cWallRegion = 10;
    static constexpr int cFloorRegion = 11;
    static constexpr EFoleySound cFoleySplat = 5;

    Sprite_FoodBlob();

    // The figure named by the module's art name; a blob made without a
    // module (no art name) stays without a figure.
    void InitToyExtraCode(bool fresh, Host* host) override;
    void InitToyResources() override;
    void RunUpdate() override;
    bool HandleBabyCollisions() override;
    void RunClicksDropped(const char* dropped, const char* resting) override;

    // ---- virtual operations added here ----

    // The flavour and word wordConcept; with textures also the textures, the
    // colour, the figure's food balls and the away picture's food shades.
    virtual void SetFood(const zqvector<TextureToLendOut>& textures, int colour, EFlavor flavour,
        WordConceptIndex wordConcept);

    // ---- members ----

    int32_t m_SplatCountdown = 0;
    XPoint m_LastDrawPoint;
    XPoint m_PrevDrawPoint;

    // Whether a room region covers the rectangle: the rectangle lies in the
    // region's bounds and the areas of its overlaps with the region's
    // rectangles add up to its own. An empty region covers nothing.
    static bool RegionCovers(const XRegion& region, const XRect& rect);

private:
    // The stain where the blob lies, when the room has fewer than twenty.
    void MakeStain(Area& here, bool onFloor);
};
