#pragma once
// A script sprite on a figure laid out by the starter baby's ball numbers:
// 120 balls, the baby's key balls (neck 9, belly 87, shoulders 10 and 11)
// and its paws (hands 90 and 91, feet 59 and 60), which the sprite class
// maps from the universal balls as the baby does. The frames are numbered
// fixture frames (ball b of frame f at (100 f + b, 10 b, -b)); tests ask
// the sprite where a ball is rather than computing it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/BodyPlan.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace scriptfig {

constexpr int cBalls = 120;
constexpr int cNeck = 9;
constexpr int cBelly = 87;
constexpr int cShoulderL = 10;
constexpr int cShoulderR = 11;
constexpr int cLeftHand = 90;
constexpr int cRightHand = 91;
constexpr int cLeftFoot = 59;
constexpr int cRightFoot = 60;
constexpr int cFrames = 6;

// The hands and feet of the starter baby; every other universal ball is
// ball 0.
class PawSprite : public ScriptSprite {
public:
    int MapFromUBall(UBall ball) const override
    {
        switch (ball) {
        case 6:
            return cLeftHand;
        case 7:
            return cRightHand;
        case 8:
            return cLeftFoot;
        case 9:
            return cRightFoot;
        default:
            return 0;
        }
    }

    using ScriptSprite::ClipToHorizonAndWindow;
    using ScriptSprite::m_Step;

    // Characters keep to the horizon; the flags are the tests' to set.
    bool GetIsChrz() const override { return m_Chrz; }
    bool GetShouldIDoHorizon() const override { return m_Horizon; }
    bool GetMustIDoHorizon() const override { return m_MustHorizon; }
    bool GetShouldIDoFootprints() const override { return m_Footprints; }
    bool GetIsWoofel() const override { return m_Dog; }

    bool m_Chrz = true;
    bool m_Horizon = true;
    bool m_MustHorizon = false;
    bool m_Footprints = true;
    bool m_Dog = false;
};

// Frame flags by frame number (the paws lifted in each frame).
inline fixture::Data Frames(const std::vector<uint16_t>& flags = {})
{
    fixture::Data data = fixture::NumberedData(cBalls, {cFrames});
    for (size_t f = 0; f < static_cast<size_t>(cFrames); ++f)
        data.groups[0][f].flags = f < flags.size() ? flags[f] : 0;
    return data;
}

// A room that records footsteps and has a horizon of the test's choosing
// (a flat line, raised by `slope` per pixel to the right).
class RecordingArea : public DownloadArea {
public:
    struct Footstep {
        XPoint point;
        bool dog;
        EFoot kind;
        bool fourth, fifth;
    };

    RecordingArea() { SetAreaName("Test room"); }
    // Entering and leaving touch no window.
    void RealGoToArea() override {}
    void RealExitArea() override {}
    int GetHorizonAt(const XPoint& p) const override { return m_Horizon - m_Slope * p.x; }
    void PlayFootstep(const XPoint& point, bool dog, EFoot kind, bool fourth, bool fifth) override
    {
        m_Steps.push_back({point, dog, kind, fourth, fifth});
    }

    int m_Horizon = 0;
    int m_Slope = 0;
    std::vector<Footstep> m_Steps;
};

// A world whose current area is a recording room, for the life of the
// object.
class TestWorld {
public:
    TestWorld()
    {
        m_Saved = g_Oberon;
        g_Oberon = &m_World;
        m_Room = new RecordingArea;
        m_World.AddArea(m_Room);
        m_World.SetRequestedArea(m_Room);
        m_World.RunTransitions();
    }
    ~TestWorld() { g_Oberon = m_Saved; }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    RecordingArea& Room() { return *m_Room; }

private:
    Oberon m_World;
    RecordingArea* m_Room; // owned by the world
    Oberon* m_Saved;
};

class ScriptFigureTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"scriptfigure"};
    std::unique_ptr<fixture::TestLinez> linez = std::make_unique<fixture::TestLinez>();
    std::vector<std::unique_ptr<PawSprite>> sprites;

    void SetUp() override
    {
        fixture::FillTrigTables();
        WriteFrames({});
        linez->m_DefaultGlueBall = 1;
        linez->SetKeyBall(eKeyBall_Head, 7);
        linez->SetKeyBall(eKeyBall_Neck, cNeck);
        linez->SetKeyBall(eKeyBall_Belly, cBelly);
        linez->SetKeyBall(eKeyBall_ShoulderL, cShoulderL);
        linez->SetKeyBall(eKeyBall_ShoulderR, cShoulderR);
    }

    void TearDown() override { sprites.clear(); }

    void WriteFrames(const std::vector<uint16_t>& flags) { fixture::WriteAll(sandbox, "fig", Frames(flags)); }

    // A sprite of the mode, at full size, its rectangle at (100, 100).
    PawSprite& Build(ScriptSpriteInitMode mode = eInitModeFull)
    {
        sprites.push_back(std::make_unique<PawSprite>());
        PawSprite& s = *sprites.back();
        s.InitScriptSprite(fixture::cFolder, *linez, "fig", sizeof(PawSprite), mode);
        for (BallState* state : {&s.GetNextBallState(), &s.GetCurBallState()}) {
            state->m_Scale = 256;
            state->m_BallScale = 256;
        }
        s.SetDrawRect(XRect(100, 100, 400, 1400));
        return s;
    }

    // The point at an offset from a ball of the sprite.
    static XPoint From(PawSprite& s, int ball, int dx, int dy)
    {
        const XPoint p = s.GetBallPoint(ball);
        return XPoint(p.x + dx, p.y + dy);
    }
};

} // namespace scriptfig
