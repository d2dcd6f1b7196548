#include "PetDemoScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Characters/PetSprite.h"
#include "DemoBreed.h"
#include "DemoModuleRoom.h"
#include "DemoSeed.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Figure/LnzInfo.h"
#include "Graphics/XDib.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Heredity/Genome.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Memory.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "Objects/ToySprite.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

const XPoint PetDemoScene::cMotherPoint{430, 590};
const XPoint PetDemoScene::cPupPoint{660, 630};
const XPoint PetDemoScene::cFatherPoint{150, 640};

namespace fs = std::filesystem;

namespace {


// Palette indices of the labels and the head-shot panel.
constexpr int cPetDemoText = 59;   // umber, darkest
constexpr int cPetDemoFrame = 56;  // umber, dark
constexpr int cPetDemoPaper = 244; // white
// The pet states the demo names.
constexpr int cPetDemoHeldState = 9;
constexpr int cPetDemoShyState = 12;
constexpr int cPetDemoWaryState = 65;
// A state gone wrong for the fail-safe: none of its special states.
constexpr int cPetDemoStrayState = 30;
const XPoint cPetDemoRest{880, 520};
// Where the script carries the mother: this far to the left.
constexpr int cPetDemoCarry = -120;
// The head-shot panel's top-left corner.
const XPoint cPetDemoPanelAt{458, 36};
constexpr int cPetDemoPanelBorder = 4;
constexpr int cPetDemoBmpHeader = 14;
constexpr int cPetDemoDibHeader = 40 + 1024;
// The youngest breedable age, and the age the demo gives a younger parent.
constexpr int cPetDemoBreedableAge = 30;
constexpr int cPetDemoParentAge = 40;
constexpr int64_t cPetDemoDay = 86400;
// Where the newborn lies: this far from its mother's draw point.
const XPoint cPetDemoNewbornOffset{130, 40};
// A marker cross's half size.
constexpr int cPetDemoCrossArm = 7;

// The width and height in a packed picture's header (the height negative
// for rows stored top-down).
void PetDemoPictureSize(const unsigned char* block, int32_t& w, int32_t& h)
{
    std::memcpy(&w, block + 4, 4);
    std::memcpy(&h, block + 8, 4);
}

} // namespace

// A line of text above a dog, following it.
class PetDemoLabel : public ZuraSprite {
public:
    PetDemoLabel()
    {
        SetGrabable(false);
        SetPhysical(false);
        SetSaveable(false);
        SetDrawRect(XRect(0, 0, 260, 18));
    }
    void SetText(const std::string& text, bool show)
    {
        if (text == m_Text && show == m_Show)
            return;
        m_Text = text;
        m_Show = show;
        SetDirty(true);
    }
    void Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        if (!m_Show || m_Text.empty())
            return;
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s", m_Text.c_str());
        const XRect r = spriteRect != nullptr ? *spriteRect : GetDrawRect();
        port->XDrawText(buffer, sizeof buffer, &r, cPetDemoText, -1, 0, 2, r.right - r.left);
    }

private:
    std::string m_Text;
    bool m_Show = true;
};

// The last head shot of the mother, in a frame at the top of the room.
class PetDemoHeadShotPanel : public ZuraSprite {
public:
    PetDemoHeadShotPanel()
    {
        SetGrabable(false);
        SetPhysical(false);
        SetSaveable(false);
        const int b = cPetDemoPanelBorder;
        SetDrawRect(XRect(cPetDemoPanelAt.x, cPetDemoPanelAt.y, cPetDemoPanelAt.x + PetSprite::cHeadShotWidth + 2 * b,
            cPetDemoPanelAt.y + PetSprite::cHeadShotHeight + 2 * b));
    }
    void Show(const XDib* picture)
    {
        m_Picture = picture;
        SetDirty(true);
    }
    void Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        const XRect r = spriteRect != nullptr ? *spriteRect : GetDrawRect();
        const int b = cPetDemoPanelBorder;
        port->XFillRect(r, cPetDemoFrame);
        port->XFillRect(XRect(r.left + b, r.top + b, r.right - b, r.bottom - b), cPetDemoPaper);
        if (m_Picture == nullptr || m_Picture->GetDib() == nullptr)
            return;
        plat::MemoryHandle dib = m_Picture->GetDib();
        const auto* block = static_cast<const unsigned char*>(plat::LockMemory(dib));
        int32_t w = 0;
        int32_t h = 0;
        PetDemoPictureSize(block, w, h);
        // Rows stored bottom-up for a positive height, as the picture's
        // header says.
        const bool bottomUp = h > 0;
        h = h < 0 ? -h : h;
        const int stride = (w + 3) / 4 * 4;
        for (int row = 0; row < h && row < PetSprite::cHeadShotHeight; ++row) {
            const int y = bottomUp ? h - 1 - row : row;
            const unsigned char* pixels = block + cPetDemoDibHeader + row * stride;
            for (int x = 0; x < w && x < PetSprite::cHeadShotWidth; ++x) {
                if (pixels[x] == PetSprite::cHeadShotBackground)
                    continue;
                const int px = r.left + b + x;
                const int py = r.top + b + y;
                port->XFillRect(XRect(px, py, px + 1, py + 1), pixels[x]);
            }
        }
        plat::UnlockMemory(dib);
    }

private:
    const XDib* m_Picture = nullptr;
};

// A cross on the room: the mother's mouse-hole marker, and the point beside
// the hole she finds.
class PetDemoCross : public Sprite_Util {
public:
    // Made, added to the world and shown in the room.
    static PetDemoCross* Make(const char* name)
    {
        auto* cross = new PetDemoCross;
        cross->InitUtil(GetNewSessionID(1000), name);
        cross->SetGrabable(false);
        cross->SetPhysical(false);
        cross->SetSaveable(false);
        cross->SetDrawRect(XRect(0, 0, 2 * cPetDemoCrossArm + 1, 2 * cPetDemoCrossArm + 1));
        g_Oberon.MoveZuraToHere(*cross, -1);
        return cross;
    }
    void Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        const XRect r = spriteRect != nullptr ? *spriteRect : GetDrawRect();
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        port->XFillRect(XRect(r.left, cy - 1, r.right, cy + 1), cPetDemoText);
        port->XFillRect(XRect(cx - 1, r.top, cx + 1, r.bottom), cPetDemoText);
    }
};

// Every ancestor breed of the mixing is the demo breed: the game keeps no
// pet catalogue of its own, so the mixer looks in the personalities.
class PetDemoBreeds : public LnzBreedSource {
public:
    PetDemoBreeds() { LnzBreedSource::Set(this); }
    ~PetDemoBreeds() override { LnzBreedSource::Set(nullptr); }
    PetDemoBreeds(const PetDemoBreeds&) = delete;
    PetDemoBreeds& operator=(const PetDemoBreeds&) = delete;
    const LoadInfo* FindBreed(int16_t) const override
    {
        return DownloadInfo::FindLoadInfo(eLoadType_Personality, DownloadInfo::_MatchByName(PetDemoScene::cBreedName));
    }
    XDownload* NewBreedObject(const LoadInfo& record) const override
    {
        return XDownload::DLLNew(eLoadType_Pet, record.itsDLLName, record.itsItemIndex);
    }
};

namespace {

using PetTimedSegment = SeededTimedSegment<PetDemoScene>;

XPoint PetDemoMiddle(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Where a right press lands on the pet: its head's ball, which lies inside
// the pick-up box.
XPoint PetDemoGrabPoint(PetSprite& pet)
{
    return pet.GetBallPoint(pet.MapFromUBall(2));
}

// The pup's state is set, then right presses over it, each a frame pressed
// and two let go: a press that lifted it shows as the held state on the
// next frame, before the release lets it go again.
void PetDemoTryOdds(PetDemoScene& scene, int state, int f)
{
    PetSprite& pup = scene.Pup();
    const int k = (f - 1) % 3;
    if (k == 2 && pup.GetCurState() == cPetDemoHeldState)
        scene.NoteLift(state);
    if (k == 0)
        scene.SetState(pup, state);
    scene.SetMouse(PetDemoGrabPoint(pup), false, k == 1);
}

void AddPetDemoSegments(DemoScript<PetDemoScene>& script)
{
    script.Add(std::make_unique<PetTimedSegment>("rest", 8,
        [](PetDemoScene& scene, int) { scene.SetMouse(cPetDemoRest, false, false); }));
    // The player's option covers the holes, then opens them again.
    script.Add(std::make_unique<PetTimedSegment>("cover holes", 10, [](PetDemoScene& scene, int f) {
        if (f == 1)
            scene.ToggleCovered();
    }));
    script.Add(std::make_unique<PetTimedSegment>("open holes", 10, [](PetDemoScene& scene, int f) {
        if (f == 1)
            scene.ToggleCovered();
    }));
    // The pup grows up step by step, and is a pup again.
    script.Add(std::make_unique<PetTimedSegment>("grow", 32, [](PetDemoScene& scene, int f) {
        if (f % 4 == 0)
            scene.StepAge(scene.Pup(), PetDemoScene::cAgeStep);
    }));
    script.Add(std::make_unique<PetTimedSegment>("young again", 8, [](PetDemoScene& scene, int f) {
        if (f == 1)
            scene.StepAge(scene.Pup(), -100);
    }));
    // A right press picks the mother up; held with the button, she is
    // carried along the floor and let go.
    script.Add(std::make_unique<PetTimedSegment>("pick up", 40, [](PetDemoScene& scene, int f) {
        static XPoint s_From;
        PetSprite& mother = scene.Mother();
        if (f == 1)
            s_From = PetDemoGrabPoint(mother);
        if (f < 4) {
            scene.SetMouse(s_From, false, false);
        } else if (f < 32) {
            const int dx = cPetDemoCarry * std::min(f - 4, 24) / 24;
            scene.SetMouse(XPoint(s_From.x + dx, s_From.y), false, true);
        } else {
            scene.SetMouse(cPetDemoRest, false, false);
        }
    }));
    // The pick-up odds by state: 10 in 100 in state 12, 20 in 100 in 65.
    script.Add(std::make_unique<PetTimedSegment>("odds in state 12", 3 * PetDemoScene::cOddsTries + 1,
        [](PetDemoScene& scene, int f) { PetDemoTryOdds(scene, cPetDemoShyState, f); }));
    script.Add(std::make_unique<PetTimedSegment>("odds in state 65", 3 * PetDemoScene::cOddsTries + 1,
        [](PetDemoScene& scene, int f) { PetDemoTryOdds(scene, cPetDemoWaryState, f); }));
    // The mother's head shot with the pup at its side, shown in the panel.
    script.Add(std::make_unique<PetTimedSegment>("head shot", 12, [](PetDemoScene& scene, int f) {
        scene.SetMouse(cPetDemoRest, false, false);
        if (f == 2)
            scene.TakeHeadShot();
    }));
    // The mother watches a mouse hole: her marker moves to one, and she
    // finds the point beside it.
    script.Add(std::make_unique<PetTimedSegment>("watch hole", 8, [](PetDemoScene& scene, int f) {
        if (f == 1)
            scene.WatchMouseHole();
    }));
    // The mother swats at the open chest until a toy falls out; the dogs
    // bump it on.
    script.Add(std::make_unique<PetTimedSegment>("knock toy", 30, [](PetDemoScene& scene, int f) {
        static int s_Knocked;
        if (f == 1)
            s_Knocked = 0;
        if (s_Knocked == 0 && f % 4 == 1)
            s_Knocked = scene.KnockToyOffChest();
    }));
    // The mother and the father mate; two days later the pup is born, named
    // after the breed, announced, and shown at her side in her head shot.
    script.Add(std::make_unique<PetTimedSegment>("mate", 12, [](PetDemoScene& scene, int f) {
        if (f == 1)
            scene.Mate();
    }));
    script.Add(std::make_unique<PetTimedSegment>("birth", 16, [](PetDemoScene& scene, int f) {
        if (f == 1)
            scene.Deliver();
    }));
    // A dog in a state gone wrong: the fail-safe brings it back (state 85).
    script.Add(std::make_unique<PetTimedSegment>("fail-safe", 16, [](PetDemoScene& scene, int f) {
        if (f == 1)
            scene.SetState(scene.Pup(), cPetDemoStrayState);
        if (f == 8)
            scene.FailSafeAll();
    }));
}

} // namespace

void PetDemoScene::PrepareProgramFolder(const fs::path& starter, const fs::path& demo, const fs::path& program)
{
    demobreed::PrepareFolder(starter, demo, program);
    for (const char* relative :
        {"Art/Sprites", "Resource/ZedUzozad/Frog.chest", "Resource/Voda/Chirpet.toy", "Resource/Voda/Nubbin.toy"})
        demoworld::CopyIntoProgramFolder(starter, relative, program);
    demoworld::CopyIntoProgramFolder(demo, "Resource/Area/LairRoom.env", program);
}

PetDemoScene::PetDemoScene(uint32_t seed)
{
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    // The clock starts as at a program's start, so that a run repeats; the
    // holes open.
    g_ShlGlobals->m_frameTick = 0;
    g_ShlGlobals->m_coverMouseHole = false;
    demoseed::ResetPointer(m_Mouse);

    m_Room = &demoworld::EnterModuleRoom(cRoomModule);

    // The open toy chest with two toys in it, as the world makes it at
    // start-up.
    Sprite_Case::set_case_instance_type(cChestKind);
    Sprite_Case::do_idle_case_processing();
    if (Sprite_Case* chest = g_Case.Get()) {
        chest->SetSize(cCaseOpen);
        for (const char* module : cToyModules) {
            ToySprite* toy = XDownload::NewVoda(module, 0);
            if (toy == nullptr)
                throw std::runtime_error(std::string("the starter toy ") + module + " could not be made");
            toy->InitToy(true, nullptr);
            if (!chest->MoveZuraInside(*toy, chest))
                g_Oberon.MoveZuraToHere(*toy, -1);
            m_Toys.push_back(toy);
        }
    }

    m_Mother = &MakeDog(0, cMotherPoint, cMotherAge);
    m_Pup = &MakeDog(1, cPupPoint, 0);
    m_Father = &MakeDog(1, cFatherPoint, cMotherAge);
    // The pup depends on its mother: her head shot shows it at her side.
    m_Mother->GetInternals().m_DependentID = m_Pup->GetSessionID();
    m_Breeds = std::make_unique<PetDemoBreeds>();

    for (int i = 0; i < 3; ++i) {
        m_Labels.push_back(new PetDemoLabel);
        AddOverlay(*m_Labels.back(), "Label");
    }
    m_Panel = new PetDemoHeadShotPanel;
    AddOverlay(*m_Panel, "Head shot");
    UpdateLabels();

    AddPetDemoSegments(m_Script);
    m_Seed = seed;
    plat::SeedRandom(seed);
}

PetDemoScene::~PetDemoScene()
{
    m_Script.Clear();
    g_Oberon.KillOberon();
    Sprite_Case::ResetStatics();
    m_Breeds.reset();
    // The adopted tables held the parents' and the newborn's records.
    FuzloInfo::DeallocateFuzloInfoArray();
    if (m_ClockMoved)
        plat::ResetWallClockForTesting();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Screen.reset();
}

PetSprite& PetDemoScene::MakeDog(int item, const XPoint& at, int age)
{
    PetSprite* pet = &demobreed::MakePet(item);
    pet->SetDrawPoint(at);
    StepAge(*pet, age - pet->GetFuzloInfo()->GetBiorhythmValue(FuzloInfo::c_AgeBiorhythm));
    return *pet;
}

void PetDemoScene::AddOverlay(ZuraSprite& sprite, const char* name)
{
    sprite.InitZuraSprite(LoadInfo(GetNewSessionID(1000), name), 0);
    g_Oberon.AddZura(sprite);
    g_Oberon.MoveZuraToHere(sprite, -1);
}

void PetDemoScene::SetMouse(const XPoint& at, bool left, bool right)
{
    m_Mouse = at;
    m_Left = left;
    m_Right = right;
}

void PetDemoScene::ToggleCovered()
{
    g_ShlGlobals->m_coverMouseHole = !g_ShlGlobals->m_coverMouseHole;
}

void PetDemoScene::StepAge(PetSprite& pet, int by)
{
    zqvector<XBrain>& brains = pet.GetBiorhythms();
    if (brains.GetSize() <= FuzloInfo::c_AgeBiorhythm)
        return;
    // The figure keeps its feet where they were.
    const XRect before = pet.GetDrawRect();
    demobreed::SetAge(pet, brains[FuzloInfo::c_AgeBiorhythm].GetVal() + by);
    pet.SetDirty(true);
    pet.SetDrawPoint(XPoint((before.left + before.right) / 2, (before.top + before.bottom) / 2));
}

void PetDemoScene::TakeHeadShot()
{
    for (PetSprite* pet : {m_Mother, m_Pup, m_Father, m_Newborn}) {
        if (pet != nullptr)
            pet->GetFuzloInfo()->m_ThumbnailPose = pet->GetCurBallState();
    }
    m_Mother->CreateHeadShot(eColorType_Highlight);
    m_Panel->Show(m_Mother->GetFuzloInfo()->m_Thumbnail.get());
}

bool PetDemoScene::WriteHeadShot(const fs::path& file)
{
    TakeHeadShot();
    const XDib* picture = m_Mother->GetFuzloInfo()->m_Thumbnail.get();
    if (picture == nullptr || picture->GetDib() == nullptr)
        return false;
    plat::MemoryHandle dib = picture->GetDib();
    const auto* block = static_cast<const unsigned char*>(plat::LockMemory(dib));
    int32_t w = 0;
    int32_t h = 0;
    PetDemoPictureSize(block, w, h);
    const uint32_t pixels = static_cast<uint32_t>((w + 3) / 4 * 4) * static_cast<uint32_t>(h < 0 ? -h : h);
    const uint32_t offset = cPetDemoBmpHeader + cPetDemoDibHeader;
    const uint32_t size = offset + pixels;
    unsigned char header[cPetDemoBmpHeader] = {'B', 'M'};
    std::memcpy(header + 2, &size, 4);
    std::memcpy(header + 10, &offset, 4);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(block), static_cast<std::streamsize>(cPetDemoDibHeader + pixels));
    plat::UnlockMemory(dib);
    out.close();
    return static_cast<bool>(out);
}

void PetDemoScene::ReadyToBreed(PetSprite& pet)
{
    FuzloInfo* record = pet.GetFuzloInfo();
    if (record->m_Genome == nullptr)
        record->m_Genome = std::make_unique<Genome>();
    if (record->GetBiorhythmValue(FuzloInfo::c_AgeBiorhythm) < cPetDemoBreedableAge)
        record->SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, cPetDemoParentAge);
    // An adopted pet, as adoption hands it over: its record in both tables
    // under its session identifier, so that it can be saved.
    pet.GetLoadInfo().itsLoadType = eLoadType_Personality;
    if (pet.GetMyAdoptedPetIndex(true) < 0) {
        LoadInfo header = pet.GetLoadInfo();
        header.itsClassID = pet.GetSessionID();
        FuzloInfo::s_AdoptedPetLoadInfo.Append(header);
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
    }
}

bool PetDemoScene::Mate()
{
    // A mother with a dependent does not conceive: the pup is on its own now.
    m_Mother->GetInternals().m_DependentID = -1;
    ReadyToBreed(*m_Mother);
    ReadyToBreed(*m_Father);
    // The save that mating ends with needs the game started.
    const int initState = g_FuzloApp.m_InitState;
    g_FuzloApp.m_InitState = 2;
    bool conceived = false;
    try {
        conceived = PetSprite::Mate(*m_Mother, *m_Father);
    } catch (ErrorType code) {
        std::fprintf(stderr, "PetDemo: the mating failed (error %d, %s)\n", static_cast<int>(code),
            XApex::theirErrorParamString1);
        XApex::ClearError();
    }
    g_FuzloApp.m_InitState = initState;
    if (conceived)
        m_Conceived = m_Mother->GetFuzloInfo()->m_ConceptionTime;
    return conceived;
}

PetSprite* PetDemoScene::Deliver()
{
    if (m_Newborn != nullptr || !m_Mother->IsPregnant())
        return nullptr;
    plat::SetWallClockForTesting(m_Conceived + 2 * cPetDemoDay);
    m_ClockMoved = true;
    if (!m_Mother->IsOffspringDue())
        return nullptr;
    try {
        m_Newborn = m_Mother->DeliverOffspring();
    } catch (ErrorType code) {
        std::fprintf(stderr, "PetDemo: the birth failed (error %d, %s)\n", static_cast<int>(code),
            XApex::theirErrorParamString1);
        XApex::ClearError();
    }
    if (m_Newborn == nullptr)
        return nullptr;
    const XPoint mother = m_Mother->GetDrawPoint();
    m_Newborn->SetDrawPoint(XPoint(mother.x + cPetDemoNewbornOffset.x, mother.y + cPetDemoNewbornOffset.y));
    m_Labels.push_back(new PetDemoLabel);
    AddOverlay(*m_Labels.back(), "Label");
    // Outside a frame of the shell the birth is a message to its main
    // window: the shell's window procedure takes it to the birth dialog.
    plat::WindowMessage message;
    while (plat::PeekWindowMessage(message, g_ShlGlobals->m_hMainWindow, WM_USER_BIRTH, WM_USER_BIRTH,
        plat::peek::Remove)) {
        g_FuzloApp.DoWndProc(message.window, message.message, message.wParam, message.lParam);
        ++m_Births;
    }
    // The newborn at her side in her head shot.
    m_Mother->GetInternals().m_DependentID = m_Newborn->GetSessionID();
    TakeHeadShot();
    UpdateLabels();
    return m_Newborn;
}

bool PetDemoScene::WatchMouseHole()
{
    if (m_Crosses[0] == nullptr) {
        // The mother owns her marker; the second cross is the scene's.
        m_Crosses[0] = PetDemoCross::Make("Mouse hole marker");
        m_Mother->SetMouseHoleMarker(m_Crosses[0]);
        m_Crosses[1] = PetDemoCross::Make("Beside the hole");
    }
    if (!m_Mother->PutUtilityAtMouseHole() || !m_Mother->GetPointNearMouseHole(&m_NearHole))
        return false;
    m_Crosses[1]->SetDrawPoint(m_NearHole);
    return true;
}

int PetDemoScene::KnockToyOffChest()
{
    Sprite_Case* chest = g_Case.Get();
    int inside = 0;
    for (ZuraSprite* toy : m_Toys)
        inside += chest != nullptr && toy->GetInHost() == chest;
    m_Mother->KnockRandomToyOffShelf();
    int after = 0;
    for (ZuraSprite* toy : m_Toys)
        after += chest != nullptr && toy->GetInHost() == chest;
    return inside - after;
}

XPoint PetDemoScene::MarkerPoint() const
{
    return m_Crosses[0] != nullptr ? m_Crosses[0]->GetDrawPoint() : XPoint(-1, -1);
}

void PetDemoScene::SetState(PetSprite& pet, int state)
{
    if (pet.GetCurState() != state)
        pet.NewState(state);
}

void PetDemoScene::FailSafeAll()
{
    for (PetSprite* pet : {m_Mother, m_Pup, m_Father, m_Newborn}) {
        if (pet != nullptr)
            pet->FailSafe();
    }
}

void PetDemoScene::SetShowText(bool show)
{
    m_ShowText = show;
    UpdateLabels();
}

int PetDemoScene::PupLiftsInState(int state) const
{
    return m_Lifts[state == cPetDemoShyState ? 0 : 1];
}

int PetDemoScene::PickUpOdds(int state)
{
    if (state == cPetDemoShyState)
        return 10;
    if (state == cPetDemoWaryState)
        return 20;
    return 100;
}

void PetDemoScene::UpdateLabels()
{
    PetSprite* pets[4] = {m_Mother, m_Pup, m_Father, m_Newborn};
    std::string names[4] = {"mother", "pup", "father", "newborn"};
    if (m_Newborn != nullptr) {
        const int index = m_Newborn->GetMyAdoptedPetIndex(true);
        if (index >= 0)
            names[3] = std::string("newborn ") + FuzloInfo::s_AdoptedPetLoadInfo[index].itsName;
    }
    for (size_t i = 0; i < m_Labels.size() && i < 4; ++i) {
        if (pets[i] == nullptr)
            continue;
        PetSprite& pet = *pets[i];
        const int state = pet.GetCurState();
        char text[96];
        if (state == cPetDemoHeldState)
            std::snprintf(text, sizeof text, "%s: state %d, held", names[i].c_str(), state);
        else
            std::snprintf(text, sizeof text, "%s: state %d, picked up %d in 100", names[i].c_str(), state,
                PickUpOdds(state));
        const XRect r = pet.GetDrawRect();
        const XPoint top(PetDemoMiddle(r).x, r.top - 14);
        const XRect now = m_Labels[i]->GetDrawRect();
        if (PetDemoMiddle(now) != top)
            m_Labels[i]->SetDrawPoint(top);
        m_Labels[i]->SetText(text, m_ShowText);
    }
}

void PetDemoScene::Step()
{
    demoseed::SeedFrame(m_Seed, m_Frame);
    m_Script.Step(*this);
    // The dogs push the toys in their way.
    for (PetSprite* pet : {m_Mother, m_Pup, m_Father, m_Newborn}) {
        if (pet != nullptr)
            pet->BumpNearbyToys();
    }
    CShlGlobals& shl = *g_ShlGlobals;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = m_Mouse;
    shl.m_leftButtonHistory[0] = m_Left;
    shl.m_rightButtonHistory[0] = m_Right;
    if (auto* hand = static_cast<CursorSprite*>(g_CursorSprite))
        hand->SetDrawPointForSpriteOnly(m_Mouse);
    demoworld::RunFrame();
    ++shl.m_frameTick;
    UpdateLabels();
}

bool PetDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}
