#include "ObjectsDemoScene.h"

#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cTileSide = 64;
constexpr int cCaptionHeight = 24;
// The caption stays in front of everything.
constexpr int cCaptionDepth = 100000;

constexpr int Ramp(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}

// A plain carpet of two shades.
void DrawCarpetTile(Filmstrip& tile)
{
    tile.LoadEmptyFilmstrip(XSize(cTileSide, cTileSide));
    unsigned char* bits = tile.GetBits(0);
    const int rowBytes = tile.GetRowBytes(0);
    for (int y = 0; y < cTileSide; ++y) {
        for (int x = 0; x < cTileSide; ++x) {
            const bool dot = (x / 8 + y / 8) % 2 == 0;
            bits[(cTileSide - 1 - y) * rowBytes + x] = static_cast<unsigned char>(Ramp(13, dot ? 1 : 2));
        }
    }
    tile.CloseBits();
}

const char* const cStrips[] = {"\\Art\\Sprites\\Ball\\Ball.flm", "\\Art\\Sprites\\Star\\Star.flm",
    "\\Art\\Sprites\\Block\\Block.flm"};
const char* const cGroups[] = {"Bounce", "Twinkle", "Wobble"};
const char* const cNames[] = {"ball", "star", "block"};

// A starter toy shown from its film strip, which plays one group over and
// over while the toy wanders about the room, turning at its edges.
class WanderingToy : public ToySprite {
public:
    WanderingToy(int kind, const XPoint& at, const XPoint& velocity) : m_Kind(kind), m_Velocity(velocity)
    {
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip(cStrips[kind]);
        SetFilmstrip(strip);
        strip->JumpCut(kind == 2 ? "Rest" : cGroups[kind]);
        XRect r = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
        const XPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        r.Offset(XPoint(at.x - centre.x, at.y - centre.y));
        SetDrawRect(r);
        std::strcpy(GetLoadInfo().itsName, cNames[kind]);
    }

    const char* Name() const { return cNames[m_Kind]; }

    void RunUpdate() override
    {
        ToySprite::RunUpdate();
        if (m_Velocity == XPoint())
            return;
        Filmstrip* strip = GetFilmstrip();
        if (strip->GetDone())
            strip->PushGroup(cGroups[m_Kind], false);
        UpdateFilmstripAndRect();
        XRect r = GetDrawRect();
        XRect room;
        static_cast<Area*>(GetInHostArea())->GetWorldBoundary(room);
        room.bottom -= cCaptionHeight;
        if ((r.left + m_Velocity.x < room.left && m_Velocity.x < 0) ||
            (r.right + m_Velocity.x > room.right && m_Velocity.x > 0))
            m_Velocity.x = -m_Velocity.x;
        if ((r.top + m_Velocity.y < room.top && m_Velocity.y < 0) ||
            (r.bottom + m_Velocity.y > room.bottom && m_Velocity.y > 0))
            m_Velocity.y = -m_Velocity.y;
        r.Offset(m_Velocity);
        SetDrawRect(r);
        // A moved toy is sorted against its neighbours by foot line.
        SetZNow(true);
    }

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override
    {
        ZuraSprite::Draw(clip, spriteRect, port, pass);
    }

private:
    int m_Kind;
    XPoint m_Velocity;
};

// A basket: a toy that is also an open host. Its picture sits at m_Frame;
// its draw rectangle also covers what it holds (FixRects), which peeks out
// over the rim. It draws what it holds, then its own front over them, and
// carries its contents when it moves.
class DemoBasket : public ToySprite {
public:
    explicit DemoBasket(const XPoint& at) : m_Velocity(2, 0)
    {
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip("\\Art\\Sprites\\Basket\\Basket.flm");
        strip->JumpCut("Rest");
        SetFilmstrip(strip);
        m_Frame = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
        m_Frame.Offset(XPoint(at.x - m_Frame.left, at.y - m_Frame.top));
        SetDrawRect(m_Frame);
        std::strcpy(GetLoadInfo().itsName, "basket");
    }

    const XRect& GetFrame() const { return m_Frame; }

    void AddZuraExtraCode(ZuraSprite& zura) override
    {
        ToySprite::AddZuraExtraCode(zura);
        FixRects(true);
    }

    // The picture and everything held, as one rectangle.
    void FixRects(bool) override
    {
        XRect all = m_Frame;
        for (int32_t i = 0; i < GetHostContents().GetSize(); ++i) {
            if (ZuraSprite* inside = GetHostContents()[i])
                all.Union(inside->GetDrawRect());
        }
        if (!(all == GetDrawRect()))
            SetDrawRect(all);
    }

    void RunUpdate() override
    {
        ToySprite::RunUpdate();
        if ((m_Frame.left < 80 && m_Velocity.x < 0) || (m_Frame.right > cObjectsDemoWidth - 80 && m_Velocity.x > 0))
            m_Velocity.x = -m_Velocity.x;
        m_Frame.Offset(m_Velocity);
        // The contents ride along; their dirt is the basket's.
        for (int32_t i = 0; i < GetHostContents().GetSize(); ++i) {
            if (ZuraSprite* inside = GetHostContents()[i]) {
                XRect in = inside->GetDrawRect();
                in.Offset(m_Velocity);
                inside->SetDrawRect(in);
            }
        }
        FixRects(true);
        SetZNow(true);
    }

    void Draw(const XRect* clip, const XRect*, XDrawPort* port, EStackDraw pass) override
    {
        for (int32_t i = 0; i < GetHostContents().GetSize(); ++i) {
            if (ZuraSprite* inside = GetHostContents()[i])
                inside->Draw(clip, &inside->GetDrawRect(), port, pass);
        }
        ZuraSprite::Draw(clip, &m_Frame, port, pass);
    }

private:
    XRect m_Frame;
    XPoint m_Velocity;
};

// One line of text on a dark band along the bottom of the room.
class Caption : public ZuraSprite {
public:
    explicit Caption(const XRect& rect)
    {
        SetDrawRect(rect);
        SetAddY(cCaptionDepth);
        SetCThrough(false);
        // Part of the window, not a thing in the room: it neither falls nor
        // is picked up.
        SetPhysical(false);
        SetGrabable(false);
    }

    void SetText(const std::string& text)
    {
        if (text == m_Text)
            return;
        m_Text = text;
        SetDirty(true);
    }

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        const XRect& at = spriteRect != nullptr ? *spriteRect : GetDrawRect();
        XRect band = at;
        if (clip != nullptr)
            band.Intersect(band, *clip);
        port->XFillRect(band, Ramp(21, 8));
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%s", m_Text.c_str());
        XRect textRect(at.left + 6, at.top + 4, at.right - 6, at.bottom);
        port->XDrawText(buffer, sizeof buffer, &textRect, 244, -1, 0, 0, textRect.right - textRect.left);
    }

private:
    std::string m_Text;
};

void AppendTree(const Host& host, std::string& out)
{
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    bool first = true;
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* zura = contents[i];
        if (zura == nullptr || zura->GetLoadInfo().itsName[0] == '\0')
            continue;
        if (!first)
            out += ' ';
        first = false;
        out += zura->GetLoadInfo().itsName;
        if (zura->GetHostInit()) {
            out += '[';
            AppendTree(*zura, out);
            out += ']';
        }
    }
}

} // namespace

ObjectsDemoScene::ObjectsDemoScene()
{
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = std::make_unique<XStage>();
    g_Stage = m_Stage.get();
    m_Stage->InitStage(true, true);
    m_Tile = std::make_unique<Filmstrip>();
    DrawCarpetTile(*m_Tile);
    m_Stage->LoadTilePort(*m_Tile, false);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);

    // A world of one room, and "Limbo" for what is marked for deletion.
    m_Room = new Area("Playroom");
    g_Oberon.AddArea(*m_Room);
    Area* limbo = new Area("Limbo");
    g_Oberon.AddArea(*limbo);
    m_Room->InitHost(eOpen_Full, false, 0);
    g_Oberon.SetHere(*m_Room);
    g_Oberon.RunTransitions();

    // Places and speeds follow from the index alone, so every run (and the
    // headless test) sees the same frames.
    for (int i = 0; i < 9; ++i) {
        const int kind = i % 3;
        const XPoint at(80 + i * 75, 120 + (i * 137) % 360);
        const XPoint velocity((i % 2 == 0 ? 1 : -1) * (1 + i % 3), (i % 3) - 1 + (i % 2 == 0 ? 1 : 0));
        auto* toy = new WanderingToy(kind, at, velocity);
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
    }
    auto* basket = new DemoBasket(XPoint(360, 300));
    basket->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*basket, -1);
    basket->InitHost(eOpen_Full, false, 0);
    m_Basket = basket;
    for (int i = 0; i < 2; ++i) {
        // Standing in the basket, their tops over the rim.
        const XRect b = basket->GetFrame();
        const int width = b.right - b.left;
        auto* block = new WanderingToy(2, XPoint(b.left + width / 3 + i * width / 3, b.top + 6), XPoint());
        block->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHost(*block, *basket, -1);
    }

    // The first row of the global cycle table.
    zqvector<Banner> cycle;
    struct Reader : BannerAble {
        const XLibraryList* GetLibraryListForBanner() const override { return nullptr; }
    } reader;
    reader.GetBannerDataFromFile("\\Art\\AutoBuild\\BCycle_Global.txt", cycle);
    m_Banner = cycle.GetSize() > 0 ? cycle[0].m_Text : "(no banner table)";

    const XRect shell = g_ShlGlobals->m_shlRect;
    auto* caption = new Caption(XRect(shell.left, shell.bottom - cCaptionHeight, shell.right, shell.bottom));
    g_Oberon.AddZura(*caption);
    g_Oberon.MoveZuraToHere(*caption, -1);
    m_Caption = caption;
    caption->SetText(HostTree() + "   |   " + m_Banner);
    m_Room->FixZOrder(true);
}

ObjectsDemoScene::~ObjectsDemoScene()
{
    g_Oberon.KillOberon();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Tile.reset();
    m_Screen.reset();
}

std::string ObjectsDemoScene::HostTree() const
{
    std::string out = m_Room->GetAreaName();
    out += '[';
    AppendTree(*m_Room, out);
    out += ']';
    return out;
}

void ObjectsDemoScene::Step()
{
    // The world's frame draws too: the screen port is open around it.
    const bool open = !XDrawPort::OpenScreenDrawPort();
    g_Oberon.Run();
    if (open)
        XDrawPort::CloseScreenDrawPort();
    static_cast<Caption*>(m_Caption)->SetText(HostTree() + "   |   " + m_Banner);
}

bool ObjectsDemoScene::ShowFrame()
{
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    zqvector<ZuraSprite*> sprites;
    m_Room->GetHostList(sprites, Match(), 0);
    m_Stage->DrawSprites(sprites);
    XDrawPort::CloseScreenDrawPort();
    return true;
}
