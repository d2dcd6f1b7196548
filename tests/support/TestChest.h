#pragma once
// A toy chest of the tests' own at (200, 200)-(300, 300), two spots, without
// its art, put into a room as the world's chest (g_Case). Tests clear
// g_Case and the chest statics (Sprite_Case::ResetStatics) when they end.

#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace testsupport {

class TestChest : public Sprite_Case {
public:
    static constexpr int cXs[2] = {30, 70};
    static constexpr int cYs[2] = {60, 60};
    TestChest() : Sprite_Case(2, cXs, cYs, 100, 90, true) { PlaceDrawRect(XRect(200, 200, 300, 300)); }
    void load_case_art() override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

inline TestChest* MakeTestChest(Area& room, ECaseSize size)
{
    auto* chest = new TestChest;
    g_Case = chest;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*chest, room, -1);
    // The chest's own start (InitCase) makes it a host; its art is not needed.
    chest->InitHost(eOpen_Clicks, false, 0);
    chest->SetSize(size);
    return chest;
}

} // namespace testsupport
