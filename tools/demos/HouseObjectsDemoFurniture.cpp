#include "HouseObjectsDemoFurniture.h"

#include <algorithm>
#include <string>

#include "HouseObjectsDemoScene.h"
#include "Foundation/CDataFile.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XMemory.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Items/Sprite_PLid.h"
#include "Items/Sprite_Pres.h"
#include "Objects/ToySprite.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Cabn.h"
#include "World/Sprite_Crib.h"

namespace {

constexpr char cCabnFilm[] = "\\Art\\Sprites\\Area\\Furniture\\Furniture_Cabn.flm";
constexpr char cCabnSounds[] = "\\Art\\Sprites\\Area\\Furniture\\Sounds_Cabn.txt";
constexpr char cCabnName[] = "Demo Cupboard";
const XPoint cCribAt(170, 295);
const XPoint cCabinetAt(480, 200);

// The cabinet's shut look, which a room paints into its background: shown
// while the cabinet is shut, behind everything.
class ShutLook : public ZuraSprite {
public:
    explicit ShutLook(Sprite_Cabn& cabinet) : m_Cabinet(cabinet)
    {
        SetGrabable(false);
        SetPhysical(false);
        SetClipable(false);
        SetSaveable(false);
        SetAddY(-60000);
        SetZNow(true);
        const Filmstrip* strip = cabinet.GetFilmstrip();
        if (strip != nullptr) {
            const XRect cur = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
            const XRect draw = cabinet.GetDrawRect();
            m_Frame = strip->GetCommentIndex("ShutLookA");
            XRect r = strip->GetBounds(m_Frame);
            r.Offset(XPoint(draw.left - cur.left, draw.top - cur.top));
            SetDrawRect(r);
        }
    }
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        Filmstrip* strip = m_Cabinet.GetFilmstrip();
        if (strip == nullptr || m_Frame < 0 || m_Cabinet.GetIsOpen())
            return;
        const XRect& at = spriteRect != nullptr ? *spriteRect : GetDrawRect();
        strip->DrawFilmstripImage(m_Frame, port, &at, clip, cFilmstripTransparentIndex, false);
    }
    // Part of the wall: nothing lands on it.
    EDrop GetDropTest(const ZuraSprite&) const override { return 0; }
    void RunUpdate() override
    {
        // Redrawn when the cabinet opens or shuts.
        if (m_WasOpen != m_Cabinet.GetIsOpen())
            SetDirty(true);
        m_WasOpen = m_Cabinet.GetIsOpen();
    }

private:
    Sprite_Cabn& m_Cabinet;
    int m_Frame = -1;
    bool m_WasOpen = false;
};

// A starter item made from its module, for the crib's rails to hold.
ToySprite* MakeStarterToy(const char* name)
{
    const std::string path = std::string("\\Resource\\Voda\\") + name + ".toy";
    XDownload* made = XDownload::DLLNew(eLoadType_Voda, path.c_str(), 0);
    auto* toy = dynamic_cast<ToySprite*>(made);
    if (toy == nullptr) {
        delete made;
        return nullptr;
    }
    toy->InitToy(true, nullptr);
    toy->m_Baskable = true;
    return toy;
}

// The demo's objects stay where they are put (no physics), so that the
// scripted hand finds them.
void PlaceOnFloor(ZuraSprite& object, const XPoint& at)
{
    object.SetPhysical(false);
    g_Oberon.MoveZuraToHere(object, -1);
    object.SetDrawPoint(at);
}

// Takes the objects away, as a room takes its furniture down. Art drawn
// into the stage's background layer stays there when its object goes, so
// the whole layer is redrawn, as on entering a room.
void TakeAway(ZuraSprite* object)
{
    if (object != nullptr)
        object->SetShouldIBeDeleted(true);
    if (g_Stage != nullptr)
        g_Stage->SetDirty(true);
}

XPoint Centre(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

bool DemoHand::Step(HouseObjectsDemoScene& scene)
{
    constexpr int cStep = 16;
    while (m_Current < m_Actions.size()) {
        const Action& a = m_Actions[m_Current];
        const int phase = m_Phase++;
        if (a.kind == Action::eRest) {
            if (phase < a.frames) {
                scene.SetMouse(a.at, false);
                return false;
            }
        } else if (a.kind == Action::eClick) {
            if (phase < 3) {
                scene.SetMouse(a.at, phase == 1);
                return false;
            }
        } else if (phase == 0 || phase == 1) {
            // Rest on the object, then press on it.
            m_Mouse = a.object->GetDrawPoint();
            if (a.byBottom) {
                const XRect r = a.object->GetDrawRect();
                m_Mouse = XPoint((r.left + r.right) / 2, r.bottom - 3);
            }
            scene.SetMouse(m_Mouse, phase == 1);
            return false;
        } else {
            if (phase == 2) {
                // The held object hangs from the hand by its hold point.
                const XPoint held = a.object->GetDrawPoint();
                m_Offset = XPoint(held.x - m_Mouse.x, held.y - m_Mouse.y);
            }
            const XPoint target(a.at.x - m_Offset.x, a.at.y - m_Offset.y);
            if (m_Mouse != target) {
                const int dx = std::clamp(target.x - m_Mouse.x, -cStep, cStep);
                const int dy = std::clamp(target.y - m_Mouse.y, -cStep, cStep);
                m_Mouse = XPoint(m_Mouse.x + dx, m_Mouse.y + dy);
                scene.SetMouse(m_Mouse, true);
                m_Phase = 3;
                return false;
            }
            // Held still a frame at the target, then let go gently.
            if (phase < 5) {
                scene.SetMouse(m_Mouse, phase == 3);
                return false;
            }
        }
        ++m_Current;
        m_Phase = 0;
    }
    return true;
}

// ---- the crib ----

void CribDemoSegment::Start(HouseObjectsDemoScene&)
{
    // The starter toys are made from their modules.
    DownloadInfo::LoadAll();
    // The demo starts from an empty crib, whatever an earlier run left.
    g_DataFile.DelInstData(Host::ListSizeKey(Sprite_Crib::cName).c_str());
    g_DataFile.DelInstData(Host::ZuraInfoKey(Sprite_Crib::cName).c_str());

    m_Crib = new Sprite_Crib;
    m_Crib->InitCrib(nullptr);
    m_Crib->XSoundInit(Sprite_Crib::cSoundList);
    g_Oberon.MoveZuraToHere(*m_Crib, -1);
    m_Crib->SetDrawPoint(cCribAt);
    m_Crib->FixRects(true);

    const XRect crib = m_Crib->GetDrawRect();
    const XPoint floor[] = {XPoint(60, 420), XPoint(140, 430), XPoint(220, 420), XPoint(300, 440)};
    const char* names[] = {"Wobbler", "Chirpet", "Nubbin", "Plinkbell"};
    for (int i = 0; i < 4; ++i) {
        if (ToySprite* toy = MakeStarterToy(names[i])) {
            PlaceOnFloor(*toy, floor[i]);
            m_Toys.push_back(toy);
        }
    }
    // Three of them over the crib, each a little further along.
    for (size_t i = 0; i < m_Toys.size() && i < 3; ++i)
        m_Hand.Carry(m_Toys[i], XPoint(crib.left + 70 + 80 * static_cast<int>(i), crib.top - 40));
    m_Hand.Rest(XPoint(HouseObjectsDemoScene::cRestX, HouseObjectsDemoScene::cRestY), 6);
}

bool CribDemoSegment::Step(HouseObjectsDemoScene& scene)
{
    if (!m_Hand.Step(scene))
        return false;
    zqvector<ZuraSprite*> inside;
    m_Crib->GetHostList(inside, VodaMatch(), 0);
    m_ToysInCrib = inside.GetSize();
    for (int32_t i = 0; i < inside.GetSize(); ++i)
        m_Pinned.push_back(inside[i]->GetDrawPoint());
    m_CribRect = m_Crib->GetDrawRect();
    for (ZuraSprite* toy : m_Toys)
        TakeAway(toy);
    TakeAway(m_Crib);
    return true;
}

// ---- the cabinet with doors ----

void CabinetDemoSegment::Start(HouseObjectsDemoScene&)
{
    // The demo starts from a shut, empty cabinet.
    const int16_t id = GetNewSessionID(cHouseObjectsDemoFirstSessionID);
    const std::string host = std::string(cCabnName) + " " + std::to_string(id);
    g_DataFile.DelInstData((host + "'s Openness").c_str());
    g_DataFile.DelInstData(Host::ListSizeKey(host.c_str()).c_str());
    g_DataFile.DelInstData(Host::ZuraInfoKey(host.c_str()).c_str());

    m_Cabinet = new Sprite_Cabn;
    m_Cabinet->InitCabn(id, cCabnName, 0, nullptr, cCabnFilm, 3, 2, cCabnSounds);
    m_Cabinet->SetDoDropSound(true);
    g_Oberon.MoveZuraToHere(*m_Cabinet, -1);
    m_Cabinet->SetDrawPoint(cCabinetAt);
    m_Cabinet->FixRects(true);
    m_ShutLook = new ShutLook(*m_Cabinet);
    g_Oberon.AddZura(*m_ShutLook);
    g_Oberon.MoveZuraToHere(*m_ShutLook, -1);

    // A Surprise present, closed by the lid it makes on its first frame.
    m_Box = dynamic_cast<Sprite_Pres*>(XDownload::NewVoda("\\Resource\\Voda\\Surprise.toy", 0));
    if (m_Box != nullptr) {
        m_Box->InitToy(true, nullptr);
        PlaceOnFloor(*m_Box, XPoint(380, 420));
    }
    m_Toy = MakeStarterToy("Chirpet");
    if (m_Toy != nullptr)
        PlaceOnFloor(*m_Toy, XPoint(540, 420));

    m_Hand.Click(Centre(m_Cabinet->GetOpenRect()));
    if (m_Box != nullptr)
        m_Hand.CarryByBottom(m_Box, Centre(m_Cabinet->GetSpotRect(4)));
    if (m_Toy != nullptr)
        m_Hand.Carry(m_Toy, Centre(m_Cabinet->GetSpotRect(0)));
    m_Hand.Rest(XPoint(HouseObjectsDemoScene::cRestX, HouseObjectsDemoScene::cRestY), 6);
}

bool CabinetDemoSegment::Step(HouseObjectsDemoScene& scene)
{
    if (!m_Hand.Step(scene))
        return false;
    m_Open = m_Cabinet->GetIsOpen();
    m_LidInBox = false;
    if (m_Box != nullptr) {
        zqvector<ZuraSprite*> inside;
        m_Box->GetHostList(inside, VodaMatch(), 0);
        for (int32_t i = 0; i < inside.GetSize(); ++i)
            m_LidInBox = m_LidInBox || dynamic_cast<Sprite_PLid*>(inside[i]) != nullptr;
    }
    m_ItemsOnShelves = 0;
    for (int k = 0; k < m_Cabinet->GetNumSpots(); ++k) {
        ZuraSprite* item = m_Cabinet->GetSpotItem(k);
        if (item != nullptr)
            ++m_ItemsOnShelves;
        if (item == m_Box)
            m_BoxSpot = k;
        if (item != nullptr && item == m_Toy)
            m_ToySpot = k;
    }
    TakeAway(m_Toy);
    TakeAway(m_Box);
    TakeAway(m_ShutLook);
    TakeAway(m_Cabinet);
    return true;
}

void AddFurnitureSegments(HouseObjectsDemoScene& scene)
{
    scene.AddSegment(std::make_unique<CribDemoSegment>());
    scene.AddSegment(std::make_unique<CabinetDemoSegment>());
}
