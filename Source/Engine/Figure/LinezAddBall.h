#pragma once
// The records a figure description hangs on its animated balls: added balls,
// lines, polygons and whiskers, and the per-ball lookups that tell the
// renderer which lines, polygons and whiskers to draw when it reaches a ball.
// Lookups hold record numbers as bytes, so a figure has at most 256 lines and
// 256 polygons, and one ball is reached by at most 32 lines, 32 polygons and
// 8 whiskers.

#include <cstdint>

// One added ball ("[Add Ball]").
struct BallAdd {
    BallAdd() = default;
    void Init();
    bool operator==(const BallAdd&) const = default;

    int32_t m_BaseBall = 0; // after reading always a real ball
    int32_t m_Offset[3] = {}; // x, y, z from the base ball, frame coordinates
    int32_t m_Color = 0;
    int32_t m_OutlineColor = 0;
    int32_t m_Fuzz = 0;
    int32_t m_ColorArea = 0;
    int32_t m_OutlineType = 0;
    int32_t m_Size = 0;
    int32_t m_BodyArea = 0;   // 0 when read: the base ball's; 0 marks a free clothing slot
    int32_t m_MorphGroup = 0; // 0 always full size; 1..15 grown in together
    int32_t m_Texture = 0;
    int32_t m_SizeSource = 0; // 0 or more: radius taken from that ball
};

// When a line is drawn relative to its end balls.
enum EDrawLinezAfterOrbelType : int32_t {
    eDrawLinez_WithBalls = 0,    // when one of its balls is reached
    eDrawLinez_AfterBoth = 1,    // once both end balls are drawn
    eDrawLinez_AfterStart = 2,   // once its start ball is drawn
    eDrawLinez_AfterEnd = 3,     // once its end ball is drawn
};

// One line ("[Linez]").
struct LinezInfo {
    bool operator==(const LinezInfo&) const = default;

    int32_t m_StartBall = 0; // -1: a free record
    int32_t m_EndBall = 0;
    int32_t m_Fuzz = 0;
    int32_t m_StartThickness = 0; // percent of the ball's drawn diameter
    int32_t m_EndThickness = 0;
    int32_t m_Color = 0; // -1 start ball's colour, other negatives end ball's
    int32_t m_LeftOutlineColor = 0;
    int32_t m_RightOutlineColor = 0;
    int32_t m_OutlineStyle = 0;
    int32_t m_AfterOrbel = 0; // EDrawLinezAfterOrbelType
};

// One four-cornered polygon ("[Polygons]").
struct PolygonInfo {
    bool operator==(const PolygonInfo&) const = default;

    int32_t m_Corners[4] = {};
    int32_t m_NumDistinctCorners = 0;
    int32_t m_Fuzz = 0;
    int32_t m_Color = 0; // negative: the first corner ball's colour
    int32_t m_LeftOutlineColor = 0;
    int32_t m_RightOutlineColor = 0;
    int32_t m_OutlineStyle = 0;
    int32_t m_Texture = 0; // -1 none
};

// One whisker ("[Whiskers]"), drawn from its first ball toward its second.
struct WhiskerInfo {
    bool operator==(const WhiskerInfo&) const = default;

    int32_t m_Ball1 = 0;
    int32_t m_Ball2 = 0;
    int32_t m_Color = 0;
};

// Record numbers reaching one ball, stored as bytes.
template <int N>
struct RecordLookup {
    static constexpr int32_t c_Capacity = N;
    // Records numbered 256 and up cannot be stored.
    static constexpr int32_t c_MaxRecord = 255;

    int32_t m_Count = 0;
    uint8_t m_List[N] = {};

    bool IsFull() const { return m_Count >= N; }
    int32_t operator[](int32_t i) const { return m_List[i]; }
    // False, storing nothing, when the list is full or the number does not
    // fit a byte.
    bool Add(int32_t record)
    {
        if (IsFull() || record < 0 || record > c_MaxRecord)
            return false;
        m_List[m_Count++] = static_cast<uint8_t>(record);
        return true;
    }
};

struct LinezLookup : RecordLookup<32> {
    void Clear()
    {
        m_Count = 0;
        m_AfterLinez = false;
    }
    bool m_AfterLinez = false; // some line here has an after-balls mode other than 0
};

struct PolygonLookup : RecordLookup<32> {
    void Clear() { m_Count = 0; }
};

struct WhiskerLookup : RecordLookup<8> {
    void Clear() { m_Count = 0; }
};
