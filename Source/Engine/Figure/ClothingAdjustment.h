#pragma once
// The fit adjustments of one figure description: per clothing slot an extra
// scale for the add items of that slot and a shift of their balls, applied
// when such an item is fitted to the figure (Linez::FixupAddBalls).
//
// Text form, the section "[Adjust Clothing]", one line per set slot:
//   Hat 0 -12 4 1.1
// the slot name, the x, y and z shifts (integers) and the scale (a decimal
// number); each blank between values may carry one comma ("Hat, 0, -12, 4,
// 1.1"). A later line for a slot replaces the earlier one; a line whose slot
// name is no slot is dropped. Missing or unreadable values keep their
// defaults (shift 0, scale 1), which leave an item as it is.

#include <cstdint>
#include <ostream>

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

        bool operator==(const CAPoint&) const = default;
    };

    // Every entry at its defaults, none set.
    ClothingAdjustment() = default;
    // Every entry at its defaults, then the lines of the reader's current
    // section (positioned at "[Adjust Clothing]").
    explicit ClothingAdjustment(LinezCache& cache);

    // Stores the whole value, its set flag included. Slot 0 is never set
    // and numbers outside 1..20 are ignored.
    void Set(int32_t slot, const CAPoint& point);
    bool IsSet(int32_t slot) const { return IsSlot(slot) && m_Points[slot].m_Set; }
    // The slot's entry; an unset default entry for numbers outside 1..20.
    const CAPoint& Get(int32_t slot) const { return m_Points[IsSlot(slot) ? slot : 0]; }

    // Moves every entry set here to p per cent of the way from a's entry to
    // b's (the caller makes this a copy of a first). Shifts are computed in
    // integers, the division truncating toward zero; the scale in floating
    // point. Entries not set here stay as they are. A p outside 0..100 is
    // taken as the nearer end.
    void Average(const ClothingAdjustment& a, const ClothingAdjustment& b, int32_t p);

    // The section line, then one line per set slot in slot order, the scale
    // in the default form of six significant digits (1 for 1.0, 1.25).
    void StreamOut(std::ostream& os) const;

private:
    static bool IsSlot(int32_t slot) { return slot > 0 && slot < c_NumSlots; }

    CAPoint m_Points[c_NumSlots];
};
