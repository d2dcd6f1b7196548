#include "ScriptDemoScene.h"
#include "StarterBabyCharacter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/ScreenPort.h"

namespace {

// Palette ramps: 10 + 10 * ramp + shade.
constexpr int Ramp(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}
constexpr int cFloorColour = Ramp(17, 5);
constexpr int cTextColour = Ramp(16, 9);
constexpr int cHorizonColour = Ramp(17, 8);
constexpr int cMarkColour = Ramp(16, 9);
constexpr int cPointerColour = Ramp(3, 4);

// The baby stands with its draw rectangle's top left here at the start.
constexpr int cStartLeft = 200;
constexpr int cStartTop = 120;
// The arm movement of the sitting baby, on track 1 (the sitting idle plays
// its own on track 3); a chance per step while the baby sits.
constexpr int cLayeredTrack = 1;
constexpr int cLayeredPercent = 3;

const char* FindName(const std::vector<ScriptDemoName>& names, int32_t number)
{
    for (const ScriptDemoName& n : names)
        if (n.number == number)
            return n.name;
    return nullptr;
}

int32_t FindNumber(const std::vector<ScriptDemoName>& names, const char* name)
{
    for (const ScriptDemoName& n : names)
        if (std::string(n.name) == name)
            return n.number;
    return -1;
}

int32_t FindNumber(const char* name)
{
    return FindNumber(ScriptDemoActions(), name);
}

} // namespace

const std::vector<ScriptDemoName>& ScriptDemoActions()
{
    static const std::vector<ScriptDemoName> actions = {
        {"sitIdle", 0}, {"enterWave", 1}, {"enterWatch", 2}, {"enterPeek", 3}, {"backToSit", 4},
        {"sitToFours", 5}, {"foursToSit", 6}, {"crawl", 7}, {"armReach", 8}, {"lieIdle", 9},
        {"foursIdle", 10}, {"sitToBack", 11}, {"sitRock", 12},
    };
    return actions;
}

const std::vector<ScriptDemoName>& ScriptDemoPositions()
{
    static const std::vector<ScriptDemoName> positions = {{"back", 2}, {"fours", 4}, {"sit", 9}};
    return positions;
}

int32_t ScriptDemoActionNumber(const std::string& text)
{
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && end != nullptr && *end == '\0')
        return FindName(ScriptDemoActions(), static_cast<int32_t>(number)) != nullptr ? static_cast<int32_t>(number)
                                                                                       : -1;
    return FindNumber(text.c_str());
}

std::string ScriptDemoActionName(int32_t action)
{
    const char* name = FindName(ScriptDemoActions(), action);
    return name != nullptr ? name : std::to_string(action);
}

std::string ScriptDemoPositionName(int32_t position)
{
    const char* name = FindName(ScriptDemoPositions(), position);
    return name != nullptr ? name : std::to_string(position);
}

const std::vector<int32_t>& ScriptDemoProgramme()
{
    // Sit, lie down, sit up, crawl, lie down from all fours (through
    // sitting), rock.
    static const std::vector<int32_t> programme = {FindNumber("sitIdle"), FindNumber("lieIdle"),
        FindNumber("sitIdle"), FindNumber("crawl"), FindNumber("foursIdle"), FindNumber("lieIdle"),
        FindNumber("sitRock")};
    return programme;
}

// The baby's script sprite, noting every action that starts playing (nested
// ones and those whose first frame only snaps the pose included). It
// stands in the demo's room as the starter baby, and its sprite token 1 is
// the pointer sprite.
class ScriptDemoSprite : public StarterBabyCharacter {
public:
    ScriptDemoSprite(std::vector<int32_t>& played, XSprite& pointer) : m_Played(played), m_Pointer(pointer) {}
    bool DoScriptVerb(int verb, Stack& stack) override
    {
        if (verb == VerbWord(ScriptVerb::actionStart1))
            m_Played.push_back(stack.GetStackVal(stack.GetStackPtr()));
        return ScriptSprite::DoScriptVerb(verb, stack);
    }
    XSprite* GetSpritePtrFromGenericType(EScriptSpriteToken token) const override
    {
        return token == cursor ? &m_Pointer : nullptr;
    }

private:
    std::vector<int32_t>& m_Played;
    XSprite& m_Pointer;
};

// The demo's room: a straight horizon, and footsteps noted with the step
// they fell in.
class ScriptDemoRoom : public DownloadArea {
public:
    explicit ScriptDemoRoom(const int& step) : m_Step(step) { SetAreaName("Script demo room"); }
    void RealGoToArea() override {}
    void RealExitArea() override {}
    int GetHorizonAt(const XPoint&) const override { return cScriptDemoHorizon; }
    void PlayFootstep(const XPoint& point, bool, EFoot kind, bool, bool) override
    {
        m_Footsteps.push_back({point.x, point.y, static_cast<int>(kind), m_Step});
    }

    std::vector<ScriptDemoFootstep> m_Footsteps;

private:
    const int& m_Step;
};

// The small square that follows the pointer.
class ScriptDemoPointer : public ZuraSprite {
public:
    ScriptDemoPointer() { MoveTo(cScriptDemoWidth / 2, 60); }
    void MoveTo(int32_t x, int32_t y) { SetDrawRect(XRect(x - 3, y - 3, x + 4, y + 4)); }
    void Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        port->XFillRect(spriteRect != nullptr ? *spriteRect : GetDrawRect(), cPointerColour);
    }
};

// The floor below the horizon: the horizon line and a mark at each recent
// footstep.
class ScriptDemoFloor : public ZuraSprite {
public:
    explicit ScriptDemoFloor(const std::vector<ScriptDemoFootstep>& steps) : m_Steps(steps)
    {
        SetDrawRect(XRect(0, cScriptDemoHorizon - 4, cScriptDemoWidth, cScriptDemoHeight));
    }
    // Redrawn when a mark comes or goes.
    void Update(int step)
    {
        int shown = 0;
        for (const ScriptDemoFootstep& f : m_Steps)
            shown += step - f.step < cScriptDemoMarkSteps ? 1 : 0;
        if (shown != m_Shown || m_Steps.size() != m_Seen)
            SetDirty(true);
        m_Shown = shown;
        m_Seen = m_Steps.size();
        m_Step = step;
    }
    void Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        const XRect r = spriteRect != nullptr ? *spriteRect : GetDrawRect();
        const int dy = r.top - GetDrawRect().top;
        port->XFillRect(XRect(r.left, cScriptDemoHorizon + dy, r.right, cScriptDemoHorizon + dy + 1), cHorizonColour);
        for (const ScriptDemoFootstep& f : m_Steps)
            if (m_Step - f.step < cScriptDemoMarkSteps)
                port->XFillRect(XRect(f.x - 3, f.y + dy, f.x + 3, f.y + dy + 3), cMarkColour);
    }

private:
    const std::vector<ScriptDemoFootstep>& m_Steps;
    size_t m_Seen = 0;
    int m_Shown = 0;
    int m_Step = 0;
};

// The script sprite as the stage sees it: the stage draws interactive
// objects, so this one stands in the list for the baby, takes its draw
// rectangle after every step and has it draw itself.
class ScriptDemoActor : public ZuraSprite {
public:
    explicit ScriptDemoActor(ScriptSprite& sprite) : m_Sprite(sprite) {}
    void Follow() { SetDrawRect(m_Sprite.GetDrawRect()); }
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override
    {
        m_Sprite.Draw(clip, spriteRect, port, pass);
    }

private:
    ScriptSprite& m_Sprite;
};

// The line of text at the top of the window.
class ScriptDemoLabel : public ZuraSprite {
public:
    ScriptDemoLabel() { SetDrawRect(XRect(8, 6, cScriptDemoWidth - 8, 26)); }
    void SetText(const std::string& text)
    {
        if (text == m_Text)
            return;
        m_Text = text;
        SetDirty(true);
    }
    void Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s", m_Text.c_str());
        const XRect r = spriteRect != nullptr ? *spriteRect : GetDrawRect();
        port->XDrawText(buffer, sizeof buffer, &r, cTextColour, -1, 0, 2, r.right - r.left);
    }

private:
    std::string m_Text;
};

ScriptDemoScene::ScriptDemoScene(uint32_t seed, int32_t action) : m_Action(action)
{
    plat::SeedRandom(seed);
    m_Screen = testsupport::MakeScreenPort();

    m_Stage = std::make_unique<XStage>();
    g_Stage = m_Stage.get();
    m_Stage->InitStage(true, true);
    m_Stage->SetColor(cFloorColour);
    m_Stage->SetSolid(true);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);

    // The description is read once and bound to the sprite's own figure.
    const FigureViewerSource baby = FigureViewerBaby();
    m_Description = std::make_unique<FigureViewerFigure>(baby);
    m_Pointer = std::make_unique<ScriptDemoPointer>();
    m_Sprite = std::make_unique<ScriptDemoSprite>(m_Played, *m_Pointer);
    m_Sprite->InitScriptSprite(baby.folder.c_str(), m_Description->Description(), baby.tag.c_str(),
        static_cast<int32_t>(sizeof(ScriptDemoSprite)), eInitModeFull);
    m_Sprite->LoadScripts("\\FzlFiles\\Baby\\baby.scp", "\\FzlFiles\\Baby\\cu\\cu.scp", nullptr, 0);
    // The figure's size as its owner sets it: the description's position
    // and ball scales.
    const Linez& linez = m_Description->Description();
    m_Sprite->GetNextBallState().m_Scale = linez.m_DefaultScales[0];
    m_Sprite->GetNextBallState().m_BallScale = linez.m_DefaultScales[1];
    m_Sprite->SetDrawRect(XRect(cStartLeft, cStartTop, cStartLeft, cStartTop));

    // The room, the world's current area; the world owns it.
    m_Room = new ScriptDemoRoom(m_StepCount);
    g_Oberon.AddArea(*m_Room);
    g_Oberon.SetHere(*m_Room);
    g_Oberon.RunTransitions();

    m_Actor = std::make_unique<ScriptDemoActor>(*m_Sprite);
    m_Label = std::make_unique<ScriptDemoLabel>();
    m_Floor = std::make_unique<ScriptDemoFloor>(m_Room->m_Footsteps);
    m_List.Append(m_Floor.get());
    m_List.Append(m_Actor.get());
    m_List.Append(m_Pointer.get());
    m_List.Append(m_Label.get());
}

ScriptDemoScene::~ScriptDemoScene()
{
    m_List.RemoveAll();
    m_Label.reset();
    m_Actor.reset();
    m_Sprite.reset();
    m_Floor.reset();
    m_Pointer.reset();
    g_Oberon.KillOberon();
    m_Description.reset();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    // The screen port goes last: it owns the drawing contexts and tables.
    m_Screen.reset();
}

void ScriptDemoScene::QueueNext()
{
    const std::vector<int32_t>& programme = ScriptDemoProgramme();
    int32_t action = m_Action;
    if (action < 0) {
        action = programme[m_Next];
        m_Next = (m_Next + 1) % programme.size();
    }
    m_Sprite->PushStoredAction(action, -1, false);
}

void ScriptDemoScene::Step()
{
    ScriptSprite& s = *m_Sprite;
    const ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    if (m_LastResult & 1)
        QueueNext();
    static const int32_t sitting = FindNumber(ScriptDemoPositions(), "sit");
    if (s.GetCurNeutralPos() == sitting && b.m_TrackBaseFrame[cLayeredTrack] == -1 && rand2(0, 99) < cLayeredPercent) {
        s.PushLayeredAction(FindNumber("armReach"), -1, 1, cLayeredTrack, -1);
        m_LayeredStarts.push_back(m_StepCount);
    }

    m_LastResult = s.PopScript();
    ++m_StepCount;
    if (s.GetNextBallState().m_LayerFrameB[cLayeredTrack] >= 0)
        ++m_LayeredFrames;

    // Crawling leads out of the window, or up to the back of the floor: the
    // baby comes back in at the opposite edge, or at the bottom.
    const XRect r = s.GetDrawRect();
    int highestPaw = cScriptDemoHeight;
    for (UBall paw = 6; paw <= 9; ++paw)
        highestPaw = std::min(highestPaw, s.GetBallPoint(s.MapFromUBall(paw)).y);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // (Clipping keeps an edge on the window's border at worst.)
    XPoint by(0, 0);
    if (r.right <= 0)
        by.x = cScriptDemoWidth + w;
    else if (r.left >= cScriptDemoWidth)
        by.x = -(cScriptDemoWidth + w);
    if (r.bottom <= 0)
        by.y = cScriptDemoHeight + h;
    else if (r.top >= cScriptDemoHeight)
        by.y = -(cScriptDemoHeight + h);
    else if (s.GetCurAction() == FindNumber("crawl") && highestPaw <= cScriptDemoHorizon + 1)
        by.y = cScriptDemoHeight - r.bottom;
    if (by.x != 0 || by.y != 0)
        s.SetDrawRect(XRect(r).Offset(by));
    m_Actor->Follow();
    m_Floor->Update(m_StepCount);
    m_Label->SetText(StatusLine());
}

void ScriptDemoScene::SetPointer(int32_t x, int32_t y)
{
    m_Pointer->MoveTo(x, y);
}

ZuraSprite& ScriptDemoScene::Pointer()
{
    return *m_Pointer;
}

const std::vector<ScriptDemoFootstep>& ScriptDemoScene::Footsteps() const
{
    return m_Room->m_Footsteps;
}

bool ScriptDemoScene::ShowFrame()
{
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    m_Stage->DrawSprites(m_List);
    XDrawPort::CloseScreenDrawPort();
    return true;
}

std::string ScriptDemoScene::StatusLine() const
{
    const int32_t action = m_Sprite->GetCurAction();
    return "action " + ScriptDemoActionName(action) + " (" + std::to_string(action) + ") - position " +
        ScriptDemoPositionName(m_Sprite->GetCurNeutralPos());
}
