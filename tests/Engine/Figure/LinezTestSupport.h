/*
 * Loads figure descriptions from text and tests the result for sound indexes. LoadedLinez hands
 * its text to the description as a cached stream and runs the load, with a FakeFigure as frame
 * data when a ball count is given. SectionLines and ParsedPaintBall work one level lower, on a
 * section index and on a single paint-ball line. ExpectSound takes a loaded description and
 * compares its counts and indexes with the table sizes and the figure's ball count.
 */
#pragma once
// Helpers shared by the figure description tests.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Figure/XOrbel.h"
#include "Foundation/XTSmartPtr.h"

// A figure whose frame data has a given number of balls (and ball sizes)
// without a header file behind it.
class FakeFigure : public XOrbel {
public:
    explicit FakeFigure(int balls, int ballSize = 20) : XOrbel(nullptr)
    {
        m_NumOrbel = balls;
        // Sizes are filled for the whole table, beyond the given count, so a read past m_NumOrbel
        // still finds a set value.
        for (int i = 0; i < cMaxFigureBalls; ++i)
            m_BallSizes[i] = ballSize;
    }
    // The index is not checked; it must lie from 0 to cMaxFigureBalls - 1.
    void SetBallSize(int ball, int size) { m_BallSizes[ball] = size; }
};

// A description loaded from a text held in memory (the cached-text path,
// as for a description stored in a saved baby). With balls >= 0 a fake
// figure of that many balls is its frame data.
struct LoadedLinez {
    std::unique_ptr<Linez> lnz = std::make_unique<Linez>(nullptr);
    // Holds a reference to the object that figure points to, which keeps it alive while a test
    // uses the raw pointer.
    XTRefCountSmartPtr<XOrbelDataBase*> figureRef;
    FakeFigure* figure = nullptr;

    LoadedLinez(const std::string& text, int balls = -1, unsigned int seed = 1)
    {
        // The default of -1 leaves figure null, so the load gets no frame data, while 0 still
        // makes a figure, one with no balls.
        if (balls >= 0) {
            figure = new FakeFigure(balls);
            figureRef = figure;
        }
        Load(text, seed);
    }

    void Load(const std::string& text, unsigned int seed = 1)
    {
        // m_CachedText is a raw pointer, so a second Load has to free the earlier stream before
        // replacing it.
        delete lnz->m_CachedText;
        lnz->m_CachedText = new std::ostringstream(text);
        lnz->LoadLinezFile("fixture.lnz", figure, seed);
    }

    Linez* operator->() { return lnz.get(); }
    Linez& operator*() { return *lnz; }
};

// A paint ball read from the rest of a paint-ball line.
inline PaintBallInfo ParsedPaintBall(const char* line)
{
    // The ball number must already be taken off: for the file line "4 50 0 0 -1 40" the text to
    // pass is "50 0 0 -1 40".
    PaintBallInfo paint;
    myistrstream is(line);
    paint.Parse(is);
    return paint;
}

// The lines of a section, or {"<absent>"} when it is not in the index.
inline std::vector<std::string> SectionLines(LinezCache& cache, const char* section)
{
    // A section that is present but has no lines gives an empty vector instead, so a test can tell
    // the two cases apart.
    if (!cache.SetFilePosition(section))
        return {"<absent>"};
    std::vector<std::string> lines;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine())
        lines.emplace_back(line);
    return lines;
}

// Every index the drawing reads lies inside its table and the figure.
inline void ExpectSound(const Linez& d)
{
    // EXPECT records a failure and goes on, while ASSERT leaves this function at once. Table
    // counts are asserted because the loops below use them as limits, and a bad one would read
    // past a table.
    EXPECT_TRUE(d.IsValid());
    const int32_t real = d.GetNumRealOrbel();
    const int32_t added = d.GetNumAddedOrbel();
    ASSERT_GE(real, -1);
    ASSERT_LE(real, Linez::c_MaxRealBalls);
    ASSERT_GE(added, 0);
    ASSERT_LE(added, Linez::c_MaxAddBalls);
    // With a real count of -1 the table size is the one limit left for ball indexes. Otherwise 10
    // real and 3 added balls make 0 to 12 valid.
    const int32_t total = real >= 0 ? real + added : XSpeciesInfo::c_MaxBalls;
    ASSERT_LE(total, XSpeciesInfo::c_MaxBalls);
    auto isBall = [total](int32_t b) { return b >= 0 && b < total; };
    auto isBallOrNone = [&](int32_t b) { return b == -1 || isBall(b); };

    for (int32_t k = 0; k < added; ++k) {
        const BallAdd& record = d.m_AddBalls[k];
        // An added ball must hang on a real ball, not on another added one; this is tested when
        // the real count is known.
        EXPECT_TRUE(real < 0 || (record.m_BaseBall >= 0 && record.m_BaseBall < real)) << "added " << k;
        EXPECT_GE(record.m_MorphGroup, 0);
        EXPECT_LT(record.m_MorphGroup, Linez::c_MaxMorphGroups);
        EXPECT_TRUE(record.m_SizeSource >= -1 && record.m_SizeSource < XSpeciesInfo::c_MaxBalls);
    }
    EXPECT_LE(d.m_NumMorphGroups, Linez::c_MaxMorphGroups);

    ASSERT_LE(d.m_NumLinez, Linez::c_MaxLinez);
    for (int32_t i = 0; i < d.m_NumLinez; ++i) {
        const LinezInfo& line = d.GetLinezInfo(i);
        // A negative start marks an entry to pass over, so its end ball is not looked at.
        if (line.m_StartBall < 0)
            continue;
        EXPECT_TRUE(isBall(line.m_StartBall) && isBall(line.m_EndBall)) << "line " << i;
    }
    ASSERT_LE(d.m_NumPolygons, Linez::c_MaxPolygons);
    for (int32_t i = 0; i < d.m_NumPolygons; ++i) {
        for (int32_t corner : d.GetPolygonInfo(i).m_Corners)
            EXPECT_TRUE(isBall(corner)) << "polygon " << i;
        EXPECT_TRUE(d.GetPolygonInfo(i).m_Texture >= -1 &&
                    d.GetPolygonInfo(i).m_Texture < d.m_Textures.GetSize());
    }
    // Lookups are tested for the whole ball table, including entries past the figure's own balls.
    for (int32_t b = 0; b < XSpeciesInfo::c_MaxBalls; ++b) {
        const LinezLookup& lines = d.m_LinezLookup[b];
        ASSERT_LE(lines.m_Count, LinezLookup::c_Capacity);
        for (int32_t i = 0; i < lines.m_Count; ++i)
            EXPECT_LT(lines[i], d.m_NumLinez);
        const PolygonLookup& polygons = d.m_PolygonLookup[b];
        ASSERT_LE(polygons.m_Count, PolygonLookup::c_Capacity);
        for (int32_t i = 0; i < polygons.m_Count; ++i)
            EXPECT_LT(polygons[i], d.m_NumPolygons);
        ASSERT_LE(d.m_WhiskerLookup[b].m_Count, WhiskerLookup::c_Capacity);
    }
    // An entry whose two balls are equal ends the list, so those after it are not examined.
    for (const WhiskerInfo& whisker : d.m_Whiskers) {
        if (whisker.m_Ball1 == whisker.m_Ball2)
            break;
        EXPECT_TRUE(isBall(whisker.m_Ball1) && isBall(whisker.m_Ball2));
    }
    ASSERT_LE(d.m_NumMoves, Linez::c_MaxMoves);
    for (int32_t i = 0; i < d.m_NumMoves; ++i) {
        // Moves name real balls, so the limit is the real count and not the total.
        EXPECT_TRUE(real < 0 || d.m_Moves[i].m_Target < real);
        EXPECT_TRUE(real < 0 || d.m_Moves[i].m_Reference < real);
        EXPECT_GE(d.m_Moves[i].m_Target, 0);
    }
    ASSERT_LE(d.m_NumProjections, Linez::c_MaxProjections);
    for (int32_t i = 0; i < d.m_NumProjections; ++i)
        EXPECT_TRUE(isBall(d.m_Projections[i].m_From) && isBall(d.m_Projections[i].m_To));
    for (int slot = 0; slot < XSpeciesInfo::c_NumKeyBalls; ++slot)
        EXPECT_TRUE(isBallOrNone(d.KeyBall(static_cast<EKeyBall>(slot)))) << "key ball " << slot;
    EXPECT_TRUE(isBallOrNone(d.GetREye()) && isBallOrNone(d.GetLEye()));
    EXPECT_TRUE(isBallOrNone(d.GetRIris()) && isBallOrNone(d.GetLIris()));
    // Unlike the eyes and key balls, the default glue ball may not be -1.
    EXPECT_TRUE(d.m_DefaultGlueBall >= 0 && d.m_DefaultGlueBall < XSpeciesInfo::c_MaxBalls);
    ASSERT_LE(d.m_Eyelashes.m_NumLashes, EyelashInfo::c_MaxLashes);
    for (int32_t b = 0; b < XSpeciesInfo::c_MaxBalls; ++b) {
        EXPECT_TRUE(d.m_Color[b] >= 0 && d.m_Color[b] <= 255) << "colour of " << b;
        EXPECT_TRUE(d.m_OutlineColor[b] >= -1 && d.m_OutlineColor[b] <= 255) << "outline of " << b;
        EXPECT_TRUE(d.m_ColorArea[b] >= -1 && d.m_ColorArea[b] < Linez::c_NumColorAreas);
        const TextureInfo& info = d.GetTextureInfo(b);
        EXPECT_TRUE(info.m_TextureIndex >= -1 && info.m_TextureIndex < d.m_Textures.GetSize());
        for (int32_t p = 0; p < info.m_PaintBalls.GetSize(); ++p) {
            const PaintBallInfo& paint = info.m_PaintBalls[p];
            EXPECT_TRUE(paint.GetTextureIndex() >= -1 && paint.GetTextureIndex() < d.m_Textures.GetSize());
            EXPECT_TRUE(paint.GetColor() >= 0 && paint.GetColor() <= 255);
            // Reached when ball b has paint balls, so a ball outside the figure must carry none.
            EXPECT_TRUE(isBall(b));
        }
        EXPECT_TRUE(d.GetBodyArea(b) >= 0 && d.GetBodyArea(b) < XSpeciesInfo::c_NumBodyAreas);
    }
}
