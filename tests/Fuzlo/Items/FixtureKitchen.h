#pragma once
// A plain room named "Kitchen" of the kitchen's class with its two doors
// and nothing else: no art, no furniture, no first fill. The doors are the
// room's own (not objects of the world); either may be left out. Their
// magnet rectangles are recomputed by UpdateDoors, as their clicks do each
// frame in the game.

#include "World/Area_Kitchen.h"
#include "World/KitchenDoors.h"

class FixtureKitchen : public Area_Kitchen {
public:
    // The doors' rectangles: the freezer above the fridge.
    static constexpr XRect cFreezerRect{40, 12, 290, 110};
    static constexpr XRect cFridgeRect{40, 116, 290, 412};

    FixtureKitchen(bool freezer, bool fridge)
    {
        SetAreaName(cName);
        Area::RealInitArea();
        if (freezer) {
            m_Freezer = new Kitchen_Freezer;
            m_Freezer->SetDrawRect(cFreezerRect);
        }
        if (fridge) {
            m_Fridge = new Kitchen_Fridge;
            m_Fridge->SetDrawRect(cFridgeRect);
        }
        UpdateDoors();
    }

    void UpdateDoors()
    {
        if (m_Freezer != nullptr)
            m_Freezer->UpdateMagnetRect();
        if (m_Fridge != nullptr)
            m_Fridge->UpdateMagnetRect();
    }

    static void SetOpen(Sprite_Bi_State_Zura* door, bool open)
    {
        door->m_State = open ? e_bi_state_zura_non_default : e_bi_state_zura_default;
    }

    // Entering and leaving set nothing up.
    void RealInitArea() override { Area::RealInitArea(); }
    void RealFillOnce() override {}
    void InitTempZura() override {}
    void KillTempZura() override {}
    void AdjustClipping(int32_t, int32_t) override {}
};
