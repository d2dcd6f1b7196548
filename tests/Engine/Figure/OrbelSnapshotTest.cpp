// Snapshots and portraits of a figure: the picture's size from the given
// rectangles, the caller's pose left alone, errors passed on with the port
// gone, what a portrait adds, and the pictures' pixels against the figure
// and golden checksums.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Engine/Figure/FigureScreen.h"
#include "Engine/Figure/StarterBabyFixture.h"
#include "FigureViewerDraw.h"
#include "Figure/XOrbel.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XSprite.h"
#include "Platform/System/Memory.h"

namespace {

constexpr int cSnapshotBackground = 177;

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
    int At(int x, int y) const { return static_cast<unsigned char>(rows[size_t(y)][size_t(x)]); }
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

    FigureScreen screen;

    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        screen.Open();
        baby = std::make_unique<FigureViewerFigure>(FigureViewerBaby());
        state = baby->StateOf(FigureViewerPose{});
        // Loading seeds the generator from the clock: the jittered circle
        // tables (made with the first port that asks for them) and the
        // whiskers' bends come from a fixed seed after it.
        plat::SeedRandom(7);
        XDrawPort::sStaticCirclesInited = false;
    }

    void TearDown() override
    {
        baby.reset();
        screen.Close();
    }

    XOrbel& Figure() { return baby->Figure(); }

    Picture Snap(const XRect* figure, const XRect* picture, XSprite* behind = nullptr, XSprite* front = nullptr)
    {
        return Take(Figure().Snapshot(&state, figure, picture, cSnapshotBackground, behind, front));
    }

    // The figure drawn into `figure` shows in picture p of `picture`: the
    // centre of every ball that can be hit is not background, and nothing
    // but `outside` lies beyond the figure's rectangle (and the outline
    // pixel around it).
    void ExpectFigureIn(const Picture& p, const XRect& figure, const XRect& picture, int outside)
    {
        int shown = 0;
        for (int b = 0; b < Figure().ActiveCount(); ++b) {
            const XPoint at = Figure().GetBallPoint(state, figure, b);
            const int x = at.x - picture.left;
            const int y = at.y - picture.top;
            if (Figure().HitTest(figure, state, at) < 0 || x < 0 || y < 0 || x >= p.width || y >= p.height)
                continue;
            EXPECT_NE(p.At(x, y), outside) << "ball " << b << " at " << x << ", " << y;
            ++shown;
        }
        EXPECT_GT(shown, 30);
        long strays = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int px = x + picture.left;
                const int py = y + picture.top;
                const bool near = px >= figure.left - 2 && px < figure.right + 2 && py >= figure.top - 2
                    && py < figure.bottom + 2;
                strays += !near && p.At(x, y) != outside;
            }
        EXPECT_EQ(strays, 0);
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
    EXPECT_EQ(Take(Figure().SnapshotPortrait(&state, &figure, nullptr, cSnapshotBackground, nullptr, nullptr, nullptr,
                  nameRect, nullptr, nullptr, nullptr)),
        plain);
    zqvector<Filmstrip*> noStrips;
    zqvector<XPoint*> noPoints;
    EXPECT_EQ(Take(Figure().SnapshotPortrait(&state, &figure, nullptr, cSnapshotBackground, nullptr, nullptr, "", nameRect,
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
    const Picture full = Take(Figure().SnapshotPortrait(&state, &figure, nullptr, cSnapshotBackground, nullptr, nullptr,
        "Baby", nameRect, &frame, &strips, &points));
    EXPECT_EQ(full.width, 120);
    EXPECT_EQ(full.height, 120);
}

TEST_F(OrbelSnapshotTest, HeadShotShowsTheFigureOnItsBackgroundAndMatchesItsGolden)
{
    // As the baby takes its head shot: the pose's bounds as the figure
    // rectangle, a 200 x 150 window centred on them, no sprites.
    BallState probe(state);
    Figure().GetCartesianCoordinates(probe);
    const XRect bounds = probe.m_Bounds;
    const XPoint centre((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    const XRect window(centre.x - 100, centre.y - 75, centre.x + 100, centre.y + 75);
    const Picture p = Snap(&bounds, &window);
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 150);
    EXPECT_GT(p.CountNot(cSnapshotBackground), 3000);
    ExpectFigureIn(p, bounds, window, cSnapshotBackground);
    EXPECT_EQ(p.Checksum(), 388262190u) << p.Checksum();
}

TEST_F(OrbelSnapshotTest, PortraitFrameIsBehindTheFigureAndDecorationsInFront)
{
    constexpr int cFrame = 40;
    constexpr int cMat = 120;
    constexpr int cBadge = 60;
    const XRect figure(20, 20, 180, 180);
    const XRect picture(0, 0, 160, 160);

    // A frame: a band round a mat, drawn whole.
    Filmstrip frame;
    frame.LoadEmptyFilmstrip(XSize(160, 160));
    frame.XFillRect(XRect(0, 0, 160, 160), cFrame);
    frame.XFillRect(XRect(8, 8, 152, 152), cMat);
    // A badge with a transparent hole, put on the mat and on the figure.
    Filmstrip badge;
    badge.LoadEmptyFilmstrip(XSize(12, 12));
    badge.XFillRect(XRect(0, 0, 12, 12), cBadge);
    badge.XFillRect(XRect(4, 4, 8, 8), 253);
    const XPoint belly = Figure().GetBallPoint(state, figure, 2);
    XPoint onMat(140, 140);
    XPoint onFigure(belly);
    zqvector<Filmstrip*> strips;
    strips.Append(&badge);
    strips.Append(&badge);
    zqvector<XPoint*> points;
    points.Append(&onMat);
    points.Append(&onFigure);

    const Picture p = Take(Figure().SnapshotPortrait(&state, &figure, &picture, cSnapshotBackground, nullptr, nullptr,
        nullptr, XRect(), &frame, &strips, &points));
    ASSERT_EQ(p.width, 160);
    ASSERT_EQ(p.height, 160);
    EXPECT_EQ(p.At(3, 3), cFrame);
    EXPECT_EQ(p.At(150, 20), cMat);
    EXPECT_EQ(p.CountNot(cSnapshotBackground), 160L * 160L) << "the frame covers the background";
    // Each badge is centred on its point; its hole shows what is behind.
    EXPECT_EQ(p.At(135, 135), cBadge);
    EXPECT_EQ(p.At(140, 140), cMat);
    EXPECT_EQ(p.At(belly.x - 5, belly.y - 5), cBadge);
    EXPECT_NE(p.At(belly.x, belly.y), cBadge);
    EXPECT_NE(p.At(belly.x, belly.y), cMat);

    // Without the badges the figure shows on the mat as on a background.
    const Picture plain = Take(Figure().SnapshotPortrait(&state, &figure, &picture, cSnapshotBackground, nullptr, nullptr,
        nullptr, XRect(), &frame, nullptr, nullptr));
    Picture inside = plain;
    inside.width = inside.height = 144;
    inside.rows.erase(inside.rows.begin(), inside.rows.begin() + 8);
    inside.rows.resize(144);
    for (std::string& row : inside.rows)
        row = row.substr(8, 144);
    ExpectFigureIn(inside, figure, XRect(8, 8, 152, 152), cMat);
    EXPECT_EQ(p.Checksum(), 3655882617u) << p.Checksum();
}

TEST_F(OrbelSnapshotTest, PortraitNameIsWrittenInsideItsRectangle)
{
    // Fonts differ between machines: where the name goes, not its pixels.
    const XRect figure(0, 0, 120, 120);
    const XRect nameRect(10, 100, 110, 118);
    const Picture p = Take(Figure().SnapshotPortrait(&state, &figure, nullptr, cSnapshotBackground, nullptr, nullptr,
        "Baby", nameRect, nullptr, nullptr, nullptr));
    const Picture plain = Snap(&figure, nullptr);
    long inside = 0;
    long outside = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (p.At(x, y) == plain.At(x, y))
                continue;
            const bool in = x >= nameRect.left && x < nameRect.right && y >= nameRect.top && y < nameRect.bottom;
            (in ? inside : outside) += 1;
            EXPECT_EQ(p.At(x, y), 244) << x << ", " << y;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

} // namespace
