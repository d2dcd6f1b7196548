#include "ObjectsDemoScene.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DemoBlocks.h"
#include "DemoWindowPlacement.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraInfo.h"
#include "Platform/Files/ByteStream.h"
#include "World/Area.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cCaptionHeight = 24;
// The caption stays in front of everything, held objects included.
constexpr int cCaptionDepth = 100000;
// The basket's draw rectangle reaches this far above its picture, so that
// what it holds can stand out over the rim and still lie inside it.
constexpr int cBasketHeadroom = 40;
// What the basket holds stands this far below the top of its picture, so
// that its upper part shows over the rim.
constexpr int cBasketDepth = 10;
constexpr int cBasketCapacity = 6;
// The foley list and the module its waves come from.
constexpr const char* cSoundModule = "\\Resource\\CubbitSnd.dll";

// The shelf on the right wall and the table on the left: each rectangle is
// the top surface, from its back edge to its front edge.
const XRect cShelfTop(520, 196, 720, 210);
const XRect cTableTop(70, 262, 270, 280);

constexpr int Ramp(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}

constexpr int cSand = 17;
constexpr int cTan = 3;
constexpr int cUmber = 4;
constexpr int cSlate = 21;

// The room's picture, the size of the window: the wall down to the floor
// line with its skirting board, floor boards below, and the shelf and the
// table whose tops are the room's ledges.
void DrawRoomPicture(Filmstrip& picture)
{
    picture.LoadEmptyFilmstrip(XSize(cObjectsDemoWidth, cObjectsDemoHeight));
    unsigned char* bits = picture.GetBits(0);
    const int rowBytes = picture.GetRowBytes(0);
    auto fill = [&](int left, int top, int right, int bottom, int colour) {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, cObjectsDemoWidth);
        bottom = std::min(bottom, cObjectsDemoHeight);
        for (int y = top; y < bottom; ++y) {
            // Rows are stored bottom-up.
            unsigned char* row = bits + (cObjectsDemoHeight - 1 - y) * rowBytes;
            std::fill(row + left, row + std::max(left, right), static_cast<unsigned char>(colour));
        }
    };
    const int floor = cObjectsDemoFloorLine;
    // Wall paper with faint stripes.
    fill(0, 0, cObjectsDemoWidth, floor, Ramp(cSand, 1));
    for (int x = 20; x < cObjectsDemoWidth; x += 40)
        fill(x, 0, x + 2, floor, Ramp(cSand, 2));
    // Floor boards, lighter toward the viewer.
    for (int y = floor; y < cObjectsDemoHeight; ++y) {
        const int shade = 6 - std::min(3, (y - floor) / 60);
        fill(0, y, cObjectsDemoWidth, y + 1, Ramp(cTan, shade));
    }
    for (int y = floor + 18; y < cObjectsDemoHeight; y += 26)
        fill(0, y, cObjectsDemoWidth, y + 1, Ramp(cTan, 7));
    // The skirting board and the floor line.
    fill(0, floor - 10, cObjectsDemoWidth, floor, Ramp(cUmber, 5));
    fill(0, floor - 1, cObjectsDemoWidth, floor + 1, Ramp(cUmber, 8));

    // The shelf: its top, its front edge and two brackets.
    const XRect s = cShelfTop;
    fill(s.left, s.top, s.right, s.bottom, Ramp(cUmber, 2));
    fill(s.left, s.bottom, s.right, s.bottom + 8, Ramp(cUmber, 6));
    for (int x : {s.left + 20, s.right - 30}) {
        for (int k = 0; k < 30; ++k)
            fill(x, s.bottom + 8 + k, x + 10 - k / 3, s.bottom + 9 + k, Ramp(cUmber, 7));
    }
    // The table: top, front edge and the two front legs down to the floor.
    const XRect t = cTableTop;
    fill(t.left, t.top, t.right, t.bottom, Ramp(cUmber, 3));
    fill(t.left, t.bottom, t.right, t.bottom + 10, Ramp(cUmber, 6));
    for (int x : {t.left + 6, t.right - 18})
        fill(x, t.bottom + 10, x + 12, floor + 50, Ramp(cUmber, 7));
    // A shadow under the table.
    fill(t.left + 18, floor + 44, t.right - 18, floor + 50, Ramp(cTan, 8));
}

void PlaceFoot(ZuraSprite& zura, XRect r, const XPoint& foot)
{
    r.Offset(XPoint(foot.x - (r.left + r.right) / 2, foot.y - r.bottom));
    zura.SetDrawRect(r);
}

// Dragged by where it was taken rather than by a fixed hold point, and
// free to fly past the window's edges: the room's walls lie beyond them,
// and what comes to rest out of sight is sent back.
void Free(ZuraSprite& zura)
{
    zura.m_FollowHoldPoint = false;
    zura.SetClipable(false);
}

// A starter toy: shown at one frame of its film strip, moved by the room's
// physics, picked up and thrown with the mouse. Its adjectives give its
// weight, bounce and friction.
class DemoToy : public ToySprite {
public:
    struct Kind {
        const char* name;
        const char* strip;
        const char* group;
        int bounce;
        int friction;
        int density;
        // The material its foley is chosen by.
        int flavor;
    };

    DemoToy(const Kind& kind, const XPoint& foot)
    {
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip(kind.strip);
        SetFilmstrip(strip);
        strip->JumpCut(kind.group);
        PlaceFoot(*this, strip->GetBounds(static_cast<int>(strip->GetCurIndex())), foot);
        std::strcpy(GetLoadInfo().itsName, kind.name);
        SetAdjValue(eAdjBounce, kind.bounce);
        SetAdjValue(eAdjFriction, kind.friction);
        SetAdjValue(eAdjDensity, kind.density);
        SetAdjValue(eAdjFlavor, kind.flavor);
        SetAdjValue(eAdjThickness, 0);
        Free(*this);
    }

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override
    {
        ZuraSprite::Draw(clip, spriteRect, port, pass);
    }
};

// Flavours: 8 metal, 10 wood, 11 and 12 plastic.
const DemoToy::Kind cBall{"ball", "\\Art\\Sprites\\Ball\\Ball.flm", "Rest", 75, 8, 50, 11};
const DemoToy::Kind cStar{"star", "\\Art\\Sprites\\Star\\Star.flm", "Twinkle", 40, 25, 40, 8};
const DemoToy::Kind cCup{"cup", "\\Art\\Sprites\\Cup\\Cup.flm", "RestingA", 25, 35, 50, 10};
const DemoToy::Kind cBowl{"bowl", "\\Art\\Sprites\\Bowl\\Bowl.flm", "RestingA", 35, 30, 45, 12};
const DemoToy::Kind* const cKinds[] = {&cBall, &cStar, &cCup, &cBowl};
constexpr const char* cBasketName = "basket";

const DemoToy::Kind* KindNamed(const char* name)
{
    for (const DemoToy::Kind* kind : cKinds) {
        if (std::strcmp(kind->name, name) == 0)
            return kind;
    }
    return nullptr;
}

// A basket: a toy that is also a fully open host and takes what is dropped
// over it. Its draw rectangle is its picture with room above for what it
// holds, which stands inside over the rim; it draws what it holds, then its
// own front over them, and carries them wherever it goes.
class DemoBasket : public ToySprite {
public:
    explicit DemoBasket(const XPoint& foot)
    {
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip("\\Art\\Sprites\\Basket\\Basket.flm");
        strip->JumpCut("Rest");
        SetFilmstrip(strip);
        XRect r = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
        r.top -= cBasketHeadroom;
        PlaceFoot(*this, r, foot);
        std::strcpy(GetLoadInfo().itsName, cBasketName);
        SetAdjValue(eAdjFlavor, 10);
        SetAdjValue(eAdjBounce, 10);
        SetAdjValue(eAdjFriction, 50);
        SetAdjValue(eAdjDensity, 80);
        SetAdjValue(eAdjThickness, 0);
        Free(*this);
    }

    // The woven part, without the room above it.
    XRect Picture() const
    {
        XRect r = GetDrawRect();
        r.top += cBasketHeadroom;
        return r;
    }

    XRect GetGrabRect() const override { return Picture(); }
    XRect GetLevitateRect() const override { return Picture(); }

    // Takes an object dropped over it (its picture or the room above),
    // while it lies in a room and has space.
    EDrop GetDropTest(const ZuraSprite& dropped) const override
    {
        const XPoint p = dropped.GetDrawPoint();
        const XRect& r = GetDrawRect();
        if (GetInHostArea() == nullptr || p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
            return 0;
        return GetHostContents().GetSize() < cBasketCapacity ? 2 : 1;
    }

    // What comes in stops and stands in the basket, within its sides,
    // where it was dropped.
    void AddZuraExtraCode(ZuraSprite& zura) override
    {
        ToySprite::AddZuraExtraCode(zura);
        const XRect pic = Picture();
        XRect r = zura.GetDrawRect();
        const int width = r.right - r.left;
        const int centre = std::clamp((r.left + r.right) / 2, pic.left + width / 2, std::max(pic.left + width / 2, pic.right - (width - width / 2)));
        int bottom = pic.top + cBasketDepth;
        const int top = GetDrawRect().top;
        if (bottom - (r.bottom - r.top) < top)
            bottom = top + (r.bottom - r.top);
        r.Offset(XPoint(centre - (r.left + r.right) / 2, bottom - r.bottom));
        zura.SetVelocity(0.0, 0.0);
        zura.SetPhysicsMode(ePhysicsMode_Floor);
        zura.SetDrawRect(r);
        m_Held.emplace_back(&zura, XPoint(r.left - GetDrawRect().left, r.top - GetDrawRect().top));
    }

    void RemZuraExtraCode(ZuraSprite& zura) override
    {
        ToySprite::RemZuraExtraCode(zura);
        std::erase_if(m_Held, [&zura](const auto& held) { return held.first == &zura; });
    }

    // After the basket moved (physics or the mouse), what it holds follows.
    void RunUpdate() override
    {
        ToySprite::RunUpdate();
        const XRect& at = GetDrawRect();
        for (auto& [zura, offset] : m_Held) {
            XRect r = zura->GetDrawRect();
            r.Offset(XPoint(at.left + offset.x - r.left, at.top + offset.y - r.top));
            if (!(r == zura->GetDrawRect()))
                zura->SetDrawRect(r);
        }
    }

    void Draw(const XRect* clip, const XRect*, XDrawPort* port, EStackDraw pass) override
    {
        for (int32_t i = 0; i < GetHostContents().GetSize(); ++i) {
            if (ZuraSprite* inside = GetHostContents()[i])
                inside->Draw(clip, &inside->GetDrawRect(), port, pass);
        }
        const XRect pic = Picture();
        ZuraSprite::Draw(clip, &pic, port, pass);
    }

private:
    // What it holds, each with its place relative to the draw rectangle.
    std::vector<std::pair<ZuraSprite*, XPoint>> m_Held;
};

// One line of text on a dark band along the top of the room.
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
        port->XFillRect(band, Ramp(cSlate, 8));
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
        if (zura == nullptr || zura == g_CursorSprite || zura->GetLoadInfo().itsName[0] == '\0')
            continue;
        if (!first)
            out += ' ';
        first = false;
        out += zura->GetLoadInfo().itsName;
        if (zura->GetHostInit() && zura->GetHostSize(0) > 0) {
            out += '[';
            AppendTree(*zura, out);
            out += ']';
        }
    }
}

ZuraSprite* FindIn(const Host& host, const char* name)
{
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* zura = contents[i];
        if (zura == nullptr)
            continue;
        if (std::strcmp(zura->GetLoadInfo().itsName, name) == 0)
            return zura;
        if (zura->GetHostInit()) {
            if (ZuraSprite* inside = FindIn(*zura, name))
                return inside;
        }
    }
    return nullptr;
}

// A new toy joins the world with a session identifier of its own (which
// names a container's host and its saved contents) and goes into the host,
// the room when none is given.
template <class T>
T* AddToy(Oberon& world, T* toy, Host* host)
{
    toy->InitToy(true, nullptr);
    toy->FixSessionID();
    if (host == nullptr)
        world.MoveZuraToHere(*toy, -1);
    else
        world.MoveZuraToHost(*toy, *host, -1);
    return toy;
}

// A new block from the Block module, started as a toy, showing its resting
// frame and standing with the bottom of its physics rectangle (what it
// stands and stacks on) at `foot`, added as AddToy adds. A block without
// its look is an error.
Sprite_Block_X1* AddBlock(Oberon& world, const XPoint& foot, Host* host)
{
    Sprite_Block_X1* block = demoblocks::NewBlock();
    block->InitToy(true, nullptr);
    Filmstrip* strip = block->GetFilmstrip();
    // (The world holds the block already; it goes when the world ends.)
    if (strip == nullptr || !strip->GetFilmstripLoaded())
        throw std::runtime_error(std::string("the block of ") + demoblocks::cModule + " has no look");
    strip->JumpCut("RestingA");
    block->SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
    block->SetDrawPoint(foot);
    block->SetDrawPoint(XPoint(foot.x, 2 * foot.y - block->GetBlockPhysicsRect().bottom));
    block->FixRects(true);
    block->FixSessionID();
    if (host == nullptr)
        world.MoveZuraToHere(*block, -1);
    else
        world.MoveZuraToHost(*block, *host, -1);
    return block;
}

// The records a host saved; none when nothing (or nothing readable) was.
std::vector<ZuraInfo> SavedRecords(const char* hostName)
{
    uint8_t countBytes[4];
    if (!Host::ReadExactValue(Host::ListSizeKey(hostName), countBytes, sizeof countBytes))
        return {};
    const int32_t count = plat::LoadLE<int32_t>(countBytes);
    if (count <= 0 || count > Host::cMaxSavedRecords)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * ZuraInfo::cStreamSize);
    std::vector<ZuraInfo> records;
    if (!Host::ReadExactValue(Host::ZuraInfoKey(hostName), bytes.data(), static_cast<uint32_t>(bytes.size())) ||
        !StreamInZuraInfos(bytes, static_cast<size_t>(count), records))
        return {};
    return records;
}

// Builds the demo's objects of the saved records into the host: the
// starter toys by their item names, the blocks through the Block module,
// the basket with what it saved in turn.
// Records of anything else, or with a damaged rectangle, are skipped.
// Returns how many objects were made.
int RestoreInto(Oberon& world, Host& host, const std::vector<ZuraInfo>& records, bool basketsToo)
{
    int made = 0;
    for (const ZuraInfo& info : records) {
        if (!info.HasSaneRect())
            continue;
        ToySprite* toy = nullptr;
        if (const DemoToy::Kind* kind = KindNamed(info.m_ItemName))
            toy = new DemoToy(*kind, XPoint());
        else if (SameTextNoCase(info.m_DLLName, demoblocks::cModule))
            toy = demoblocks::NewBlock();
        else if (basketsToo && std::strcmp(info.m_ItemName, cBasketName) == 0)
            toy = new DemoBasket(XPoint());
        else
            continue;
        // The saved identifier first: a basket names its host after it.
        info.FillZuraInfo(*toy);
        toy->InitToy(false, &host);
        // A block brings back the blocks stacked on it, as the game's
        // rooms load it.
        if (dynamic_cast<Sprite_Block_X1*>(toy) != nullptr)
            toy->load_contained_sprites();
        world.MoveZuraToHost(*toy, host, -1);
        ++made;
        if (toy->GetLoadInfo().itsName == std::string(cBasketName)) {
            toy->InitHost(eOpen_Full, false, 0);
            made += RestoreInto(world, *toy, SavedRecords(toy->GetHostName()), false);
        }
    }
    return made;
}

} // namespace

// The demo's room: room physics, or the flat physics of the full-screen
// areas while that is switched on.
class DemoRoom : public DownloadArea {
public:
    DemoRoom() { SetAreaName(cObjectsDemoRoom); }

    // The scene builds the room from its saved records itself
    // (RestoreSaved), or starts afresh: the demo's own toys are no add-on
    // items the room could make.
    void load_contained_sprites() override {}

    void DoPhysics(ZuraSprite* zura) const override
    {
        if (m_Flat && zura != nullptr)
            zura->Do2DPhysics();
        else
            Area::DoPhysics(zura);
    }

    bool m_Flat = false;
};

ObjectsDemoScene::ObjectsDemoScene(bool restore)
{
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = std::make_unique<XStage>();
    g_Stage = m_Stage.get();
    m_Stage->InitStage(true, true);
    m_Backdrop = std::make_unique<Filmstrip>();
    DrawRoomPicture(*m_Backdrop);
    m_Stage->LoadTilePort(*m_Backdrop, false);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);

    // The program's start-up loads the sound modules; the demo loads the
    // starter one, where the foley list finds its waves. Without it the
    // objects are silent.
    if (g_ShlGlobals->m_soundModules.GetSize() == 0) {
        if (plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(cSoundModule, true, -1, -1))
            g_ShlGlobals->m_soundModules.Append(module);
    }
    // The hand: the pointer shows resting cursor 0 and animates to an
    // object's grab cursor and back.
    if (XCursor::theirCursor == nullptr) {
        m_Pointer = std::make_unique<XCursor>();
        m_Pointer->InitCursor();
        XCursor::theirCursor = m_Pointer.get();
        m_Pointer->JumpCutToCursor(0, true);
    }

    // A world of one room, and "Limbo" for what is marked for deletion.
    g_Oberon.KillOberon();
    // The demo's window stays as the demo made it in the room it enters.
    if (g_ShlGlobals->m_hMainWindow != nullptr)
        KeepDemoWindowInRooms(g_ShlGlobals->m_hMainWindow);
    // Set up as a room is: registered with the world, a fully open host.
    m_Room = new DemoRoom;
    m_Room->RealInitArea();
    (new Area_Limbo)->InitArea();
    m_Room->SetHorizon(cObjectsDemoFloorLine);
    // The demo room is the window: objects stay in view.
    m_Room->SetWorldBoundary(g_ShlGlobals->GetShlRect());
    // Wooden boards: what lands on them makes the floor's contact noise.
    m_Room->SetSurfaceAdj(eSurfaceAdj0);
    m_Shelf = m_Room->AddLedge(new Ledge(cShelfTop));
    m_Table = m_Room->AddLedge(new Ledge(cTableTop));
    g_Oberon.SetHere(*m_Room);
    g_Oberon.RunTransitions();
    // The demo's hosts save only when it asks them to (Save), not when the
    // world ends.
    g_ShlGlobals->m_started = false;
    // The hand lives in the room, where its update runs.
    testsupport::MakeHandAndEmptySprite();
    if (g_CursorSprite != nullptr)
        g_Oberon.MoveZuraToHere(*g_CursorSprite, -1);

    try {
        m_Restored = restore && RestoreSaved();
        if (!m_Restored)
            BuildStartingLayout();
    } catch (...) {
        // A scene that could not be built leaves no world, stage or pointer
        // of its own behind.
        Close();
        throw;
    }

    const XRect shell = g_ShlGlobals->m_shlRect;
    auto* caption = new Caption(XRect(shell.left, shell.top, shell.right, shell.top + cCaptionHeight));
    g_Oberon.AddZura(*caption);
    g_Oberon.MoveZuraToHere(*caption, -1);
    m_Caption = caption;
    UpdateCaption();
    m_Room->FixZOrder(true);
}

void ObjectsDemoScene::BuildStartingLayout()
{
    // Objects on the floor, two blocks one behind the other, a cup on the
    // shelf and a star on the table (their feet on the ledges' front edges,
    // where resting objects stand), and a block in the basket.
    const int floor = cObjectsDemoFloorLine;
    AddToy(g_Oberon, new DemoToy(cBall, XPoint(190, floor + 120)), nullptr);
    AddBlock(g_Oberon, XPoint(330, floor + 70), nullptr);
    AddBlock(g_Oberon, XPoint(345, floor + 100), nullptr);
    AddToy(g_Oberon, new DemoToy(cBowl, XPoint(640, floor + 160)), nullptr);
    AddToy(g_Oberon, new DemoToy(cCup, XPoint(600, cShelfTop.bottom)), nullptr);
    AddToy(g_Oberon, new DemoToy(cStar, XPoint(150, cTableTop.bottom)), nullptr);
    auto* basket = AddToy(g_Oberon, new DemoBasket(XPoint(480, floor + 190)), nullptr);
    basket->InitHost(eOpen_Full, false, 0);
    m_Basket = basket;
    AddBlock(g_Oberon, XPoint(470, floor + 150), basket);
}

bool ObjectsDemoScene::RestoreSaved()
{
    const std::vector<ZuraInfo> records = SavedRecords(m_Room->GetHostName());
    if (records.empty())
        return false;
    RestoreInto(g_Oberon, *m_Room, records, true);
    m_Basket = Find(cBasketName);
    if (m_Basket != nullptr)
        return true;
    // Saved contents the demo cannot use: start afresh.
    zqvector<ZuraSprite*> made;
    m_Room->GetHostList(made, Match(), 0);
    for (int32_t i = 0; i < made.GetSize(); ++i) {
        if (made[i] != g_CursorSprite)
            made[i]->SetShouldIBeDeleted(true);
    }
    g_Oberon.FixShouldIBeDeleted();
    return false;
}

ObjectsDemoScene::~ObjectsDemoScene()
{
    Save();
    Close();
}

void ObjectsDemoScene::Close()
{
    ZuraSprite::SetUserGrab(nullptr);
    ZuraSprite::SetUserStop(nullptr);
    g_Oberon.KillOberon();
    ZuraSprite::s_Sound.XSoundRelease();
    ZuraSprite::s_SoundInit = false;
    if (XCursor::theirCursor == m_Pointer.get())
        XCursor::theirCursor = nullptr;
    m_Pointer.reset();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Backdrop.reset();
    m_Screen.reset();
}

Area& ObjectsDemoScene::Room()
{
    return *m_Room;
}

void ObjectsDemoScene::SetFlatPhysics(bool flat)
{
    m_Room->m_Flat = flat;
    UpdateCaption();
}

bool ObjectsDemoScene::GetFlatPhysics() const
{
    return m_Room->m_Flat;
}

void ObjectsDemoScene::Save()
{
    // Hosts save only once start-up has finished; the demo's has.
    CShlGlobals& shl = *g_ShlGlobals;
    const bool started = shl.m_started;
    shl.m_started = true;
    m_Room->save_contained_sprites(true);
    zqvector<ZuraSprite*> contents;
    m_Room->GetHostList(contents, Match(), 0);
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        if (contents[i]->GetHostInit())
            contents[i]->save_contained_sprites(true);
    }
    shl.m_started = started;
}

void ObjectsDemoScene::SetMouse(const XPoint& at, bool left, bool right)
{
    m_Mouse = at;
    m_Left = left;
    m_Right = right;
}

ZuraSprite* ObjectsDemoScene::Find(const char* name) const
{
    return FindIn(*m_Room, name);
}

std::string ObjectsDemoScene::HostTree() const
{
    std::string out = m_Room->GetAreaName();
    out += '[';
    AppendTree(*m_Room, out);
    out += ']';
    return out;
}

void ObjectsDemoScene::UpdateCaption()
{
    if (m_Caption != nullptr)
        static_cast<Caption*>(m_Caption)->SetText(HostTree() + (m_Room->m_Flat ? "   |   flat physics" : ""));
}

void ObjectsDemoScene::Step()
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = m_Mouse;
    shl.m_leftButtonHistory[0] = m_Left;
    shl.m_rightButtonHistory[0] = m_Right;
    if (auto* hand = static_cast<CursorSprite*>(g_CursorSprite))
        hand->SetDrawPointForSpriteOnly(m_Mouse);
    {
        // The world's frame draws and sweeps: the screen port is open around it.
        const bool open = !XDrawPort::OpenScreenDrawPort();
        g_Oberon.Run();
        if (open)
            XDrawPort::CloseScreenDrawPort();
    }
    ++shl.m_frameTick;
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->Update();
    UpdateCaption();
}

bool ObjectsDemoScene::ShowFrame()
{
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    zqvector<ZuraSprite*> sprites;
    m_Room->GetHostList(sprites, Match(), 0);
    // The stage refills the background only where see-through sprites were;
    // an opaque one that moved away leaves its old place to be refilled too.
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* s = sprites[i];
        if (!s->GetCThrough() && !(s->GetDrawRect() == s->GetOldRect()))
            m_Stage->SetDirty(s->GetOldRect(), false);
    }
    m_Stage->DrawSprites(sprites);
    XDrawPort::CloseScreenDrawPort();
    return true;
}
