// The play demo's standing and walking: Ava, not yet able to stand by
// herself (locomotion stage 5), tries alone and falls or sits down; tries
// again with the pointer holding her hand (pressed on her, then kept where
// the game pins it, at her hand), slowed to 0.3 while it helps and back at
// 1.0 when it lets go; then Pip (stage 7) tries to walk with the same help.
// The overlay tells each baby's state, its stage, the help and the pointer's
// speed scale, and how each attempt ended.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BabyPlayDemoScene.h"
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/Standing.h"
#include "Characters/MMouseDriver.h"
#include "DemoSeed.h"
#include "Foundation/CShlGlobals.h"

namespace {

constexpr XPoint cAvaAt(380, 560);
constexpr XPoint cPipAt(640, 560);
constexpr XPoint cPointerAway(520, 120);

struct StandingPart {
    BabySprite* ava = nullptr;
    BabySprite* pip = nullptr;
    // One line per attempt that ended: who, what, helped or not, the last
    // action and whether the baby stood upright at some point.
    std::vector<std::string> ended;
    int was[2] = {eBabyState_None, eBabyState_None};
    bool helpedDuring[2] = {false, false};
    bool upright[2] = {false, false};
};

bool Attempting(int state)
{
    return state == eBabyState_TryToStand || state == eBabyState_TryToWalk;
}

void EachFrame(StandingPart& part)
{
    for (int i = 0; i < 2; ++i) {
        BabySprite& baby = *(i == 0 ? part.ava : part.pip);
        const int now = baby.GetCurState();
        if (Attempting(now)) {
            part.helpedDuring[i] = part.helpedDuring[i] || baby.m_helpedToStand;
            part.upright[i] =
                part.upright[i] || baby.GetCurNeutralPos() == BabyStateTryToStand::cUprightPosition;
        }
        if (Attempting(part.was[i]) && now != part.was[i]) {
            char line[160];
            std::snprintf(line, sizeof line, "%s's %s ended %s: last action %d, %s", i == 0 ? "Ava" : "Pip",
                part.was[i] == eBabyState_TryToStand ? "stand" : "walk",
                part.helpedDuring[i] ? "helped" : "alone", BabyFields(baby).m_currentScript,
                part.upright[i] ? "stood upright" : "never upright");
            part.ended.emplace_back(line);
            part.helpedDuring[i] = false;
            part.upright[i] = false;
        }
        part.was[i] = now;
    }
}

std::vector<std::string> Lines(const StandingPart& part)
{
    std::vector<std::string> lines;
    const MMouseDriver* driver = g_ShlGlobals->m_mouseDriver;
    for (BabySprite* baby : {part.ava, part.pip}) {
        char line[160];
        std::snprintf(line, sizeof line, "%s: state %d, locomotion stage %d, %s, pointer scale %.2f",
            baby == part.ava ? "Ava" : "Pip", static_cast<int>(baby->GetCurState()),
            static_cast<int>(baby->GetDevelopmentStageForSkill(eDevelopment_Moving)),
            baby->m_helpedToStand ? "helped" : "not helped",
            driver != nullptr ? static_cast<double>(driver->GetScale()) : 1.0);
        lines.emplace_back(line);
    }
    lines.insert(lines.end(), part.ended.begin(), part.ended.end());
    return lines;
}

// The pointer presses on the baby, then stays down where the game pins it.
void Help(BabyPlayDemoScene& scene, BabySprite& baby, int f)
{
    if (!baby.m_helpedToStand) {
        const XRect body = baby.GetDrawRect();
        scene.Pointer(XPoint((body.left + body.right) / 2, (body.top + body.bottom) / 2), f > 1);
    } else {
        // Where the game pins the pointer (the window system's pointer is
        // moved there, but the scripted pointer is the scene's own).
        scene.Pointer(baby.GetHelpedHandPoint(), true);
    }
}

// The attempt starts again whenever the last one ended.
void Attempt(BabySprite& baby, bool walk)
{
    if (Attempting(baby.GetCurState()))
        return;
    if (walk)
        baby.TryToWalk0();
    else
        baby.TryToStand0();
}

using StandingSegment = SeededTimedSegment<BabyPlayDemoScene>;

} // namespace

void AddBabyPlayStandingScene(BabyPlayDemoScene& scene)
{
    auto part = std::make_shared<StandingPart>();
    part->ava = &scene.AddBaby("Ava", cAvaAt, {-1, -1, 5});
    part->pip = &scene.AddBaby("Pip", cPipAt, {-1, -1, 7});
    scene.SetFrameHook([part](BabyPlayDemoScene&) { EachFrame(*part); });
    scene.SetLines([part](const BabyPlayDemoScene&) { return Lines(*part); });

    scene.AddSegment(std::make_unique<StandingSegment>("stands alone", 90, [part](BabyPlayDemoScene& s, int f) {
        s.Pointer(cPointerAway, false);
        if (f == 1)
            Attempt(*part->ava, false);
    }));
    scene.AddSegment(std::make_unique<StandingSegment>("helped to stand", 150, [part](BabyPlayDemoScene& s, int f) {
        Attempt(*part->ava, false);
        Help(s, *part->ava, f);
    }));
    scene.AddSegment(std::make_unique<StandingSegment>("let go", 40, [](BabyPlayDemoScene& s, int) {
        s.Pointer(cPointerAway, false);
    }));
    scene.AddSegment(std::make_unique<StandingSegment>("helped to walk", 150, [part](BabyPlayDemoScene& s, int f) {
        Attempt(*part->pip, true);
        Help(s, *part->pip, f);
    }));
    scene.AddSegment(std::make_unique<StandingSegment>("walks on alone", 40, [](BabyPlayDemoScene& s, int) {
        s.Pointer(cPointerAway, false);
    }));
}
