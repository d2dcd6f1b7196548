#pragma once
// The fur information of a figure description, read from its fur sections:
// which ball colour areas and balls form the five fur colour areas, and which
// added balls form the fur pattern.
//
// STAND-IN until the heredity subsystem: it reads "[Fur Color Areas]",
// "[Fur Pattern Balls]", "[Marking Factor]" and "[Spot Factor]" and writes
// back the first two; "[Fur Markings]" (marking groups) is not read yet.

#include <cstdint>
#include <iosfwd>

#include "Figure/BodyPlan.h"
#include "Foundation/zqvector.h"

class Linez;
class LinezCache;

class XFurInfo {
public:
    static constexpr int32_t c_NumFurAreas = 5;
    static constexpr int32_t c_NumColorAreas = 15;

    struct FurArea {
        int32_t ball = -1;     // whose original colour is the area's base colour; <0 unused
        int32_t rampBase = -1; // another fur area, or -1
    };
    struct BallFurInfo {
        int32_t area = 0;
        int32_t ball = 0;
    };

    explicit XFurInfo(Linez& lnz);
    // A copy bound to another description.
    XFurInfo(const XFurInfo& other, Linez& lnz);
    XFurInfo& operator=(const XFurInfo&) = delete;

    // Replaces the fur information the pointer holds by one read from the
    // cache; the pointer is null afterwards when the text has no line in
    // "[Fur Color Areas]" nor in "[Fur Pattern Balls]".
    static void DoParse(XFurInfo*& info, Linez& lnz, LinezCache& cache);
    // Resets, then reads the sections; true when a colour-area or pattern
    // line was read.
    bool Parse(LinezCache& cache);
    void StreamOut(std::ostream& os) const;
    void Init();
    static void DoInit(XFurInfo* info)
    {
        if (info != nullptr)
            info->Init();
    }

    Linez& GetLnz() const { return *m_Lnz; }
    bool IsUsed(int32_t area) const { return IsFurArea(area) && m_Areas[area].ball >= 0; }
    int32_t Ball2UseColorFrom(int32_t area) const { return IsFurArea(area) ? m_Areas[area].ball : -1; }
    int32_t GetRampBaseIndex(int32_t area) const { return IsFurArea(area) ? m_Areas[area].rampBase : -1; }
    int32_t GetFurColorTraitAreaByColorArea(int32_t colorArea) const
    {
        return colorArea >= 0 && colorArea < c_NumColorAreas ? m_ColorAreaMap[colorArea] : -1;
    }
    // The ball's fur colour trait (14 + its area, 13 for none); after Init.
    int32_t GetFurColorTrait(int32_t ball) const;
    bool IsFurPatternAddball(int32_t ball) const;
    void SetFurPatternAddball(int32_t ball);
    int32_t GetNumPatternFlags() const { return m_PatternFlags.GetSize(); }
    int32_t GetMarkFactor() const { return m_MarkFactor; }
    int32_t GetSpotFactor() const { return m_SpotFactor; }
    bool IsInitialized() const { return m_Initialized != 0; }

private:
    static bool IsFurArea(int32_t area) { return area >= 0 && area < c_NumFurAreas; }
    void SetDefaults();
    // One "[Fur Color Areas]" line; false when it names no area.
    bool ParseColorAreaLine(const char* line);

    Linez* m_Lnz;
    FurArea m_Areas[c_NumFurAreas];
    int32_t m_ColorAreaMap[c_NumColorAreas];
    zqvector<BallFurInfo> m_BallEntries;
    zqvector<uint8_t> m_PatternFlags; // per added ball
    int32_t m_MarkFactor = 100;
    int32_t m_SpotFactor = 100;
    zqvector<int32_t> m_FurColorTraits; // per ball, filled by Init
    uint8_t m_Initialized = 0;
};
