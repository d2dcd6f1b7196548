// The play demo's chase: a butterfly (a toy that flies, on a starter strip
// of its own) flits over the rug in loops and a mouse of the starter
// mouse files scurries to and fro along the floor. Ava and Pip take up the
// butterfly as its passing would make them (the goal may have them reach
// for it instead), Kit the mouse: each crawls after what it chases,
// watches it, and sets off again when it comes near. The overlay tells each
// baby's state, goal and plan and its distance from what it chases.

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BabyPlayDemoScene.h"
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/GoalManager.h"
#include "Characters/MouseSprite.h"
#include "DemoSeed.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

namespace {

constexpr const char* cButterflyStrip = "\\Art\\Sprites\\Butterfly\\Butterfly.flm";
// The strip's wing beat: four frames, each shown for two.
constexpr int cFlitFrames = 4;
constexpr XPoint cChaserAvaAt(300, 520);
constexpr XPoint cChaserPipAt(720, 520);
constexpr XPoint cChaserKitAt(520, 600);
// The butterfly's loops about the rug's middle, and the mouse's run.
constexpr XPoint cLoopsAbout(512, 520);
constexpr int cLoopWidth = 300;
constexpr int cLoopHeight = 70;
constexpr int cMouseFloor = 600;
constexpr int cMouseLeft = 180;
constexpr int cMouseRight = 860;
constexpr int cMouseStep = 4;
constexpr int cChasePriority = 98;
constexpr int cFlies = 100;
constexpr int cToyType = 6;

struct ChasePart {
    ToySprite* butterfly = nullptr;
    MouseSprite* mouse = nullptr;
    BabySprite* babies[3] = {};
    int frame = 0;
    int flit = -1;
    int mouseX = cMouseLeft;
    int mouseStep = cMouseStep;

    ~ChasePart()
    {
        // The world's mouse slot is let go before the world goes.
        for (int i = 0; i < g_MouseSprite.GetSize(); ++i)
            if (g_MouseSprite[i] == mouse)
                g_MouseSprite[i] = nullptr;
    }
};

constexpr const char* cChaserNames[3] = {"Ava", "Pip", "Kit"};

ZuraSprite* Chased(const ChasePart& part, int i)
{
    return i < 2 ? static_cast<ZuraSprite*>(part.butterfly) : static_cast<ZuraSprite*>(part.mouse);
}

// The butterfly flits in loops and the mouse runs to and fro: both moved
// by the scene along fixed paths, so every run shows the same chase.
void EachFrame(ChasePart& part)
{
    const double t = ++part.frame;
    part.butterfly->SetDrawPoint(XPoint(cLoopsAbout.x + static_cast<int>(cLoopWidth * std::sin(t / 90.0)),
        cLoopsAbout.y + static_cast<int>(cLoopHeight * std::sin(t / 23.0))));
    if (Filmstrip* film = part.butterfly->GetFilmstrip(); film != nullptr && part.flit >= 0) {
        film->JumpCut(part.flit + (part.frame / 2) % cFlitFrames);
        part.butterfly->SetDirty(true);
    }
    part.butterfly->FixRects(true);
    // The mouse scurries by its own scripts; the scene keeps it on its run.
    part.mouse->RunUpdate();
    part.mouseX += part.mouseStep;
    if (part.mouseX <= cMouseLeft || part.mouseX >= cMouseRight)
        part.mouseStep = -part.mouseStep;
    part.mouse->SetDrawPoint(XPoint(part.mouseX, cMouseFloor));
    part.mouse->FixRects(true);
}

std::vector<std::string> Lines(const ChasePart& part)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) {
        BabySprite& baby = *part.babies[i];
        char line[80];
        std::snprintf(line, sizeof line, ", %s %d px away", i < 2 ? "butterfly" : "mouse",
            static_cast<int>(baby.GetDistanceToSprite1(Chased(part, i))));
        lines.push_back(BabyPlayStateLine(cChaserNames[i], baby) + line);
    }
    return lines;
}

using ChaseSegment = SeededTimedSegment<BabyPlayDemoScene>;

} // namespace

void AddBabyPlayChaseScene(BabyPlayDemoScene& scene)
{
    auto part = std::make_shared<ChasePart>();
    auto* butterfly = new ToySprite;
    butterfly->SetAdjValue(eAdjType, cToyType);
    butterfly->SetAdjValue(eAdjFlies, cFlies);
    g_Oberon.AddZura(*butterfly);
    g_Oberon.MoveZuraToHere(*butterfly, -1);
    Filmstrip* film = roomart::LoadStrip(butterfly->GetLibraryList(), cButterflyStrip);
    if (film == nullptr)
        throw std::runtime_error(std::string("the butterfly strip ") + cButterflyStrip + " is missing");
    butterfly->SetFilmstrip(film);
    part->flit = film->GetCommentIndex("Flit");
    butterfly->SetDrawRect(film->GetBounds(static_cast<int>(film->GetCurIndex())));
    butterfly->SetPhysical(false);
    part->butterfly = butterfly;

    // A mouse in the world's first slot, which makes mice of the starter
    // mouse files.
    if (g_MouseSprite.GetSize() < 1)
        g_MouseSprite.SetSize(5);
    auto* mouse = new MouseSprite;
    g_MouseSprite[0] = mouse;
    part->mouse = mouse;
    try {
        mouse->InitMouseSprite(GetNewSessionID(200));
    } catch (ErrorType code) {
        g_MouseSprite[0] = nullptr;
        part->mouse = nullptr;
        delete mouse;
        XApex::ClearError();
        throw std::runtime_error("the mouse's files did not load (error " + std::to_string(static_cast<int>(code)) +
                                 ")");
    }
    g_Oberon.MoveZuraToHere(*mouse, -1);
    // Out of its hole and running.
    mouse->NewState(eMouseState_locomote);
    EachFrame(*part);

    part->babies[0] = &scene.AddBaby("Ava", cChaserAvaAt, {});
    part->babies[1] = &scene.AddBaby("Pip", cChaserPipAt, {});
    part->babies[2] = &scene.AddBaby("Kit", cChaserKitAt, {});
    scene.SetFrameHook([part](BabyPlayDemoScene&) { EachFrame(*part); });
    scene.SetLines([part](const BabyPlayDemoScene&) { return Lines(*part); });

    scene.AddSegment(std::make_unique<ChaseSegment>("the chase", 600, [part](BabyPlayDemoScene&, int f) {
        if (f != 1)
            return;
        // As the flying and scurrying items' passing would give it.
        for (int i = 0; i < 3; ++i)
            part->babies[i]->GetGoalManager()->AddGoal(
                GoalToken(eBabyGoal_ChaseSprite, cChasePriority, Chased(*part, i), g_EmptySprite, -1, -1, -1));
    }));
}
