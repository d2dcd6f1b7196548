#pragma once
// STAND-IN until the clothing subsystem exists: the per-slot fit adjustments
// of a figure with their real fields and accessors. Reading the section's
// lines needs the slot names of the clothing items; until then a description
// with "[Adjust Clothing]" gets an adjustment with no slot set.

#include <cstdint>

class LinezCache;

class ClothingAdjustment {
public:
    static constexpr int32_t c_NumSlots = 21;
    static constexpr const char* Tag = "[Adjust Clothing]";

    struct CAPoint {
        bool m_Set = false;
        int32_t m_X = 0;
        int32_t m_Y = 0;
        int32_t m_Z = 0;
        double m_Scale = 1.0;
    };

    ClothingAdjustment() = default;
    explicit ClothingAdjustment(LinezCache&) {}

    void Set(int32_t slot, const CAPoint& point)
    {
        if (IsSlot(slot))
            m_Points[slot] = point;
    }
    bool IsSet(int32_t slot) const { return IsSlot(slot) && m_Points[slot].m_Set; }
    const CAPoint& Get(int32_t slot) const { return m_Points[IsSlot(slot) ? slot : 0]; }

private:
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < c_NumSlots; }

    CAPoint m_Points[c_NumSlots];
};
