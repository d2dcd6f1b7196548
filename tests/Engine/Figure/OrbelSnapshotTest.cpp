// Snapshots and portraits of a figure: the picture's size from the given
// rectangles, the caller's pose left alone, errors passed on with the port
// gone, and what a portrait adds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Engine/Figure/StarterBabyFixture.h"
#include "FigureViewerDraw.h"
#include "Figure/XOrbel.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XSprite.h"
#include "Platform/System/Memory.h"

namespace {

constexpr int cBackground = 177;

// A picture read back: its size and its pixel rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;

    bool operator==(const Picture&) const = default;

    uint32_t Checksum() const
    {
        uint32_t sum = 2166136261u; // FNV-1a over the rows
        for (const std::string& row : rows)
            for (unsigned char c : row)
                sum = (sum ^ c) * 16777619u;
        return sum;
    }
    long CountNot(int value) const
    {
        long count = 0;
        for (const std::string& row : rows)
            for (unsigned char c : row)
                count += c != value;
        return count;
    }
};

// Reads and frees the picture.
Picture Take(void* picture)
{
    Picture out;
    EXPECT_NE(picture, nullptr);
    if (picture == nullptr)
        return out;
    auto handle = static_cast<plat::MemoryHandle>(picture);
    const auto* bytes = static_cast<const unsigned char*>(plat::LockMemory(handle));
    int32_t width = 0;
    int32_t height = 0;
    std::memcpy(&width, bytes + 4, 4);
    std::memcpy(&height, bytes + 8, 4);
    out.width = width;
    out.height = height;
    const int rowBytes = (width + 3) / 4 * 4;
    for (int row = height - 1; row >= 0; --row)
        out.rows.emplace_back(reinterpret_cast<const char*>(bytes) + 1064 + size_t(row) * size_t(rowBytes),
            size_t(width));
    plat::UnlockMemory(handle);
    plat::FreeMemory(handle);
    return out;
}

// A sprite that fills its rectangle, or throws an engine error.
class PaintSprite : public XSprite {
public:
    PaintSprite(const XRect& rect, int color, ErrorType error = eErrNone) : m_Color(color), m_Error(error)
    {
        SetDrawRect(rect);
    }
    void Draw(const XRect*, const XRect* rect, XDrawPort* port, EStackDraw) override
    {
        ++draws;
        if (m_Error != eErrNone)
            throw m_Error;
        port->XFillRect(*rect, m_Color);
    }
    int draws = 0;

private:
    int m_Color;
    ErrorType m_Error;
};

class OrbelSnapshotTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"orbelsnapshot"};
    std::unique_ptr<FigureViewerFigure> baby;
    BallState state;

    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        plat::SeedRandom(7);
        XDrawPort::sStaticCirclesInited = false;
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        baby = std::make_unique<FigureViewerFigure>(FigureViewerBaby());
        state = baby->StateOf(FigureViewerPose{});
    }

    void TearDown() override { baby.reset(); }

    XOrbel& Figure() { return baby->Figure(); }

    Picture Snap(const XRect* figure, const XRect* picture, XSprite* behind = nullptr, XSprite* front = nullptr)
    {
        return Take(Figure().Snapshot(&state, figure, picture, cBackground, behind, front));
    }
};

TEST_F(OrbelSnapshotTest, PictureSizeFollowsTheGivenRectangles)
{
    struct Case {
        XRect figure;
        bool withPicture;
        XRect picture;
        int width, height;
    };
    const Case cases[] = {
        {XRect(0, 0, 61, 50), false, XRect(), 61, 50},    // figure only: width kept
        {XRect(5, 5, 65, 45), false, XRect(), 60, 40},
        {XRect(0, 0, 80, 80), true, XRect(10, 5, 71, 45), 64, 40}, // 61 wide: out to 64
        {XRect(0, 0, 80, 80), true, XRect(10, 5, 70, 45), 60, 40},
    };
    for (const Case& c : cases) {
        const Picture p = Snap(&c.figure, c.withPicture ? &c.picture : nullptr);
        EXPECT_EQ(p.width, c.width) << c.figure.right << " " << c.picture.right;
        EXPECT_EQ(p.height, c.height) << c.figure.right << " " << c.picture.right;
    }

    // Without rectangles the frame's bounds give the size, the width
    // raised to a multiple of 4. Scales are tried until both kinds of
    // width have shown up.
    bool multiple = false;
    bool raised = false;
    for (int scale = 150; scale < 400 && !(multiple && raised); ++scale) {
        state = baby->StateOf(FigureViewerPose{0, 0, 0, 0, scale, 0});
        BallState probe(state);
        Figure().GetCartesianCoordinates(probe);
        const int width = probe.m_Bounds.right - probe.m_Bounds.left;
        const Picture p = Snap(nullptr, nullptr);
        EXPECT_EQ(p.width, (width + 3) / 4 * 4) << scale;
        EXPECT_EQ(p.height, probe.m_Bounds.bottom - probe.m_Bounds.top) << scale;
        (width % 4 == 0 ? multiple : raised) = true;
    }
    EXPECT_TRUE(multiple && raised);
}

TEST_F(OrbelSnapshotTest, CallersPoseIsNeverChanged)
{
    state.m_Bounds = XRect(1, 2, 3, 4);
    const BallState before(state);
    Snap(nullptr, nullptr);
    EXPECT_EQ(state.m_Bounds, before.m_Bounds);
    EXPECT_EQ(state.m_Frame, before.m_Frame);
}

TEST_F(OrbelSnapshotTest, SpritesBehindAndInFrontAreEachDrawnOnce)
{
    const XRect figure(0, 0, 120, 120);
    PaintSprite behind(XRect(0, 0, 120, 120), 30);
    PaintSprite front(XRect(0, 0, 120, 120), 40);
    const Picture p = Snap(&figure, nullptr, &behind, &front);
    EXPECT_EQ(p.width, 120);
    EXPECT_EQ(behind.draws, 1);
    EXPECT_EQ(front.draws, 1);
}

TEST_F(OrbelSnapshotTest, BadInputRaisesTheEngineErrorAndMakesNoPicture)
{
    const XRect good(0, 0, 60, 60);
    struct Case {
        const char* what;
        XRect figure;
        const XRect* picture;
        ErrorType error;
    };
    const XRect empty(10, 10, 10, 40);
    const XRect inverted(40, 40, 10, 10);
    const XRect huge(0, 0, 40000, 10);
    const XRect far(INT32_MAX - 10, 0, INT32_MAX, 10);
    const Case cases[] = {
        {"empty figure", empty, nullptr, eErrGDI},
        {"inverted figure", inverted, nullptr, eErrGDI},
        {"huge figure", huge, nullptr, eErrGDI},
        {"empty picture", good, &empty, eErrGDI},
        {"inverted picture", good, &inverted, eErrGDI},
        {"far picture", good, &far, eErrGDI},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixture::ErrorOf([&] { Take(Figure().Snapshot(&state, &c.figure, c.picture, 1, nullptr, nullptr)); }),
            c.error)
            << c.what;
        XApex::theirError = eErrNone;
    }
    EXPECT_EQ(fixture::ErrorOf([&] { Figure().Snapshot(nullptr, &good, nullptr, 1, nullptr, nullptr); }),
        eErrUndefined);
    XApex::theirError = eErrNone;
}

TEST_F(OrbelSnapshotTest, ErrorWhileDrawingPassesTheSameNumberOnAndFreesThePort)
{
    // The sanitizer's leak check sees a port left behind.
    const XRect figure(0, 0, 60, 60);
    for (ErrorType error : {eErrUserInterruption, eErrOutOfMemory}) {
        PaintSprite behind(figure, 30, error);
        EXPECT_EQ(fixture::ErrorOf([&] { Figure().Snapshot(&state, &figure, nullptr, 1, &behind, nullptr); }),
            error);
        PaintSprite front(figure, 30, error);
        EXPECT_EQ(fixture::ErrorOf([&] { Figure().Snapshot(&state, &figure, nullptr, 1, nullptr, &front); }), error);
    }
}

TEST_F(OrbelSnapshotTest, PortraitWithAndWithoutItsParts)
{
    const XRect figure(0, 0, 120, 120);
    const XRect nameRect(0, 100, 120, 120);
    const Picture plain = Snap(&figure, nullptr);

    // Nothing given, an empty name and empty lists draw what the plain
    // snapshot does.
    EXPECT_EQ(Take(Figure().SnapshotPortrait(&state, &figure, nullptr, cBackground, nullptr, nullptr, nullptr,
                  nameRect, nullptr, nullptr, nullptr)),
        plain);
    zqvector<Filmstrip*> noStrips;
    zqvector<XPoint*> noPoints;
    EXPECT_EQ(Take(Figure().SnapshotPortrait(&state, &figure, nullptr, cBackground, nullptr, nullptr, "", nameRect,
                  nullptr, &noStrips, &noPoints)),
        plain);

    // A frame, more decoration strips than points (only the pair that
    // exists is drawn; the sanitizers see any read past the points) and a
    // name.
    Filmstrip frame;
    frame.LoadEmptyFilmstrip(XSize(120, 120));
    Filmstrip badge;
    badge.LoadEmptyFilmstrip(XSize(10, 6));
    Filmstrip spare;
    spare.LoadEmptyFilmstrip(XSize(50, 50));
    XPoint point(20, 30);
    zqvector<Filmstrip*> strips;
    strips.Append(&badge);
    strips.Append(&spare);
    strips.Append(nullptr);
    zqvector<XPoint*> points;
    points.Append(&point);
    const Picture full = Take(Figure().SnapshotPortrait(&state, &figure, nullptr, cBackground, nullptr, nullptr,
        "Baby", nameRect, &frame, &strips, &points));
    EXPECT_EQ(full.width, 120);
    EXPECT_EQ(full.height, 120);
}

} // namespace
