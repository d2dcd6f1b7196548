// A figure's kept pictures: a figure drawn from them equals the same figure
// painted ball by ball, pixel for pixel and in what the drawing leaves in
// the figure, whatever changed between the drawings; and the eyelashes
// follow the lids of the drawing they belong to.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Figure/StarterBabyFixture.h"
#include "Figure/FigurePictures.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "FigureViewerDraw.h"
#include "Graphics/XDrawPort.h"

namespace {

constexpr int cSide = 240;

// One figure painted ball by ball, its twin drawn through kept pictures,
// each into its own port; every step does the same to both.
class FigurePicturesTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"figurepictures"};
    std::unique_ptr<XDrawPort> paintedPort;
    std::unique_ptr<XDrawPort> keptPort;
    std::unique_ptr<FigureViewerFigure> painted;
    std::unique_ptr<FigureViewerFigure> kept;
    FigurePictures pictures;

    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        paintedPort = fixture::MakeGoldenPort(cSide);
        keptPort = fixture::MakeGoldenPort(cSide);
        painted = std::make_unique<FigureViewerFigure>(FigureViewerBaby());
        kept = std::make_unique<FigureViewerFigure>(FigureViewerBaby());
    }

    void TearDown() override
    {
        painted.reset();
        kept.reset();
        DeleteGlobals();
    }

    // Both ports filled with a pattern that moves with `seed`.
    void FillBoth(int seed)
    {
        for (XDrawPort* port : {paintedPort.get(), keptPort.get()})
            for (int y = 0; y < cSide; ++y)
                for (int x = 0; x < cSide; ++x)
                    port->GetBits()[y * port->GetRowBytes() + x] =
                        static_cast<unsigned char>(10 + (x * 3 + y * 5 + seed * 17) % 200);
    }

    // Draws the pose at `at` in both; "" when the ports and what the
    // drawings left in the figures are alike, else what differs.
    std::string DrawBoth(BallState painting, const XPoint& at)
    {
        BallState keeping = painting;
        const BallFrameEx& f = painted->Figure().GetCartesianCoordinates(painting);
        const XRect rect(at.x, at.y, at.x + f.m_Bounds[3] - f.m_Bounds[0], at.y + f.m_Bounds[4] - f.m_Bounds[1]);
        painted->Figure().DisplayOrbelFrame(paintedPort.get(), rect, painting);
        pictures.Draw(kept->Figure(), *keptPort, rect, keeping);
        const size_t bytes = static_cast<size_t>(paintedPort->GetRowBytes()) * cSide;
        if (std::memcmp(paintedPort->GetBits(), keptPort->GetBits(), bytes) != 0)
            return "the pixels differ";
        XOrbel::PaintCarry a;
        XOrbel::PaintCarry b;
        painted->Figure().SavePaintCarry(a);
        kept->Figure().SavePaintCarry(b);
        if (!a.SameInputs(b))
            return "the drawing order or the textures' positions differ";
        for (int side = 0; side < 2; ++side) {
            const XRect& la = a.m_Lids[side].itsBounds;
            const XRect& lb = b.m_Lids[side].itsBounds;
            if (la != lb || a.m_Lids[side].itsAngle != b.m_Lids[side].itsAngle ||
                a.m_Lids[side].itsCoverHeight != b.m_Lids[side].itsCoverHeight)
                return "the lids differ";
        }
        if (a.m_BallDrawn != b.m_BallDrawn)
            return "the balls drawn differ";
        return "";
    }

    // The breathing the tests share: in, turned a little, and out.
    BallState Breath(bool out)
    {
        FigureViewerPose pose;
        pose.yaw = 20;
        if (out)
            pose.scale = 54;
        return painted->StateOf(pose);
    }

    struct Drawing {
        const char* what;
        const BallState* state;
        XPoint at;
    };
    // Draws each in both over the background `seed`, or over a new one each
    // time when `seed` is negative.
    void DrawAll(const std::vector<Drawing>& drawings, int seed)
    {
        int background = 0;
        for (const Drawing& d : drawings) {
            FillBoth(seed >= 0 ? seed : ++background);
            EXPECT_EQ(DrawBoth(*d.state, d.at), "") << d.what;
        }
    }

    // Applies a change of the figure's look to both.
    void ChangeBoth(const std::function<void(XOrbel&)>& change)
    {
        change(painted->Figure());
        change(kept->Figure());
    }
};

} // namespace

TEST_F(FigurePicturesTest, KeptPicturesDrawWhatPaintingDrawsThroughBreathingAndChanges)
{
    FigureViewerPose in;
    in.yaw = 20;
    FigureViewerPose out = in;
    out.scale = 54;
    BallState breathIn = painted->StateOf(in);
    BallState breathOut = painted->StateOf(out);
    BallState sleepy = breathIn;
    sleepy.m_LeftEyelidHeight = sleepy.m_RightEyelidHeight = 80;
    FigureViewerPose turned = in;
    turned.yaw = 60;
    turned.pitch = 10;
    const BallState turning = painted->StateOf(turned);
    const XPoint here(30, 20);

    // Each drawing goes over the background, as the stage refills a
    // sprite's rectangle before drawing it.
    int background = 0;
    struct Step {
        const char* what;
        std::function<void()> before;
        const BallState* state;
        XPoint at;
    };
    const std::vector<Step> steps = {
        {"breathing in", nullptr, &breathIn, here},
        {"breathing out", nullptr, &breathOut, here},
        {"breathing in again", nullptr, &breathIn, here},
        {"breathing out again", nullptr, &breathOut, here},
        {"breathing in a third time", nullptr, &breathIn, here},
        {"breathing out a third time", nullptr, &breathOut, here},
        {"in, over another background", [&background, this] { FillBoth(++background); }, &breathIn, here},
        {"out, over it", nullptr, &breathOut, here},
        {"in, lids lowered", nullptr, &sleepy, here},
        {"in, a ball recoloured", [this] { ChangeBoth([](XOrbel& f) { f.SetBallColor(1, 45); }); }, &breathIn, here},
        {"out, the colour back", [this] { ChangeBoth([](XOrbel& f) { f.SetBallColor(1, -1); }); }, &breathOut, here},
        {"in, a ball hidden", [this] { ChangeBoth([](XOrbel& f) { f.ShowOrHideBall(2, false); }); }, &breathIn, here},
        {"in, shown again", [this] { ChangeBoth([](XOrbel& f) { f.ShowOrHideBall(2, true); }); }, &breathIn, here},
        {"out, moved", nullptr, &breathOut, XPoint(60, 45)},
        {"out, moved back", nullptr, &breathOut, here},
        {"turning: the textures turn with the balls", nullptr, &turning, here},
        {"in after the turn", nullptr, &breathIn, here},
        {"turning again", nullptr, &turning, here},
        {"in again", nullptr, &breathIn, here},
        {"hanging over the port's edge", nullptr, &breathIn, XPoint(cSide - 60, cSide - 50)},
        {"over the edge again", nullptr, &breathOut, XPoint(cSide - 60, cSide - 50)},
        {"and back in", nullptr, &breathIn, XPoint(cSide - 60, cSide - 50)},
    };
    for (const Step& step : steps) {
        FillBoth(background);
        if (step.before)
            step.before();
        EXPECT_EQ(DrawBoth(*step.state, step.at), "") << step.what;
    }
    // Once its turn settled, the breathing was put back from kept pictures.
    EXPECT_GE(pictures.GetReuses(), 2);
    EXPECT_GT(pictures.GetPaintings(), 8);
}

// A pose drawn over pixels that change between drawings (a figure moving
// behind it) is put back from the pixels its painting wrote: the pixels it
// left alone show what lies under it now.
TEST_F(FigurePicturesTest, APoseOverChangingPixelsIsPutBackFromWhatItsPaintingWrote)
{
    const BallState breathIn = Breath(false);
    const BallState breathOut = Breath(true);
    const XPoint here(30, 20);
    const XPoint edge(cSide - 60, cSide - 50);
    DrawAll({
        {"painted", &breathIn, here},
        {"painted again, the textures' turn settled", &breathIn, here},
        {"over other pixels: painted", &breathIn, here},
        {"over others again: painted twice, what it wrote kept", &breathIn, here},
        {"from what it wrote", &breathIn, here},
        {"another pose: painted", &breathOut, here},
        {"back to the first: from what it wrote", &breathIn, here},
        {"moved: from what it wrote, moved", &breathIn, XPoint(50, 40)},
        {"over the port's edge: painted", &breathIn, edge},
        {"over the edge, other pixels", &breathIn, edge},
        {"over the edge, kept", &breathIn, edge},
        {"over the edge, from what it wrote", &breathIn, edge},
        {"back where it was: painted twice, what it wrote kept", &breathIn, here},
    }, -1);
    EXPECT_EQ(pictures.GetMasked(), 3);
    EXPECT_EQ(pictures.GetMovedReuses(), 1);
    EXPECT_GE(pictures.GetReuses(), 4);
}

TEST_F(FigurePicturesTest, TheSwitchOffPaintsEveryDrawing)
{
    struct Reset {
        ~Reset() { FigurePictures::s_Reuse = true; }
    } reset;
    FigurePictures::s_Reuse = false;
    FillBoth(0);
    const BallState state = painted->StateOf(FigureViewerPose{});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DrawBoth(state, XPoint(30, 20)), "");
    EXPECT_EQ(pictures.GetReuses(), 0);
}

// A side whose eye is not drawn has no lashes: before, the lashes were
// drawn where an earlier drawing had left that eye's lid.
TEST_F(FigurePicturesTest, LashesFollowOnlyTheLidsOfTheirOwnDrawing)
{
    XOrbel& figure = painted->Figure();
    EyelashInfo& lashes = painted->Description().m_Eyelashes;
    constexpr int cLashColor = 251;
    lashes.m_Color = cLashColor;
    const int eye = painted->Description().GetLEye();
    ASSERT_GE(eye, 0);
    auto lashPixels = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += paintedPort->GetBits()[(cSide - 1 - y) * paintedPort->GetRowBytes() + x] == cLashColor;
        return count;
    };
    FigureViewerPose pose;
    pose.scale = 104;
    BallState state = painted->StateOf(pose);
    const BallFrameEx& f = figure.GetCartesianCoordinates(state);
    const int w = f.m_Bounds[3] - f.m_Bounds[0];
    const int h = f.m_Bounds[4] - f.m_Bounds[1];
    ASSERT_LT(2 * w, cSide);

    paintedPort->XAbstractDraw::XFillRect(XRect(0, 0, cSide, cSide), 0);
    figure.DisplayOrbelFrame(paintedPort.get(), XRect(0, 0, w, h), state);
    ASSERT_GT(lashPixels(0, 0, w, h), 0);

    // The left eye hidden, the figure drawn again to the right on a clean
    // port: no lash is left where the eye was, and the right eye's lashes
    // come with it.
    figure.ShowOrHideBall(eye, false);
    paintedPort->XAbstractDraw::XFillRect(XRect(0, 0, cSide, cSide), 0);
    figure.DisplayOrbelFrame(paintedPort.get(), XRect(cSide - w, 0, cSide, h), state);
    EXPECT_EQ(lashPixels(0, 0, cSide - w, cSide), 0);
    EXPECT_GT(lashPixels(cSide - w, 0, cSide, h), 0);
}

// A masked picture stands for the same pose painted at another place only
// where that painting is the same one moved: each drawing at a place near
// every edge of the port, partly off it, and on a port whose origin puts
// the drawing across zero, is compared pixel for pixel with a painting
// there, after the pose was masked at a place in the middle.
TEST_F(FigurePicturesTest, APoseMovedIsPutBackMovedOnlyWhereItsPaintingMovesExactly)
{
    FigureViewerPose in;
    in.yaw = 20;
    FigureViewerPose small = in;
    small.scale = 40;
    FigureViewerPose turned = in;
    turned.yaw = 70;
    turned.pitch = 12;
    struct Pose {
        const char* what;
        BallState state;
    };
    const Pose poses[] = {
        {"front", painted->StateOf(in)},
        {"small", painted->StateOf(small)},
        {"turned", painted->StateOf(turned)},
    };
    // Where the drawing goes, by the port's pixels of its rectangle's
    // corner: fractions of the room left beside the figure plus a few
    // pixels; `moves` where nothing of it nears the port's edge or zero.
    struct Place {
        const char* what;
        int originX, originY;
        double fx, fy;
        int dx, dy;
        bool moves;
    };
    const Place places[] = {
        {"the middle", 0, 0, 0.5, 0.5, 0, 0, true},
        {"a little off the middle", 0, 0, 0.5, 0.5, 7, -5, true},
        {"at the left edge", 0, 0, 0, 0.5, 0, 0, false},
        {"a pixel from the left edge", 0, 0, 0, 0.5, 1, 0, false},
        {"partly off the left", 0, 0, 0, 0.5, -9, 0, false},
        {"at the top edge", 0, 0, 0.5, 0, 0, 0, false},
        {"partly off the top", 0, 0, 0.5, 0, 0, -13, false},
        {"at the right edge", 0, 0, 1, 0.5, 0, 0, false},
        {"partly off the right", 0, 0, 1, 0.5, 11, 0, false},
        {"at the bottom edge", 0, 0, 0.5, 1, 0, 0, false},
        {"partly off the bottom", 0, 0, 0.5, 1, 0, 6, false},
        {"half off a corner", 0, 0, 1, 1, 40, 30, false},
        {"the middle, the origin moved", 120, 110, 0.5, 0.5, 0, 0, false},
        {"across the origin", 120, 110, 0.5, 0.5, -3, 2, false},
        {"across zero by a pixel", 121, 111, 0.5, 0.5, 0, 0, false},
        {"all below zero", 121, 111, 0.2, 0.2, 0, 0, false},
        {"off the middle, the origin moved", 20, 20, 0.6, 0.6, 0, 0, true},
    };
    int background = 0;
    for (const Pose& pose : poses) {
        // Measured on a third figure: a frame's look-up leaves its trace in
        // the figure's frame cache.
        FigureViewerFigure sizer(FigureViewerBaby());
        BallState probe = pose.state;
        const BallFrameEx& f = sizer.Figure().GetCartesianCoordinates(probe);
        const int w = f.m_Bounds[3] - f.m_Bounds[0];
        const int h = f.m_Bounds[4] - f.m_Bounds[1];
        ASSERT_LT(w, cSide / 2) << pose.what;
        ASSERT_LT(h, cSide / 2) << pose.what;
        for (const Place& place : places) {
            const std::string what = std::string(pose.what) + ", " + place.what;
            for (XDrawPort* port : {paintedPort.get(), keptPort.get()})
                port->SetOrigin(place.originX, place.originY);
            // The pose masked in the middle of the port: painted over new
            // pixels until its painting's mask is kept.
            pictures.Clear();
            const XPoint home(cSide / 2 - w / 2 - place.originX, cSide / 2 - h / 2 - place.originY + 1);
            for (int i = 0; i < 5; ++i) {
                FillBoth(++background);
                ASSERT_EQ(DrawBoth(pose.state, home), "") << what << ", at home " << i;
            }
            const int64_t moved = pictures.GetMovedReuses();
            const XPoint at(static_cast<int>(place.fx * (cSide - w)) + place.dx - place.originX,
                static_cast<int>(place.fy * (cSide - h)) + place.dy - place.originY);
            FillBoth(++background);
            EXPECT_EQ(DrawBoth(pose.state, at), "") << what;
            if (place.moves) {
                EXPECT_EQ(pictures.GetMovedReuses(), moved + 1) << what << ": moved";
            }
            // And on from there, and back.
            FillBoth(++background);
            EXPECT_EQ(DrawBoth(pose.state, XPoint(at.x + 2, at.y - 1)), "") << what << ", then on";
            FillBoth(++background);
            EXPECT_EQ(DrawBoth(pose.state, home), "") << what << ", then back";
        }
    }
    EXPECT_GT(pictures.GetMovedReuses(), 6);
    for (XDrawPort* port : {paintedPort.get(), keptPort.get()})
        port->SetOrigin(0, 0);
}

// A drawing that leaves an eye out (off the port) leaves the figure that
// eye's lid from an earlier drawing; put back from a kept picture, it must
// leave the lid the figure has now, not the one it had when the picture
// was kept.
TEST_F(FigurePicturesTest, APictureWithoutAnEyeLeavesTheLidTheFigureHas)
{
    const BallState breathIn = Breath(false);
    const BallState breathOut = Breath(true);
    // The head off the port's top: neither eye is drawn.
    const XPoint offTop(30, -40);
    const XPoint here(30, 20);
    DrawAll({
        {"eyes drawn", &breathIn, here},
        {"eyes off the port: painted", &breathIn, offTop},
        {"again: from the picture", &breathIn, offTop},
        {"another pose, eyes drawn", &breathOut, here},
        {"eyes off the port: from the picture", &breathIn, offTop},
    }, 0);
    XOrbel::PaintCarry last;
    painted->Figure().SavePaintCarry(last);
    EXPECT_FALSE(last.m_LidDrawn[0] || last.m_LidDrawn[1]);
    EXPECT_EQ(pictures.GetReuses(), 2);
}

// A breathing track at its base frame (the same frame to and from) or
// stopped (no frame) moves no ball: the pose is the pose without the
// track, and is put back from its picture; a track that moves balls is
// painted.
TEST_F(FigurePicturesTest, ALayerThatMovesNothingIsPutBackAsThePoseWithoutIt)
{
    const BallState breathIn = Breath(false);
    const XPoint here(30, 20);
    BallState atBase = breathIn;
    atBase.m_LayerFrameA[0] = atBase.m_LayerFrameB[0] = breathIn.m_Frame;
    atBase.m_LayerNoRotate[0] = true;
    BallState halfStopped = breathIn;
    halfStopped.m_LayerFrameA[0] = breathIn.m_Frame;
    halfStopped.m_LayerFrameB[0] = -1;
    DrawAll({{"painted", &breathIn, here}, {"painted again, the turn settled", &breathIn, here}}, 0);
    const int64_t reuses = pictures.GetReuses();
    const int64_t paintings = pictures.GetPaintings();
    DrawAll({{"the track at its base frame", &atBase, here}, {"the track half stopped", &halfStopped, here},
                {"no track", &breathIn, here}},
        0);
    EXPECT_EQ(pictures.GetPaintings(), paintings);
    EXPECT_EQ(pictures.GetReuses(), reuses + 3);

    BallState moving = breathIn;
    moving.m_LayerFrameA[0] = breathIn.m_Frame;
    moving.m_LayerFrameB[0] = breathIn.m_Frame + 1;
    DrawAll({{"a track that moves balls", &moving, here}}, 0);
    EXPECT_EQ(pictures.GetPaintings(), paintings + 1);
}

// Settling the depth order ahead of a drawing: after each pose of a turn
// (the order moving as it goes), one twin settles its order ahead while the
// other draws the pose again. Where the settling says the order holds, the
// drawing moved nothing and both hold the same order; where it does not,
// the settling left the order as it was. Drawn after, both paint alike.
TEST_F(FigurePicturesTest, ADepthOrderSettledAheadIsTheOrderADrawingLeaves)
{
    XOrbel& a = kept->Figure();
    XOrbel& b = painted->Figure();
    const XRect rect(0, 0, cSide, cSide);
    const auto orderOf = [](XOrbel& f) {
        std::vector<int> order;
        for (int i = 0; i < f.ActiveCount(); ++i)
            order.push_back(f.GetZOrder(i));
        for (int i = 0; i < f.ActiveCount(); ++i)
            order.push_back(f.GetZShade(i));
        return order;
    };
    int held = 0;
    int moved = 0;
    for (int step = 0; step < 48; ++step) {
        FigureViewerPose pose;
        pose.yaw = (step * 23) % 360;
        pose.pitch = (step % 5) * 7;
        pose.scale = 50 + step % 5;
        BallState sa = painted->StateOf(pose);
        BallState sb = sa;
        FillBoth(step);
        a.DisplayOrbelFrame(keptPort.get(), rect, sa);
        b.DisplayOrbelFrame(paintedPort.get(), rect, sb);
        if (a.IsDepthOrderSettled())
            continue;
        const std::vector<int> before = orderOf(a);
        const int64_t look = b.GetLookChanges();
        const bool settled = a.SettleDepthOrder(sa);
        FillBoth(step);
        b.DisplayOrbelFrame(paintedPort.get(), rect, sb);
        if (settled) {
            ++held;
            EXPECT_EQ(b.GetLookChanges(), look) << "step " << step;
            EXPECT_TRUE(a.IsDepthOrderSettled());
        } else {
            ++moved;
            EXPECT_EQ(orderOf(a), before) << "step " << step;
        }
        a.DisplayOrbelFrame(keptPort.get(), rect, sa);
        EXPECT_EQ(orderOf(a), orderOf(b)) << "step " << step;
        EXPECT_EQ(std::memcmp(paintedPort->GetBits(), keptPort->GetBits(),
                      static_cast<size_t>(paintedPort->GetRowBytes()) * cSide),
            0)
            << "step " << step;
    }
    EXPECT_GT(held, 0);
    EXPECT_GT(moved, 0);
}
