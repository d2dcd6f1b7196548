#pragma once
// The fur information of a figure description: how its balls group into the
// five fur colour areas that heredity colours as a whole, which added balls
// form its fur pattern, which balls and paint balls form its markings, and
// the marking and spot factors.
//
// Text form (five sections of the description; numbers separated by blanks):
//
//   [Fur Color Areas]   one line per fur colour area:
//                         AREA BALL [rampbase: AREA] ITEM...
//                       AREA is 1 to 5; BALL's orig colour is the area's base
//                       colour; the word after BALL is recognised by its
//                       first letter r alone and runs to the next blank.
//                       An ITEM c (0 to 14) puts ball colour area c into the
//                       area; an ITEM -b puts ball b into it (an explicit
//                       ball entry). A later line for the same area replaces
//                       its ball (and ramp base when given) and adds items.
//   [Fur Pattern Balls] lines "addballs: BALL..." (the word exactly); each
//                       ball must be an added ball. Other lines are skipped.
//   [Fur Markings]      one marking group per line: KIND ITEM...; an item b
//                       lists ball b, b:p lists paint ball p of ball b.
//                       KIND 1 colours a whole body area, 2 is a primary
//                       marking, 3 a paw marking, anything else plain.
//   [Marking Factor]    the first line's leading number, clamped to 0..100.
//   [Spot Factor]       likewise.
//
// A comma may follow each ITEM, never the leading numbers of a line. The
// description keeps fur information only when a colour-area or a pattern
// line was read. Only the first two sections are written back.
//
// Descriptions travel inside exchanged saved babies, so the text is outside
// input: a line whose area, ball or kind cannot be read is dropped; an item
// that is not a number (or does not fit 32 bits) ends its line, keeping what
// came before; colour areas outside 0..14, balls the description does not
// have, pattern balls that are not added balls and negative paint-ball
// indexes are skipped; a bad ramp base is ignored.

#include <cstdint>
#include <iosfwd>

#include "Figure/BodyPlan.h"
#include "Foundation/zqvector.h"

class Linez;
class LinezCache;
class PaintBallSpec;

class XFurInfo {
public:
    static constexpr int32_t c_NumFurAreas = 5;
    static constexpr int32_t c_NumColorAreas = 15;

    // Marking group kinds; any other kind is a plain group.
    static constexpr int32_t c_BodyAreaGroup = 1;
    static constexpr int32_t c_PrimaryGroup = 2;
    static constexpr int32_t c_PawGroup = 3;

    struct FurArea {
        int32_t ball = -1;     // whose orig colour is the area's base colour; <0 unused
        int32_t rampBase = -1; // another fur area, or -1
    };
    // A ball put into a fur colour area one by one.
    struct BallFurInfo {
        int32_t area = 0;
        int32_t ball = 0;
    };
    // A paint ball of a marking group: its ball and index among the ball's
    // paint balls; the flag is set when its colour differs from the group's.
    struct PBInfo {
        int32_t ball = -1;
        int32_t index = -1;
        bool differs = false;
    };
    struct MarkingGroup {
        int32_t kind = 0;
        zqvector<int32_t> listedBalls;
        zqvector<int32_t> balls; // the listed balls with a colour of their own
        zqvector<PBInfo> listedPaintBalls;
        zqvector<PBInfo> paintBalls; // the listed paint balls the description has
        int32_t color = -1;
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
    // "[Fur Color Areas]" and, when there are pattern balls, "[Fur Pattern
    // Balls]"; markings and factors are not written.
    void StreamOut(std::ostream& os) const;
    // Fills the per-ball fur colour traits and marking groups, then fixes
    // every group's balls and paint balls.
    void Init();
    static void DoInit(XFurInfo* info)
    {
        if (info != nullptr)
            info->Init();
    }
    void FixupBalls(int32_t group);
    void FixupPaintBalls(int32_t group);

    Linez& GetLnz() const { return *m_Lnz; }

    // ---- fur colour areas ----
    bool IsUsed(int32_t area) const { return IsFurArea(area) && m_Areas[area].ball >= 0; }
    int32_t Ball2UseColorFrom(int32_t area) const { return IsFurArea(area) ? m_Areas[area].ball : -1; }
    int32_t GetRampBaseIndex(int32_t area) const { return IsFurArea(area) ? m_Areas[area].rampBase : -1; }
    bool UseDarkRampIfDiffBaseColor(int32_t area) const { return GetRampBaseIndex(area) >= 0; }
    // The orig colour of the area's ball, the first shade of its ramp when it
    // is a ramp colour; -1 when the area has no ball.
    int32_t GetBaseFurColor(int32_t area) const;

    // ---- balls ----
    // The ball's fur colour trait (14 + its area, 13 for none); after Init.
    ETrait GetFurColorTrait(int32_t ball) const;
    int32_t GetFurColorTraitArea(int32_t ball) const { return GetFurColorTrait(ball) - 14; }
    int32_t GetFurColorTraitAreaByColorArea(int32_t colorArea) const
    {
        return colorArea >= 0 && colorArea < c_NumColorAreas ? m_ColorAreaMap[colorArea] : -1;
    }
    bool IsFurPatternAddball(int32_t ball) const;
    int32_t GetMarkingGroup(int32_t ball) const;
    // The first explicit entry for the ball, or null.
    const BallFurInfo* GetBallFurInfo(int32_t ball) const;
    int32_t GetBallFurInfoArea(int32_t ball) const;
    int32_t GetNumPatternFlags() const { return m_PatternFlags.GetSize(); }

    // ---- marking groups ----
    int32_t GetNumMarkingGroups() const { return m_MarkingGroups.GetSize(); }
    const MarkingGroup* GetMarkingGroupInfo(int32_t group) const;
    static bool IsMarkingGroup(const MarkingGroup& group)
    {
        return group.balls.GetSize() + group.paintBalls.GetSize() > 0;
    }
    bool IsMarkingGroup(int32_t group) const;
    bool IsPrimaryMarkingGroup(int32_t group) const;
    bool IsPawMarkingGroup(int32_t group) const;
    // For a counting group of kind 1 the body area of its first ball, else 0.
    EBodyArea GetMarkingGroupBodyArea(const MarkingGroup& group) const;
    EBodyArea GetMarkingGroupBodyArea(int32_t group) const;
    const zqvector<int32_t>* GetMarkingGroupBalls(int32_t group) const;
    const zqvector<PBInfo>* GetMarkingGroupPaintBalls(int32_t group) const;
    int32_t GetGroupColor(int32_t group) const;
    // True when some group lists that paint ball.
    bool IsMarkingPaintBall(const PaintBallSpec& spec) const;

    int32_t GetMarkFactor() const { return m_MarkFactor; }
    int32_t GetSpotFactor() const { return m_SpotFactor; }
    bool IsInitialized() const { return m_Initialized != 0; }

    // ---- changes made by the figure mixer (effective at the next Init) ----
    // The area's ball becomes ball; the map entry whose index is the area
    // number is set to the area as well.
    void SetFurColor(int32_t area, int32_t ball);
    void SetRampBaseIndex(int32_t area, int32_t rampBase);
    void SetFurPatternAddball(int32_t ball);
    // Gives a ball with a fur colour area and no explicit entry one for that
    // area; the second argument is not used.
    void ChangeFurColorArea(int32_t ball, int32_t unused);

private:
    static bool IsFurArea(int32_t area) { return area >= 0 && area < c_NumFurAreas; }
    void SetDefaults();
    // Balls Init sizes its per-ball lists to.
    int32_t BallCount() const;
    // Steps of Parse; each line handler returns false when it dropped the line.
    bool ParseColorAreaLine(const char* line);
    void ParsePatternLine(const char* line);
    bool ParseMarkingLine(const char* line);

    Linez* m_Lnz;
    FurArea m_Areas[c_NumFurAreas];
    int32_t m_ColorAreaMap[c_NumColorAreas];
    zqvector<BallFurInfo> m_BallEntries;
    zqvector<uint8_t> m_PatternFlags; // per added ball
    zqvector<MarkingGroup> m_MarkingGroups;
    int32_t m_MarkFactor = 100;
    int32_t m_SpotFactor = 100;
    zqvector<ETrait> m_FurColorTraits;   // per ball, filled by Init
    zqvector<int32_t> m_BallMarkingGroup; // per ball, filled by Init
    uint8_t m_Initialized = 0;
};
