// Structures: the host hooks that join and check them, the hand-over to
// the lowest block, the stability check that sets unheld blocks falling,
// and the two queries block play reads.

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Block_X1.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Keeps structures joined and sets blocks that have lost their hold falling. Each change of a
// host's contents runs CheckJoinStructures and then CheckStability, which marks unheld blocks with
// a fall level; RunUpdate later takes the marked blocks out into the room. ReHost rebuilds a
// structure around a new host when the old one leaves or falls. The process-wide check counter
// ties these together: code that moves several blocks holds a StructureCheckPause, so that the
// hooks do not judge a half-built structure.
constexpr char cKnockLeft[] = "KnockL";
constexpr char cKnockRight[] = "KnockR";
constexpr char cKnockForward[] = "KnockF";
constexpr char cKnockBack[] = "KnockB";

bool ChecksOn()
{
    // Both checks start here, so they may use g_Oberon.GetHere() afterwards without asking again.
    return g_ShlGlobals->m_StructureCheckCount > 0 && g_Oberon.HasHere();
}

// The sprites lying directly in the current area, kept alive across moves.
void AreaSnapshot(zqvector<XTSmartPtr<ZuraSprite*>>& out)
{
    // Joins take sprites out of the area's contents, so callers walk this copy rather than the
    // live list.
    out.SetSize(0);
    const zqvector<ZuraSprite*>& contents = g_Oberon.GetHere().GetHostContents();
    for (int i = 0; i < contents.GetSize(); ++i)
        out.Append(XTSmartPtr<ZuraSprite*>(contents[i]));
}

} // namespace

// ---- host hooks ----

void Sprite_Block_X1::AddZuraExtraCode(ZuraSprite& zura)
{
    SetDrawFull(GetDrawFull() + zura.GetDrawFull());
    ZuraSprite::AddZuraExtraCode(zura);
    // The checks may move the new member on (a block that has no hold
    // falls into the room): it must be known as this block's by then, or
    // the move would leave it in two hosts.
    zura.SetInHost(this);
    // Joining comes first, so that blocks just brought in already count as support when stability
    // is judged.
    CheckJoinStructures();
    CheckStability(-1);
}

void Sprite_Block_X1::RemZuraExtraCode(ZuraSprite& zura)
{
    SetDrawFull(GetDrawFull() - zura.GetDrawFull());
    ZuraSprite::RemZuraExtraCode(zura);
    CheckJoinStructures();
    CheckStability(-1);
}

// ---- hand-over and release ----

Sprite_Block_X1* Sprite_Block_X1::ReHost(bool check)
{
    // The old level must be read before the host's blocks move away. If the host's bottom is 400
    // and the lowest member's is 359, the check at 400 finds nothing standing on the level and the
    // blocks fall; measured from the new host, 359 would pass as the floor and they would hang in
    // the air.
    const int old = GetBlockPhysicsRect().bottom;
    zqvector<Sprite_Block_X1*> blocks;
    StructureList(blocks);
    // StructureList puts this block last, so dropping the last entry leaves just the members.
    blocks.SetSize(blocks.GetSize() - 1); // this block
    if (blocks.GetSize() == 0)
        return this;
    Sprite_Block_X1* newHost = blocks[0];
    int lowest = newHost->GetBlockPhysicsRect().bottom;
    for (int i = 1; i < blocks.GetSize(); ++i) {
        const int bottom = blocks[i]->GetBlockPhysicsRect().bottom;
        // On equal bottoms the block that comes first in the contents stays the new host.
        if (bottom > lowest) {
            lowest = bottom;
            newHost = blocks[i];
        }
    }
    {
        // The moves below pass through states in which blocks lack their supports; without the
        // pause the hooks could set them falling midway.
        StructureCheckPause pause;
        // The new host goes into the room first, so that it no longer belongs to the old host when
        // it takes the others in.
        g_Oberon.MoveZuraToHere(*newHost, -1);
        for (int i = 0; i < blocks.GetSize(); ++i)
            if (blocks[i] != newHost)
                newHost->MoveZuraInside(*blocks[i], nullptr);
    }
    if (check)
        newHost->CheckStability(old);
    return newHost;
}

void Sprite_Block_X1::ReleaseFromStructure()
{
    // A host with contents gives its blocks away but is not moved itself; a member goes to the
    // room; a loose block is left as it is.
    if (GetHostSize(0) >= 1)
        ReHost(true);
    else if (HolderIsStructureKind())
        g_Oberon.MoveZuraToHere(*this, -1);
}

void Sprite_Block_X1::SetUsed(ZuraSprite*)
{
    ReleaseFromStructure();
}

ZuraSprite* Sprite_Block_X1::SetGrabbing(ZuraSprite* holder, ZuraSprite* previous)
{
    // A null holder leaves the structure untouched.
    if (holder != nullptr)
        ReleaseFromStructure();
    return ZuraSprite::SetGrabbing(holder, previous);
}

// ---- joins ----

void Sprite_Block_X1::CheckJoinStructures()
{
    if (!ChecksOn() || !IsStructure())
        return;
    // Joins are worked out by the host alone, so a member passes the call up. A block held by
    // something that is no block, such as the bucket, has no holder block and does nothing.
    if (!IsStructureHost()) {
        if (Sprite_Block_X1* holder = HolderBlock())
            holder->CheckJoinStructures();
        return;
    }
    const int level = GetFloorHeight();
    // MoveZuraInside below runs the add hook, which calls this method again; the pause makes those
    // inner calls return at once.
    StructureCheckPause pause;
    Area& here = g_Oberon.GetHere();
    zqvector<XTSmartPtr<ZuraSprite*>> room;
    AreaSnapshot(room);
    for (int i = 0; i < room.GetSize(); ++i) {
        ZuraSprite* s = room[i].Get();
        // Earlier joins may have moved it.
        if (s == nullptr || s == this || s->GetInHost() != &here)
            continue;
        if (s->GetSpeed() != 0.0 || s->GetGrabbing() != nullptr || s->GetAdjValue(eAdjVoda) != cItemKind)
            continue;
        auto* other = dynamic_cast<Sprite_Block_X1*>(s);
        if (other == nullptr || other->HolderIsStructureKind())
            continue;
        const int bottom = other->GetBlockPhysicsRect().bottom;
        // Height alone decides: the sideways distance is not tested, so blocks standing far apart
        // on one level still become one structure.
        if (std::abs(bottom - level) > cSnapDistance)
            continue;
        // One shift serves the whole joining structure, which keeps its blocks' spacing. At level
        // 400 with the other host's bottom at 388, dy is 12, and a member resting at 347 moves to
        // 359.
        const int dy = level - bottom;
        zqvector<Sprite_Block_X1*> joining;
        // The list is taken before the first move, because each move takes a block out of the
        // other host. That host comes last in it, after its members.
        other->StructureList(joining);
        for (int j = 0; j < joining.GetSize(); ++j) {
            Sprite_Block_X1* block = joining[j];
            const XPoint at = block->GetDrawPoint();
            block->SetDrawPoint(XPoint(at.x, at.y + dy));
            MoveZuraInside(*block, nullptr);
        }
    }
}

// ---- stability ----

void Sprite_Block_X1::CheckStability(int level)
{
    if (!ChecksOn())
        return;
    int standingBefore = 0;
    bool anyFell = false;
    Sprite_Block_X1* g = this;
    {
        StructureCheckPause pause;
        // A caller that knows an earlier level passes it, as ReHost does; -1 measures from the
        // floor height.
        if (level == -1)
            level = GetFloorHeight();
        zqvector<Sprite_Block_X1*> all;
        StructureList(all);
        // The blocks are copied with their rectangles because ReHost further down changes the
        // contents while the results are still being applied.
        std::vector<Sprite_Block_X1*> b(all.GetData(), all.GetData() + all.GetSize());
        std::vector<XRect> rect(b.size());
        for (size_t i = 0; i < b.size(); ++i)
            rect[i] = b[i]->GetBlockPhysicsRect();

        // Groups hold indexes into b; duplicates are allowed.
        std::deque<std::vector<size_t>> queue;
        for (size_t i = 0; i < b.size(); ++i) {
            // Blocks already falling start no group and do not count as standing.
            if (b[i]->m_FallLevel != -1)
                continue;
            ++standingBefore;
            queue.push_back({i});
            // The level can only move down, to the lowest standing bottom.
            level = std::max(level, rect[i].bottom);
        }

        // Each standing block begins as a group of one. A group held at the level is finished; one
        // held by the blocks beneath it absorbs them and is queued again, so the combined weight
        // is tested one layer further down. A merge adds at least one block the group lacked, so
        // the loop ends.
        while (!queue.empty()) {
            std::vector<size_t> group = std::move(queue.front());
            queue.pop_front();
            long sum = 0;
            for (size_t i : group)
                sum += (rect[i].left + rect[i].right) / 2;
            // The centre is the average of the members' middles: 20 and 35 give 55 / 2 = 27. A
            // supporter found under two members is entered twice and weighs twice.
            const long centre = sum / static_cast<long>(group.size());
            bool heldLeft = false;
            bool heldRight = false;
            // Left and right may be held by different blocks, so a centre over the gap between two
            // standing blocks is still held.
            for (size_t i : group) {
                if (rect[i].bottom != level)
                    continue;
                if (centre >= rect[i].left)
                    heldLeft = true;
                if (centre <= rect[i].right)
                    heldRight = true;
                if (heldLeft && heldRight)
                    break;
            }
            if (heldLeft && heldRight)
                continue;

            std::vector<size_t> supporters;
            for (size_t p : group) {
                for (size_t q = 0; q < b.size(); ++q) {
                    if (std::find(group.begin(), group.end(), q) != group.end())
                        continue;
                    const XRect& pr = rect[p];
                    const XRect& qr = rect[q];
                    const bool rests = qr.top == pr.bottom + 1;
                    const bool spans = (qr.left <= pr.left && pr.left <= qr.right)
                        || (qr.left <= pr.right && pr.right <= qr.right);
                    if (rests && spans)
                        supporters.push_back(q);
                }
            }
            for (size_t q : supporters) {
                if (heldLeft && heldRight)
                    break;
                const XRect& qr = rect[q];
                // A frame no taller than the inset stands at height 0.
                const int height = qr.bottom - qr.top;
                // h is the supporter's height above the level in whole block heights, and the
                // usable width shrinks as it grows. With level 400, bottom 200 and height 40, h is
                // 5 and the margin 4 pixels on each side; up to h = 3 the margin is 0.
                const int h = height > 0 ? (level - qr.bottom) / height : 0;
                const int margin = std::max(0, 2 * h - 6);
                if (centre >= qr.left + margin)
                    heldLeft = true;
                if (centre <= qr.right - margin)
                    heldRight = true;
            }
            if (heldLeft && heldRight) {
                group.insert(group.end(), supporters.begin(), supporters.end());
                queue.push_back(std::move(group));
                continue;
            }
            // Only heldRight means the centre lies left of its support, so the group tips left:
            // centre 90 over a support at 100 to 140 gives KnockL. With neither side held it goes
            // forward.
            const char* knock = heldRight ? cKnockLeft : heldLeft ? cKnockRight : cKnockForward;
            for (size_t i : group) {
                // The whole group falls, including supporters it absorbed on the way down.
                b[i]->m_FallLevel = level;
                b[i]->m_Knocked = true;
                b[i]->m_KnockGroup = knock;
            }
        }

        const double knockSpeed = g_ShlGlobals->m_KnockSpeed;
        const double knockAngle = g_ShlGlobals->m_KnockAngle;
        for (Sprite_Block_X1* x : b) {
            if (x->m_FallLevel != level)
                continue;
            anyFell = true;
            // The host falls too, so its blocks need a new host at once. The check is left to the
            // end of this method, after the pause.
            if (x == this && GetHostSize(0) >= 1)
                g = ReHost(false);
            if (knockSpeed != 0.0) {
                // The knock passes on 50 to 74 percent of its speed: 20 with k = 60 gives 12.
                // Outside a KnockScope the speed is 0 and the step is skipped.
                const int k = RandomBelow(25) + 50;
                x->AddVelocity(k * 0.01 * knockSpeed, knockAngle);
            }
            if (x->m_KnockGroup != nullptr && std::strcmp(x->m_KnockGroup, cKnockForward) == 0) {
                // Of the forward falls about 35 percent play no knock group, and 30 percent of the
                // rest, some 20 percent in all, switch to KnockB.
                if (RandomBelow(100) < 35)
                    x->m_KnockGroup = nullptr;
                else if (RandomBelow(100) < 30)
                    x->m_KnockGroup = cKnockBack;
            }
            if (x->m_KnockGroup != nullptr) {
                if (Filmstrip* strip = x->GetFilmstrip()) {
                    const short index = strip->GetCommentIndex(x->m_KnockGroup);
                    if (index >= 0)
                        strip->PushGroup(index, false);
                }
            }
            // The group is used once; a value left here could be played again in a later fall.
            x->m_KnockGroup = nullptr;
        }
    }

    zqvector<Sprite_Block_X1*> after;
    g->StructureList(after);
    int standingAfter = 0;
    for (int i = 0; i < after.GetSize(); ++i)
        if (after[i]->m_FallLevel == -1)
            ++standingAfter;
    if (!anyFell)
        return;
    // The pause has ended, so the remaining blocks can be checked again without those that fell.
    // Each round needs fewer standing blocks than the last, which bounds the recursion.
    if (standingAfter < standingBefore && standingAfter > 1)
        g->CheckStability(level);
    PushEventToAllChrz(static_cast<EventName>(cFallEvent), this, g_EmptySprite, nullptr);
}

// ---- queries ----

void Sprite_Block_X1::GetTopBlocks(zqvector<ZuraSprite*>& out)
{
    out.SetSize(0);
    if (!IsStructure()) {
        out.Append(this);
        return;
    }
    zqvector<Sprite_Block_X1*> s;
    // A member answers for its host's whole structure, not just for itself.
    QueryHost().StructureList(s);
    const int n = s.GetSize();
    std::vector<XRect> rect(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rect[static_cast<size_t>(i)] = s[i]->GetBlockPhysicsRect();
    std::vector<bool> top(static_cast<size_t>(n), true);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j)
                continue;
            const XRect& a = rect[static_cast<size_t>(i)];
            const XRect& c = rect[static_cast<size_t>(j)];
            // Block a rests on c when its bottom is one above c's top, as 199 is above 200, and
            // their spans meet, shared edges included; c is then covered.
            if (a.bottom == c.top - 1 && c.left <= a.right && a.left <= c.right)
                top[static_cast<size_t>(j)] = false;
        }
    }
    for (int i = 0; i < n; ++i)
        if (top[static_cast<size_t>(i)])
            out.Append(s[i]);
}

ZuraSprite* Sprite_Block_X1::GetSidemostBlockBase(bool leftmost)
{
    if (!IsStructure())
        return this;
    zqvector<Sprite_Block_X1*> s;
    QueryHost().StructureList(s);
    Sprite_Block_X1* best = nullptr;
    for (int i = 0; i < s.GetSize(); ++i) {
        Sprite_Block_X1* e = s[i];
        // Base blocks are those whose own bottom equals the floor height of their structure.
        if (!e->IsStructure() || e->GetBlockPhysicsRect().bottom != e->GetFloorHeight())
            continue;
        if (best == nullptr) {
            best = e;
            continue;
        }
        const int x = e->GetDrawPoint().x;
        const int bestX = best->GetDrawPoint().x;
        // The comparison is strict, so of two blocks at the same x the earlier one in the list is
        // returned.
        if (leftmost ? x < bestX : x > bestX)
            best = e;
    }
    return best;
}
