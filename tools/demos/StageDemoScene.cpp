#include "StageDemoScene.h"

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cTileSide = 64;
constexpr int cBallCount = 7;
constexpr int cStarCount = 6;

// Palette ramps of the floor: 10 + 10 * ramp + shade.
constexpr int Ramp(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}
constexpr int cSandRamp = 17;
constexpr int cBrownRamp = 16;

// Wooden boards: four rows of planks, the seams of each row shifted, with a
// light grain running along them.
void DrawFloorTile(Filmstrip& tile)
{
    tile.LoadEmptyFilmstrip(XSize(cTileSide, cTileSide));
    unsigned char* bits = tile.GetBits(0);
    const int rowBytes = tile.GetRowBytes(0);
    for (int y = 0; y < cTileSide; ++y) {
        const int board = y / 16;
        const int within = y % 16;
        for (int x = 0; x < cTileSide; ++x) {
            const bool seam = within == 15 || (x + board * 24) % 64 == 0;
            int color;
            if (seam)
                color = Ramp(cBrownRamp, 7);
            else if (within == 0)
                color = Ramp(cSandRamp, 2);
            else
                color = Ramp(cSandRamp, 4 + ((x / 5 + within * 3 + board) % 7 == 0 ? 1 : 0));
            bits[(cTileSide - 1 - y) * rowBytes + x] = static_cast<unsigned char>(color);
        }
    }
    tile.CloseBits();
}

} // namespace

// A film-strip sprite: plays one group over and over, moves by its velocity
// and bounces off the window's edges; drawn mirrored while it moves left
// when it asks for that.
class StageDemoSprite : public ZuraSprite {
public:
    // The sprite starts `phase` frames into its group, so that sprites of
    // one strip do not move in step.
    StageDemoSprite(const char* stripName, const char* group, int repeatRate, bool mirrorLeft, const XRect& place,
                    XPoint velocity, int phase)
        : m_group(group), m_mirrorLeft(mirrorLeft), m_velocity(velocity)
    {
        m_strip.LoadFilmstrip(stripName);
        m_strip.SetRepeatRate(repeatRate);
        // The first frame centres itself on the place.
        m_strip.Reset(false);
        XRect r = place;
        for (int i = 0; i <= phase; ++i)
            Play(r);
        SetDrawRect(r);
    }

    void Step()
    {
        XRect r = GetDrawRect();
        Play(r);

        const XRect shell = g_ShlGlobals->m_shlRect;
        if ((r.left + m_velocity.x < shell.left && m_velocity.x < 0) ||
            (r.right + m_velocity.x > shell.right && m_velocity.x > 0))
            m_velocity.x = -m_velocity.x;
        if ((r.top + m_velocity.y < shell.top && m_velocity.y < 0) ||
            (r.bottom + m_velocity.y > shell.bottom && m_velocity.y > 0))
            m_velocity.y = -m_velocity.y;
        r.Offset(m_velocity);
        SetDrawRect(r);
    }

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        const bool mirror = m_mirrorLeft && m_velocity.x < 0;
        m_strip.DrawFilmstripImage(port, spriteRect, clip, cTransparentIndex, mirror);
    }

private:
    // The next step of the group, which starts again when it has run out.
    void Play(XRect& r)
    {
        if (m_strip.GetDone())
            m_strip.PushGroup(m_group, false);
        m_strip.Update(r);
    }

    Filmstrip m_strip;
    const char* m_group;
    bool m_mirrorLeft;
    XPoint m_velocity;
};

StageDemoScene::StageDemoScene()
{
    m_screen = testsupport::MakeScreenPort();

    m_stage = std::make_unique<XStage>();
    g_Stage = m_stage.get();
    m_stage->InitStage(true, true);
    m_tile = std::make_unique<Filmstrip>();
    DrawFloorTile(*m_tile);
    m_stage->LoadTilePort(*m_tile, false);
    m_stage->FillStage(g_ShlGlobals->m_shlMode);

    // Places and speeds follow from the index alone, so every run (and the
    // headless test) sees the same frames.
    for (int i = 0; i < cBallCount; ++i) {
        const int x = 40 + i * 105;
        const int y = 60 + (i % 3) * 170;
        const XPoint velocity((i % 2 == 0 ? 1 : -1) * (2 + i % 3), (i % 3) - 1);
        m_sprites.push_back(std::make_unique<StageDemoSprite>(cStageDemoBallStrip, "Bounce", 0, true,
                                                              XRect(x, y, x + 48, y + 64), velocity, (i * 3) % 10));
    }
    for (int i = 0; i < cStarCount; ++i) {
        const int x = 90 + i * 115;
        const int y = 140 + (i % 2) * 250;
        const XPoint velocity((i % 2 == 0 ? -1 : 1) * (1 + i % 2), (i % 3 == 0 ? 2 : -2));
        m_sprites.push_back(std::make_unique<StageDemoSprite>(cStageDemoStarStrip, i % 3 == 2 ? "Pulse" : "Twinkle",
                                                              1, false, XRect(x, y, x + 48, y + 48), velocity, i));
    }
    for (const auto& sprite : m_sprites)
        m_list.Append(sprite.get());
}

StageDemoScene::~StageDemoScene()
{
    m_list.RemoveAll();
    m_sprites.clear();
    if (g_Stage == m_stage.get())
        g_Stage = nullptr;
    m_stage.reset();
    m_tile.reset();
    // The screen port goes last: it owns the drawing contexts and tables.
    m_screen.reset();
}

void StageDemoScene::Step()
{
    for (const auto& sprite : m_sprites)
        sprite->Step();
}

bool StageDemoScene::ShowFrame()
{
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    m_stage->DrawSprites(m_list);
    XDrawPort::CloseScreenDrawPort();
    return true;
}

const XRect& StageDemoScene::SpriteRect(int i) const
{
    return m_sprites[static_cast<size_t>(i)]->GetDrawRect();
}
