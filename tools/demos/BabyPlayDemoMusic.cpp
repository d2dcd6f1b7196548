// The play demo's instruments: a drum and a floor piano from their modules
// in the playroom, and a second drum the player beats. Ava walks behind the
// drum, docks at it and plays; Pip comes to join her, playing along or
// listening; then Pip walks behind the piano and plays it from behind; last
// both are at music stage 7 and jam, Ava's drum and Pip's piano striking on
// the beats the leader composes, and the pointer beats the player's drum
// until the jam takes the player in as a partner. The overlay tells each
// baby's state, its strikes, the jam's members and the schedule.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BabyPlayDemoScene.h"
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/GoalManager.h"
#include "DemoSeed.h"
#include "Foundation/CShlGlobals.h"
#include "Items/Sprite_Drum.h"
#include "Items/Sprite_Piano.h"
#include "Objects/CursorSprite.h"
#include "World/Oberon.h"

namespace {

constexpr const char* cDrumModule = "\\Resource\\Voda\\Drum.toy";
constexpr const char* cPianoModule = "\\Resource\\Voda\\Floor Piano.toy";
// Well below the room's horizon and inside the window's sides, so the walk
// behind each instrument and the approach from above fit in the room.
constexpr XPoint cDrumAt(660, 640);
constexpr XPoint cPianoAt(300, 650);
constexpr XPoint cPlayerDrumAt(900, 700);
constexpr XPoint cAvaFrom(560, 470);
constexpr XPoint cPipFrom(420, 470);
constexpr int cPlayMusicPriority = 75;
// How far behind the piano Pip is set down, and an axis left alone.
constexpr int cBehindPiano = 120;
constexpr int cKeepAxis = 1000;
// Frames between the pointer's beats on its drum in the jam.
constexpr int cPlayerBeatEvery = 12;

struct MusicPart {
    Sprite_Drum* drum = nullptr;
    Sprite_Piano* piano = nullptr;
    Sprite_Drum* playerDrum = nullptr;
    BabySprite* ava = nullptr;
    BabySprite* pip = nullptr;
    bool jam = false;
    int avaBeats = 0;
    int playerBeats = 0;
    std::vector<int> pipKeys;
    bool keyWasDown = false;
};

void Play(BabySprite& baby, ZuraSprite* instrument)
{
    baby.GetGoalManager()->AddGoal(
        GoalToken(eBabyGoal_PlayMusic, cPlayMusicPriority, instrument, g_EmptySprite, -1, -1, -1));
}

// In the jam a baby that stopped takes up its instrument again where it is,
// as a baby set down at it does.
void KeepPlaying(BabySprite& baby, ZuraSprite* instrument)
{
    const GoalToken* active = baby.GetGoalManager()->GetActiveGoalToken();
    if (baby.GetCurState() == eBabyState_PlayMusic || (active != nullptr && active->m_Index == eBabyGoal_PlayMusic))
        return;
    baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    baby.NewState(eBabyState_None);
    baby.m_dropTarget = instrument;
    Play(baby, instrument);
}

void Stop(BabySprite& baby)
{
    baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    baby.NewState(eBabyState_None);
}

const char* Doing(const MusicPart& part, BabySprite& baby)
{
    switch (baby.GetCurState()) {
    case eBabyState_DockToDrum:
        return "docks at the drum";
    case eBabyState_PlayMusic: {
        const ZuraSprite* at = baby.m_targetSprite.Get();
        return at == part.drum ? "plays the drum" : at == part.piano ? "plays the piano" : "plays along";
    }
    case eBabyState_Metascript:
        return "watches and listens";
    case eBabyState_Locomote:
    case eBabyState_PerformLocomote:
        return "walks";
    default:
        return "";
    }
}

std::string BabyLine(const MusicPart& part, const char* name, BabySprite& baby)
{
    char line[200];
    std::snprintf(line, sizeof line, "%s: state %d %s, music stage %d, jam role %d", name,
        static_cast<int>(baby.GetCurState()), Doing(part, baby),
        static_cast<int>(baby.GetDevelopmentStageForSkill(eDevelopment_Music)), baby.m_jamRole);
    return line;
}

// The jam: its leader's piece type and members, then every member's beats
// still to come, in frames from now.
std::vector<std::string> JamLines(const MusicPart& part)
{
    BabySprite* leader = part.ava->m_jamRole == 1 ? part.ava : part.pip->m_jamRole == 1 ? part.pip : nullptr;
    if (leader == nullptr)
        return {"jam: none"};
    std::string members = leader == part.ava ? "Ava" : "Pip";
    for (const XTSmartPtr<ZuraSprite*>& partner : leader->m_jamPartners)
        members += partner.Get() == part.ava   ? ", Ava"
                   : partner.Get() == part.pip ? ", Pip"
                   : partner.Get() == g_CursorSprite ? ", the player"
                                                     : ", ?";
    std::vector<std::string> lines{"jam: type " + std::to_string(leader->m_musicJam) + ", members " + members};
    const int now = g_ShlGlobals->m_frameTick;
    for (BabySprite* baby : {part.ava, part.pip}) {
        std::string line = std::string(baby == part.ava ? "Ava" : "Pip") + "'s beats:";
        for (int b = baby->m_jamNextBeat; b >= 0 && b < BabySprite::cJamBeats && baby->m_jamBeatTimes[b] != -1; ++b)
            line += " +" + std::to_string(baby->m_jamBeatTimes[b] - now);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Lines(const MusicPart& part)
{
    std::vector<std::string> lines{BabyLine(part, "Ava", *part.ava) + ", drum beats " + std::to_string(part.avaBeats),
        BabyLine(part, "Pip", *part.pip) + ", piano keys"};
    for (int key : part.pipKeys)
        lines.back() += " " + std::to_string(key);
    lines.push_back("player's drum beats " + std::to_string(part.playerBeats));
    for (std::string& line : JamLines(part))
        lines.push_back(std::move(line));
    return lines;
}

// Each frame: the beats and keys struck in it, the pointer's beats on the
// player's drum (the world's click pass), and in the jam a baby that
// stopped is sent back to its instrument.
void EachFrame(BabyPlayDemoScene&, MusicPart& part)
{
    for (const PushedEvent& e : PushedEventLog()) {
        if (e.event != 13 && e.event != 17)
            continue;
        if (e.object == part.drum && e.other == part.ava)
            ++part.avaBeats;
        else if (e.object == part.playerDrum && e.other == g_CursorSprite)
            ++part.playerBeats;
    }
    // Each key Pip strikes goes down.
    const bool down = part.piano->GetKeyDown();
    if (down && !part.keyWasDown)
        part.pipKeys.push_back(part.piano->GetCurrentKey());
    part.keyWasDown = down;
    PushedEventLog().clear();
    for (Sprite_Drum* drum : {part.drum, part.playerDrum}) {
        drum->FixRects(true);
        drum->RunUpdate();
    }
    part.piano->RunUpdate();
    // The world's click pass starts with no object claiming the pointer.
    ZuraSprite::SetUserStop(nullptr);
    part.playerDrum->RunClicks();
    if (!part.jam)
        return;
    KeepPlaying(*part.ava, part.drum);
    KeepPlaying(*part.pip, part.piano);
}

using MusicSegment = SeededTimedSegment<BabyPlayDemoScene>;

} // namespace

void AddBabyPlayMusicScene(BabyPlayDemoScene& scene)
{
    auto part = std::make_shared<MusicPart>();
    part->drum = dynamic_cast<Sprite_Drum*>(scene.SetOut(cDrumModule, cDrumAt));
    part->piano = dynamic_cast<Sprite_Piano*>(scene.SetOut(cPianoModule, cPianoAt));
    part->playerDrum = dynamic_cast<Sprite_Drum*>(scene.SetOut(cDrumModule, cPlayerDrumAt));
    if (part->drum == nullptr || part->piano == nullptr || part->playerDrum == nullptr)
        throw std::runtime_error("the drum or piano module made something else");
    part->ava = &scene.AddBaby("Ava", cAvaFrom, {-1, 2, -1});
    part->pip = &scene.AddBaby("Pip", cPipFrom, {-1, 3, -1});
    PushedEventLog().clear();
    scene.SetFrameHook([part](BabyPlayDemoScene& s) { EachFrame(s, *part); });
    scene.SetLines([part](const BabyPlayDemoScene&) { return Lines(*part); });

    scene.AddSegment(std::make_unique<MusicSegment>("the drum", 220, [part](BabyPlayDemoScene&, int f) {
        if (f == 1)
            Play(*part->ava, part->drum);
    }));
    scene.AddSegment(std::make_unique<MusicSegment>("a second baby joins", 150, [part](BabyPlayDemoScene&, int f) {
        if (f == 1)
            Play(*part->pip, part->drum);
    }));
    scene.AddSegment(std::make_unique<MusicSegment>("the piano", 220, [part](BabyPlayDemoScene&, int f) {
        if (f == 1) {
            // Set down a little behind the piano, facing the room, so it
            // comes at the piano straight on from behind.
            BabySprite& pip = *part->pip;
            Stop(pip);
            const XPoint piano = pip.GetSpriteLocation1(part->piano);
            const XPoint at = pip.GetSpriteLocation1(&pip);
            const XPoint draw = pip.GetDrawPoint();
            pip.SetDrawPoint(XPoint(draw.x + piano.x - at.x, draw.y + piano.y - cBehindPiano - at.y));
            pip.m_previousDrawPoint = pip.GetDrawPoint();
            pip.SetXYZRotation(cKeepAxis, 0, cKeepAxis, true);
            Play(pip, part->piano);
        }
    }));
    scene.AddSegment(std::make_unique<MusicSegment>("a jam", 300, [part](BabyPlayDemoScene& s, int f) {
        if (f == 1) {
            for (BabySprite* baby : {part->ava, part->pip})
                BabyPlayDemoScene::SetStages(*baby, {-1, 7, -1});
            part->jam = true;
        }
        // The pointer beats the player's drum now and then.
        const XRect head = part->playerDrum->GetBeatRect();
        s.Pointer(XPoint((head.left + head.right) / 2, (head.top + head.bottom) / 2),
            f > 60 && f % cPlayerBeatEvery == 0);
    }));
}
