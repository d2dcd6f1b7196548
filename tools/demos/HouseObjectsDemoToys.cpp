#include "HouseObjectsDemoToys.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/Held.h"
#include "Characters/SBehaviorRegistry.h"
#include "DemoCharacter.h"
#include "Figure/Linez.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Picture_Book_Base.h"
#include "Items/Sprite_Pres.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "World/Oberon.h"

namespace {

constexpr XPoint cHandAtRest{HouseObjectsDemoScene::cRestX, HouseObjectsDemoScene::cRestY};

// An item of a package, placed in the room at `at`; null when the package
// or its item is missing. Kept still (no physics) unless `falls`, so the
// scripted hand finds it.
ToySprite* MakePackageItem(const char* package, int index, const XPoint& at, bool falls = false)
{
    const std::string path = std::string("\\Resource\\Voda\\") + package + ".toy";
    ToySprite* toy = XDownload::NewVoda(path.c_str(), index);
    if (toy == nullptr)
        return nullptr;
    toy->InitToy(true, nullptr);
    toy->SetPhysical(falls);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(at);
    toy->FixRects(true);
    return toy;
}

void PutAway(ZuraSprite* object)
{
    if (object != nullptr)
        object->SetShouldIBeDeleted(true);
    if (g_Stage != nullptr)
        g_Stage->SetDirty(true);
}

// The group the object's strip plays now; empty without a strip.
std::string CurrentGroup(ZuraSprite& object)
{
    Filmstrip* strip = object.GetFilmstrip();
    if (strip == nullptr)
        return std::string();
    char name[256] = {};
    return strip->GetCurrentGroup(name);
}

// Appends the value when it differs from the last one noted.
template <class T>
void NoteChange(std::vector<T>& seen, const T& value)
{
    if (seen.empty() || !(seen.back() == value))
        seen.push_back(value);
}

std::vector<ZuraSprite*> HostedItems(Host& host)
{
    zqvector<ZuraSprite*> list;
    host.GetHostList(list, VodaMatch(), 0);
    std::vector<ZuraSprite*> out;
    for (int32_t i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]);
    return out;
}

} // namespace

// ---- the present ----

PresentDemoSegment::PresentDemoSegment() = default;

// A baby still there goes before its figure.
PresentDemoSegment::~PresentDemoSegment()
{
    delete m_Baby.Get();
}

void PresentDemoSegment::Start(HouseObjectsDemoScene&)
{
    DownloadInfo::LoadAll();
    m_Present = dynamic_cast<Sprite_Pres*>(MakePackageItem("Surprise", 0, XPoint(300, 400), true));
    for (const char* name : {"Chew Toy", "Brush"})
        if (ToySprite* toy = MakePackageItem(name, 0, XPoint(120 + 60 * static_cast<int>(m_Toys.size()), 420), true))
            m_Toys.push_back(toy);
    // A small baby waits beside the box for it to open.
    m_Figure = std::make_unique<Linez>(nullptr);
    try {
        m_Baby = DemoCharacter::MakeStarterBaby(*m_Figure, XPoint(470, 400), 45);
    } catch (const std::runtime_error&) {
        m_Baby = nullptr;
    }
}

bool PresentDemoSegment::Step(HouseObjectsDemoScene& scene)
{
    if (m_Present == nullptr)
        return scene.SegmentFrame() > 10;
    // The box makes its lid on its first frames; the hand starts once the
    // lid is on.
    if (!m_Queued) {
        for (ZuraSprite* member : HostedItems(*m_Present))
            if (member->GetInHost() == static_cast<Host*>(m_Present) && dynamic_cast<ToySprite*>(member) != nullptr
                && std::find(m_Toys.begin(), m_Toys.end(), member) == m_Toys.end())
                m_Lid = member;
        if (m_Lid == nullptr)
            return scene.SegmentFrame() > 30;
        m_Queued = true;
        const XPoint box = m_Present->GetDrawPoint();
        m_Hand.Rest(cHandAtRest, 4);
        m_Hand.Carry(m_Lid, XPoint(box.x + 140, box.y));
        const XRect zone = m_Present->GetDropZone();
        // Each toy let go with the hand over the box's opening.
        const XPoint opening((zone.left + zone.right) / 2, (zone.top + zone.bottom) / 2);
        for (ZuraSprite* toy : m_Toys)
            m_Hand.Carry(toy, opening);
        m_Hand.Rest(cHandAtRest, 8);
        m_Hand.Carry(m_Lid, opening);
        m_Hand.Rest(cHandAtRest, 12);
    }
    const bool lidOff = m_Lid != nullptr && m_Lid->GetInHost() != static_cast<Host*>(m_Present);
    if (lidOff && m_Present->GetHostOpen() == eOpen_Full)
        m_OpenedWithLidOff = true;
    // With both toys in, the baby climbs in after them, before the lid goes
    // back on.
    if (DemoCharacter* baby = m_Baby.Get(); baby != nullptr && lidOff && !m_BabyClimbedIn &&
        std::all_of(m_Toys.begin(), m_Toys.end(),
            [this](ZuraSprite* toy) { return toy->GetInHost() == static_cast<Host*>(m_Present); })) {
        // It stands in the box, its feet above the box's bottom, its head
        // out of the opening.
        const XRect box = m_Present->GetDrawRect();
        const XRect body = baby->GetDrawRect();
        const XPoint at = baby->GetDrawPoint();
        baby->SetDrawPoint(XPoint((box.left + box.right) / 2, at.y + (box.bottom - 10 - body.bottom)));
        g_Oberon.MoveZuraToHost(*baby, *m_Present, -1);
        m_BabyClimbedIn = true;
    }
    if (!m_Hand.Step(scene))
        return false;
    if (m_ClosedFrames == 0) {
        m_ClosedAtEnd = m_Present->GetHasLid() && m_Present->GetHostOpen() != eOpen_Full;
        m_InsideAtEnd = static_cast<int>(HostedItems(*m_Present).size());
        m_BabyInside = m_Present->GetContainsChrz();
    }
    // The closed box watched: each "UsedA" begun is a jiggle.
    if (m_ClosedFrames++ < cJiggleFrames) {
        const bool jiggling = CurrentGroup(*m_Present) == "UsedA";
        m_Jiggles += jiggling && !m_WasJiggling ? 1 : 0;
        m_WasJiggling = jiggling;
        return false;
    }
    if (DemoCharacter* baby = m_Baby.Get()) {
        g_Oberon.MoveZuraToHere(*baby, -1);
        PutAway(baby);
    }
    for (ZuraSprite* toy : m_Toys)
        PutAway(toy);
    PutAway(m_Present);
    return true;
}

// ---- the pillows ----

void PillowsDemoSegment::Start(HouseObjectsDemoScene&)
{
    DownloadInfo::LoadAll();
    for (const auto& [name, x] : {std::pair{"Snowcush", 200}, std::pair{"Skycush", 440}})
        if (ToySprite* pillow = MakePackageItem(name, 0, XPoint(x, 420), true))
            m_Pillows.push_back(pillow);
    m_Toy = MakePackageItem("Wobbler", 0, XPoint(320, 440), true);
    if (m_Toy != nullptr && !m_Pillows.empty()) {
        const XRect p = m_Pillows[0]->GetDrawRect();
        m_Hand.Rest(cHandAtRest, 10);
        m_Hand.Carry(m_Toy, XPoint((p.left + p.right) / 2, p.top - 40));
        m_Hand.Rest(cHandAtRest, 30);
    }
}

// A baby still there goes first, then the behaviours it used.
PillowsDemoSegment::~PillowsDemoSegment()
{
    if (BabySprite* baby = m_Baby.Get()) {
        delete baby;
        SBehaviorRegistry::Finalize();
    }
}

bool PillowsDemoSegment::Step(HouseObjectsDemoScene& scene)
{
    if (m_BabyFrame < 0) {
        if (!m_Hand.Step(scene))
            return false;
        if (m_Toy != nullptr)
            m_RestedAt = m_Toy->GetDrawPoint();
        if (!m_Pillows.empty())
            m_PillowRect = m_Pillows[0]->GetDrawRect();
        PutAway(m_Toy);
        m_BabyFrame = 0;
        if (m_Pillows.size() < 2)
            return true;
        // The starter baby, as the player carries it over the blue pillow
        // with its feet just above the pillow's top.
        InitMath();
        SBehaviorRegistry::Initialize();
        auto* baby = new BabySprite;
        m_Baby = baby;
        baby->InitBabySprite(LoadInfo(301, "Ava"), nullptr, nullptr, nullptr, false, true);
        baby->ForceADiaperOnIfNeeded();
        g_Oberon.MoveZuraToHere(*baby, -1);
        baby->SetDrawPoint(XPoint(m_PillowRect.left, m_PillowRect.top - 60));
        m_BluePillowRect = m_Pillows[1]->GetDrawRect();
        return false;
    }
    BabySprite* baby = m_Baby.Get();
    const int f = m_BabyFrame++;
    // Reading the baby's description seeds the generator unless the figure
    // engine has it cached: the baby's draws start from a seed of its own.
    if (f == 1)
        plat::SeedRandom(cSeed);
    // Let go with its feet just above the pillow's top (its figure has
    // its size after its first frame): the landing finds the pillow under
    // it.
    if (f == 2 && baby != nullptr) {
        const XRect body = baby->GetDrawRect();
        const XPoint at = baby->GetDrawPoint();
        baby->SetDrawPoint(XPoint((m_BluePillowRect.left + m_BluePillowRect.right) / 2,
            m_BluePillowRect.top - 20 - (body.bottom - at.y)));
        // Held, its goals wait for the landing, which resumes them.
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        LandHeldBaby(*baby);
    }
    if (baby != nullptr && f >= 2) {
        NoteChange(m_BabyStates, baby->GetCurState());
        if (baby->GetCurState() == eBabyState_OnPillow)
            m_BabyOnPillowAt = baby->GetDrawPoint();
    }
    if (f < cBabyFrames)
        return false;
    PutAway(baby);
    for (ZuraSprite* pillow : m_Pillows)
        PutAway(pillow);
    return true;
}

// ---- the picture book ----

void BookDemoSegment::Start(HouseObjectsDemoScene&)
{
    DownloadInfo::LoadAll();
    m_Book = dynamic_cast<Sprite_Picture_Book_Base*>(MakePackageItem("Countleaf", 0, XPoint(320, 420)));
}

bool BookDemoSegment::Step(HouseObjectsDemoScene& scene)
{
    constexpr int cEvery = 24, cClicks = 2 * (Sprite_Picture_Book_Base::cLastPage + 1);
    const int f = scene.SegmentFrame();
    if (m_Book == nullptr)
        return f > 10;
    const int page = m_Book->GetCurrentPageNumber();
    if (m_Pages.empty() || m_Pages.back() != page)
        m_Pages.push_back(page);
    // A click every cEvery frames, once the turn before has played: on the
    // right third to the last page and once more, then on the left third.
    // The points are taken from where the book lies now, since its size
    // follows the group it shows.
    const int click = f / cEvery - 1, phase = f % cEvery;
    if (click < 0 || click >= cClicks) {
        scene.SetMouse(cHandAtRest, false);
        if (click < cClicks)
            return false;
        PutAway(m_Book);
        return true;
    }
    const XRect r = m_Book->GetDrawRect();
    const int sixth = (r.right - r.left) / 6;
    const bool forward = click < cClicks / 2;
    const XPoint at(forward ? r.right - sixth : r.left + sixth, (r.top + r.bottom) / 2);
    scene.SetMouse(phase < 3 ? at : cHandAtRest, phase == 1);
    return false;
}

// ---- the cars ----

void CarsDemoSegment::Start(HouseObjectsDemoScene&)
{
    DownloadInfo::LoadAll();
    // The cars choose their goals by chance: the segment's draws start
    // from a seed of its own.
    plat::SeedRandom(cSeed);
    m_Ball = MakePackageItem("Ball", 0, XPoint(420, 430), true);
    for (const XPoint& at : {XPoint(180, 400), XPoint(540, 440)})
        if (ToySprite* car = MakePackageItem("Zoomlet", 0, at, true)) {
            m_Cars.push_back(car);
            m_From.push_back(car->GetDrawPoint());
        }
}

CarsDemoSegment::~CarsDemoSegment()
{
    plat::ReleaseScriptedKeys();
}

bool CarsDemoSegment::Step(HouseObjectsDemoScene& scene)
{
    scene.SetMouse(cHandAtRest, false);
    const int f = scene.SegmentFrame();
    if (f < cFrames)
        return false;
    if (f == cFrames) {
        for (ZuraSprite* car : m_Cars)
            m_To.push_back(car->GetDrawPoint());
        // The first car goes with the ball: the keys would steer it too.
        if (!m_Cars.empty()) {
            PutAway(m_Cars.front());
            m_Cars.erase(m_Cars.begin());
        }
        PutAway(m_Ball);
    }
    // The keys steer every car in the room; the one left is the second.
    const int k = f - cFrames;
    plat::SetScriptedKeyDown(plat::vk::Up, k < cUpFrames);
    plat::SetScriptedKeyDown(plat::vk::Right, k >= cUpFrames && k < cUpFrames + cRightFrames);
    if (m_Cars.empty())
        return k >= cUpFrames + cRightFrames + cAfterKeysFrames;
    // What the car shows now is what last frame's keys made of it.
    ZuraSprite& car = *m_Cars.front();
    const std::string group = CurrentGroup(car);
    if (k > cUpFrames / 2 && k <= cUpFrames) {
        NoteChange(m_UpGroups, group);
        m_MovedWithUp += car.GetDrawPoint() != m_Last ? 1 : 0;
    } else if (k > cUpFrames && k <= cUpFrames + cRightFrames) {
        NoteChange(m_RightGroups, group);
    } else if (k > cUpFrames + cRightFrames) {
        NoteChange(m_AfterGroups, group);
    }
    m_Last = car.GetDrawPoint();
    if (k < cUpFrames + cRightFrames + cAfterKeysFrames)
        return false;
    plat::ReleaseScriptedKeys();
    PutAway(&car);
    return true;
}

void AddToySegments(HouseObjectsDemoScene& scene)
{
    scene.AddSegment(std::make_unique<PresentDemoSegment>());
    scene.AddSegment(std::make_unique<PillowsDemoSegment>());
    scene.AddSegment(std::make_unique<BookDemoSegment>());
    scene.AddSegment(std::make_unique<CarsDemoSegment>());
}
