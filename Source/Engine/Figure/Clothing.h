#pragma once
// STAND-IN until the worn clothing set exists: an empty set with its
// clothing-ball flags. Reading "[Flat Clothing]" and "[Add Clothing]" needs
// the clothing item descriptions; until then every set is empty.

#include <cstdint>

#include "Figure/BodyPlan.h"
#include "Foundation/zqvector.h"

class LinezCache;

class Clothing {
public:
    Clothing() = default;
    Clothing(LinezCache&, ESpecies) {}

    Clothing& InitClear()
    {
        for (int32_t i = 0; i < XSpeciesInfo::c_MaxBalls; ++i)
            m_ClothingBalls[i] = false;
        return *this;
    }

    // Whether a worn flat item has repainted the ball.
    bool IsAClothingBall(int32_t ball) const
    {
        return XSpeciesInfo::IsBallSlot(ball) && m_ClothingBalls[ball];
    }

    int32_t GetNumItems() const { return 0; }

    zqarray<bool, XSpeciesInfo::c_MaxBalls> m_ClothingBalls;
};
