// The block in motion and on screen: knocks by moving sprites, falling out
// of a structure, tumbling to a rest pose, the physics hooks, re-posing on
// a grab, and the depth-ordered drawing of a whole structure.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Block_X1.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Moves, poses and draws blocks. Each update stops slow tumbles, takes a block marked as falling
// out of its structure and lets fast sprites in the room knock this one. The fall level set here
// or by CheckStability is the state that links the steps: GetLowestHorizonAt offers it to the
// physics as the floor and clears it once the block lies still there. FixBounce scatters a
// bouncing block and starts its roll, and the pose methods bring a handled block to a rest pose. A
// host draws its members itself.
constexpr double cScatterAngleMin = 0.0;
constexpr double cScatterAngleMax = std::numbers::pi;
// Below this speed a tumble on the floor stops on its next rest pose.
constexpr double cTumbleStopSpeed = 7.5;
// Slower sprites never knock.
constexpr double cKnockMinSpeed = 1.0;

constexpr const char* cRestPoses[] = {"ShortRollB29", "ShortRollF29", "ShortRollL29", "ShortRollR29"};
// A rest pose lies this many frames before its group's end...
constexpr int cRestFromEnd[] = {0, 3, 6, 9, 12, 14, 16, 18};
// ...and the picked poses this many after its start.
constexpr int cPickFromStart[] = {1, 4, 7, 10};

// The heading in (-pi, pi].
double Normalised(double angle)
{
    // fmod keeps the sign and stays within one full turn, so a single correction is enough: 3 pi /
    // 2 becomes -pi / 2, and -pi becomes pi.
    double a = std::fmod(angle, 2.0 * std::numbers::pi);
    if (a > std::numbers::pi)
        a -= 2.0 * std::numbers::pi;
    else if (a <= -std::numbers::pi)
        a += 2.0 * std::numbers::pi;
    return a;
}

// Sets the drawing-structure flag for one host's pass.
class DrawingStructure {
public:
    // The former value is restored at the end, so a pass started inside another does not clear the
    // outer one's flag.
    DrawingStructure() : m_Was(g_ShlGlobals->m_DrawingStructure) { g_ShlGlobals->m_DrawingStructure = true; }
    ~DrawingStructure() { g_ShlGlobals->m_DrawingStructure = m_Was; }
    DrawingStructure(const DrawingStructure&) = delete;
    DrawingStructure& operator=(const DrawingStructure&) = delete;

private:
    bool m_Was;
};

} // namespace

// ---- update ----

void Sprite_Block_X1::RunUpdate()
{
    ToySprite::RunUpdate();

    Filmstrip* strip = GetFilmstrip();
    if (strip != nullptr && !strip->GetDone() && GetPhysicsMode() == ePhysicsMode_Floor
        && GetSpeed() < cTumbleStopSpeed && IsNeutralFrame()) {
        // Jumping to the frame already shown keeps the rest pose on screen while the speed goes to
        // 0.
        strip->JumpCut(strip->GetCurIndex());
        SetSpeed(0.0);
    }

    // CheckStability only marks blocks; the marked block leaves its structure here, on its own
    // update.
    if (m_FallLevel != -1 && IsStructure()) {
        g_Oberon.MoveZuraToHere(*this, -1);
        // A falling host still holds its members, so they are handed to a new host and tested at
        // the level it stood on.
        if (GetHostSize(0) >= 1)
            ReHost(true);
    }

    if (!IsStructure() || !g_Oberon.HasHere())
        return;

    const XRect r = GetBlockPhysicsRect();
    const bool onFloor = r.bottom == GetFloorHeight();
    Area& here = g_Oberon.GetHere();
    zqvector<XTSmartPtr<ZuraSprite*>> room;
    // Knocks move blocks in and out of the room, so the loop walks a copy and checks that each
    // entry still lies there.
    const zqvector<ZuraSprite*>& contents = here.GetHostContents();
    for (int i = 0; i < contents.GetSize(); ++i)
        room.Append(XTSmartPtr<ZuraSprite*>(contents[i]));
    // Keeps this block's check of its own life: a knock moves it.
    XTSmartPtr<ZuraSprite*> self(this);
    for (int i = 0; i < room.GetSize(); ++i) {
        ZuraSprite* s = room[i].Get();
        if (self.Get() == nullptr)
            return;
        if (s == nullptr || s == this || s->GetInHost() != &here)
            continue;
        if (s->GetSpeed() < cKnockMinSpeed || s->GetGrabbing() != nullptr
            || s->GetPhysicsMode() == ePhysicsMode_Levitate || !Overlaps(s->GetDrawRect(), r))
            continue;
        // Sprites in floor mode knock only blocks at floor level, and sprites in other modes only
        // blocks higher up.
        if ((s->GetPhysicsMode() == ePhysicsMode_Floor) != onFloor)
            continue;
        const int k = RandomBelow(25) + 50;
        // The block takes over 50 to 74 percent of the sprite's speed, in the sprite's direction:
        // 20 with k = 60 gives 12.
        const double v = s->GetSpeed() * k * 0.01;
        const double a = s->GetAngle();
        AddVelocity(v, a);
        if (!onFloor) {
            // The level must be read while the block still has its holder; once it lies loose in
            // the room, GetFloorHeight would give its own bottom and it would not fall.
            m_FallLevel = GetFloorHeight();
            m_Knocked = true;
        }
        // The moves below run stability checks on the blocks left behind, which read these values
        // and pass part of the knock on. The scope must therefore outlive both moves.
        KnockScope knock(v, a);
        if (GetHostSize(0) >= 1)
            ReHost(true);
        g_Oberon.MoveZuraToHere(*this, -1);
    }
}

// ---- physics hooks ----

int Sprite_Block_X1::GetLowestHorizonAt(int left, int right)
{
    int h = ZuraSprite::GetLowestHorizonAt(left, right);
    if (m_FallLevel != -1) {
        // The fall is over when the block has reached the level, is in floor mode and has no
        // speed. Until then the larger, lower value wins, so the block can drop past a higher
        // horizon to the level its structure stood on.
        if (m_FallLevel <= GetBlockPhysicsRect().bottom && GetPhysicsMode() == ePhysicsMode_Floor
            && GetSpeed() == 0.0)
            m_FallLevel = -1;
        h = std::max(h, m_FallLevel);
    }
    return h;
}

void Sprite_Block_X1::FixBounce()
{
    // The factor runs from 0.75 to 1.24, which gives speeds from 11.25 to 18.6.
    const double speed = (RandomBelow(50) + 75) * 0.01 * 15.0;
    // pi * 1000 is cut to 3141 steps, so headings run from 0 to 3.140 in thousandths.
    const int steps = static_cast<int>((cScatterAngleMax - cScatterAngleMin) * 1000.0);
    const double heading = cScatterAngleMin + ((plat::NextRandom() >> 2) % steps) / 1000.0;
    AddVelocity(speed, heading);
    PlayFoleySound(cFoleyFall, -1);
    // Every heading outside the right-hand quarter tumbles to the left.
    const double angle = Normalised(GetAngle());
    // The angle is read after AddVelocity, so the roll follows the combined motion and not the
    // random heading alone. The quarter includes -pi / 4 but not pi / 4.
    const bool right = angle >= -std::numbers::pi / 4 && angle < std::numbers::pi / 4;
    const std::string group = std::string("ShortRoll") + (right ? "R" : "L") + "29";
    if (Filmstrip* strip = GetFilmstrip()) {
        // The strip is reset before the roll is pushed; if the strip lacks the group, nothing is
        // pushed.
        strip->Reset(false);
        const short index = strip->GetCommentIndex(group.c_str());
        if (index >= 0)
            strip->PushGroup(index, false);
    }
}

// ---- poses ----

bool Sprite_Block_X1::IsNeutralFrame() const
{
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return false;
    char name[256] = {};
    strip->GetCurrentGroup(name);
    // Exact names, case included: the look-up below ignores case.
    const bool rest = std::any_of(std::begin(cRestPoses), std::end(cRestPoses),
        [&](const char* pose) { return std::strcmp(pose, name) == 0; });
    if (!rest)
        return false;
    const int first = strip->GetCommentIndex(name);
    if (first < 0)
        return false;
    // Rest poses are counted back from the last frame. A group starting at 100 with 20 frames ends
    // at 119: frame 113 is 6 away and counts as rest, frame 114 is 5 away and does not.
    const int last = first + strip->GetCommentCount(first) - 1;
    const int distance = last - strip->GetCurIndex();
    return std::find(std::begin(cRestFromEnd), std::end(cRestFromEnd), distance) != std::end(cRestFromEnd);
}

int Sprite_Block_X1::PickNeutralFrame()
{
    Filmstrip* strip = GetFilmstrip();
    // Both random numbers are drawn before the strip is tested, so the generator advances by the
    // same amount on every path.
    const char* name = cRestPoses[RandomBelow(4)];
    const int offset = cPickFromStart[RandomBelow(4)];
    if (strip == nullptr)
        return -1;
    const int first = strip->GetCommentIndex(name);
    // A missing or short group keeps the pose shown.
    if (first < 0 || offset >= strip->GetCommentCount(first))
        return strip->GetCurIndex();
    const int frame = first + offset;
    strip->JumpCut(frame);
    strip->PushFrame(frame);
    // IsNeutralFrame looks at the group name as well as the frame, so the name has to be set along
    // with the pose.
    strip->SetCurrentGroup(name);
    return frame;
}

void Sprite_Block_X1::RunClicksGrabbed(const char* group)
{
    ZuraSprite::RunClicksGrabbed(group);
    if (m_PlayFrameGroups && GetFilmstrip() != nullptr && GetAdjValue(eAdj3D) == -1) {
        // A block already in a rest pose keeps it; otherwise repeated clicks would change the pose
        // each time.
        if (!IsNeutralFrame())
            PickNeutralFrame();
        UpdateFilmstripAndRect();
    }
    if (GetBEvent().GetSize() >= 1)
        SetBannerToDisplayNow(0);
}

void Sprite_Block_X1::RemInHostExtraCode(Host& host, const char* group, const char* second)
{
    ZuraSprite::RemInHostExtraCode(host, group, second);
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !m_PlayFrameGroups || GetAdjValue(eAdjPart) != -1 || GetAdjValue(eAdj3D) != -1)
        return;
    ZuraSprite* holder = GetGrabbing();
    // Under the cursor the pose is always considered; with another holder only while GetShifting
    // gives a sprite.
    if (holder == nullptr || (holder != g_CursorSprite && GetShifting() == nullptr))
        return;
    if (!IsNeutralFrame()) {
        // Without a named group a random rest pose is taken. A named group the strip lacks leaves
        // the pose unchanged.
        if (group == nullptr) {
            PickNeutralFrame();
        } else {
            const short index = strip->GetCommentIndex(group);
            if (index >= 0)
                strip->PushGroup(index, false);
        }
    }
    if (holder == g_CursorSprite)
        RunUpdateGrabbed();
}

// ---- rectangles ----

void Sprite_Block_X1::FixRects(bool force)
{
    // Moving blocks to the room below takes them out of the contents, so the loops use this copy.
    // Blocks moved out are still in it and get their rectangles updated too.
    zqvector<XTSmartPtr<ZuraSprite*>> held;
    const zqvector<ZuraSprite*>& contents = GetHostContents();
    for (int i = 0; i < contents.GetSize(); ++i)
        held.Append(XTSmartPtr<ZuraSprite*>(contents[i]));

    if (GetMoved() && GetDrawRectLog().GetSize() > 0) {
        const XRect logged = GetDrawRectLog(0);
        const XPoint centre((logged.left + logged.right) / 2, (logged.top + logged.bottom) / 2);
        // The draw point is compared with the centre of the logged rectangle, so a changed frame
        // size around the same centre does not break the structure up.
        if (!(GetDrawPoint() == centre)) {
            // A moved host lets its structure fall apart where it stands.
            for (int i = 0; i < held.GetSize(); ++i) {
                if (ZuraSprite* s = held[i].Get()) {
                    StructureCheckPause pause;
                    g_Oberon.MoveZuraToHere(*s, -1);
                }
            }
        }
    }
    if (GetMoved() || force) {
        // The block's own move forces the update of what it holds, even if the caller did not ask
        // for it.
        force = true;
        SetMoved(false);
    }
    for (int i = 0; i < held.GetSize(); ++i) {
        ZuraSprite* s = held[i].Get();
        if (s == nullptr)
            continue;
        if (s->GetIsVoda())
            SetRects(*s, force);
        SetDirty(s->GetDrawRect(), false);
    }
    SetGrabRect(GetInHostArea() != nullptr ? GetDrawRect() : XRect());
}

XRect Sprite_Block_X1::GetLevitateRect() const
{
    // A lone block gets 10 pixels below. With contents the rectangle first grows to cover them,
    // then gets 10 more below and 20 above, so a bottom of 200 ends at 220 if nothing held reaches
    // lower.
    XRect r = GetDrawRect();
    r.bottom += 10;
    if (GetHostSize(0) >= 1) {
        const zqvector<ZuraSprite*>& contents = GetHostContents();
        for (int i = 0; i < contents.GetSize(); ++i)
            if (contents[i] != nullptr)
                r.Union(contents[i]->GetDrawRect());
        r.bottom += 10;
        r.top -= 20;
    }
    const_cast<Sprite_Block_X1*>(this)->m_LevitateRect = r;
    return r;
}

// ---- drawing ----

void Sprite_Block_X1::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (GetHostSize(0) == 0) {
        // A member is drawn in its host's pass only.
        if (IsStructure() && !g_ShlGlobals->m_DrawingStructure)
            return;
        ZuraSprite::Draw(clip, spriteRect, port, pass);
        return;
    }
    zqvector<Sprite_Block_X1*> list;
    StructureList(list);
    struct Element {
        Sprite_Block_X1* block;
        XRect rect;
    };
    std::vector<Element> queue;
    for (int i = 0; i < list.GetSize(); ++i)
        queue.push_back({list[i], list[i]->GetBlockPhysicsRect()});
    if (queue.size() > 1)
        std::stable_sort(queue.begin(), queue.end(), [](const Element& a, const Element& b) {
            // The order is ascending and the loop below runs backwards. Blocks at (top 100, left
            // 30), (141, 10) and (141, 60) are drawn as (141, 60), (141, 10), (100, 30).
            return a.rect.top < b.rect.top || (a.rect.top == b.rect.top && a.rect.left < b.rect.left);
        });
    DrawingStructure drawing;
    // From the back: the lowest block on screen first, on equal tops the
    // rightmost first.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        // The host takes its own place in the depth order and calls the base Draw directly; its
        // own Draw would start the whole pass again.
        if (it->block == this)
            ZuraSprite::Draw(clip, spriteRect, port, pass);
        else
            it->block->DrawStacked(port, static_cast<EStackDraw>(0));
    }
}
