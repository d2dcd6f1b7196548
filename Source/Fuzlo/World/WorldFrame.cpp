// The world manager's frame: the area change between frames, the current
// area's passes, drawing and reflections, the deletion sweep, the repair of
// a stale grab, and its share of the main window's messages and of the
// characters' events.

#include <algorithm>
#include <cstring>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/CharacterSprite.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "World/SpriteContainer.h"
#include "Objects/Sprite_Util.h"
#include "World/Sprite_Case.h"
#include "Objects/BannerSprite.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraSprite.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Reflections.h"
#include "World/Sprite_Adpt.h"

namespace {
void KeepRestingToysInView(bool offClosets);
} // namespace

std::deque<PushedEvent>& PushedEventLog()
{
    static std::deque<PushedEvent> log;
    return log;
}

void PushEventToAllChrz(EventName event, ZuraSprite* about, ZuraSprite* other, ZuraSprite* except)
{
    std::deque<PushedEvent>& log = PushedEventLog();
    if (log.size() >= cPushedEventLogSize)
        log.pop_front();
    log.push_back(PushedEvent{event, about, other, except});
    // The lists are screened first: a listener may add or remove objects.
    if (event == eEvent_Destroyed) {
        zqvector<ZuraSprite*> mice;
        MiceMatch().ScreenList(g_Oberon.GetEventListeners(), mice, false);
        for (int32_t i = 0; i < mice.GetSize(); ++i) {
            if (mice[i] == except)
                continue;
            if (auto* mouse = dynamic_cast<MouseSprite*>(mice[i]))
                mouse->HandleSpriteDestroyed(about);
        }
    }
    zqvector<ZuraSprite*> characters;
    ChrzMatch().ScreenList(g_Oberon.GetEventListeners(), characters, false);
    for (int32_t i = 0; i < characters.GetSize(); ++i) {
        if (characters[i] == except)
            continue;
        if (auto* character = dynamic_cast<CharacterSprite*>(characters[i]))
            character->PushEvent(event, about, other);
    }
}

bool Oberon::RunTransitions()
{
    Area* requested = m_Move.Get();
    Area* current = m_Here.Get();
    if (requested == nullptr || requested == current)
        return g_ShlGlobals != nullptr && g_ShlGlobals->m_minimized;
    if (current != nullptr)
        current->ExitArea();
    FixShouldIBeDeleted();
    m_Last = current;
    m_Here = requested;
    // m_Move stays on the new current area: nothing is pending afterwards.
    requested->GoToArea();
    FixShouldIBeDeleted();
    // The chest came along into this room's window: clear of its closets
    // and furniture.
    PlaceCaseInView();
    return true;
}

void Oberon::Run()
{
    Sprite_Case::do_idle_case_processing();
    SetZOrdinals();
    if (!HasHere())
        return;
    // The current area is read afresh for each step: the house map may
    // switch rooms from inside the click pass, and the rest of the frame
    // then belongs to the new room.
    GetHere().RunClicks();
    GetHere().RunAlways();
    GetHere().RunUpdate();
    GetHere().FixZOrder(false);
    // The draw list: the area's direct contents in host order, without the
    // marked ones.
    m_SortList.RemoveAll();
    GetHere().GetHostList(m_SortList, Match(), 0);
    // Reflecting objects take what the screen shows under them now, for the
    // next frame.
    ReflectionStep& reflections = WorldReflections();
    reflections.BeforeDrawing(m_SortList, g_Stage);
    if (g_Stage != nullptr)
        g_Stage->DrawSprites(m_SortList);
    reflections.AfterDrawing(m_SortList, XDrawPort::theirScreenDrawPort);
    // The user's stop lasts one frame.
    if (ZuraSprite::GetUserStop() != nullptr)
        ZuraSprite::SetUserStop(nullptr);
    FixShouldIBeDeleted();
    FixUglyZuraUserGrab();
}

// ---- reflections ----

namespace {

bool IsEmptyRect(const XRect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// Grows `reached` by the part of `rect` that lies in `source`.
void AddReach(XRect& reached, const XRect& rect, const XRect& source)
{
    XRect part;
    part.Intersect(rect, source);
    if (IsEmptyRect(part))
        return;
    if (IsEmptyRect(reached))
        reached = part;
    else
        reached.Union(part);
}

// A reflecting object's port and rectangle; false for an object that does
// not reflect or has no port.
bool Reflection(const ZuraSprite* sprite, XDrawPort*& port, XRect& source)
{
    if (sprite == nullptr || sprite->GetAdjValue(eAdjReflective) != 100)
        return false;
    port = nullptr;
    sprite->GetReflectInfo(port, source);
    return port != nullptr;
}

} // namespace

ReflectionStep& WorldReflections()
{
    static ReflectionStep step;
    return step;
}

void ReflectionStep::BeforeDrawing(const zqvector<ZuraSprite*>& sprites, const XStage* stage)
{
    m_Pending.clear();
    m_WholeWindow = stage == nullptr || stage->GetSaveAllDirty() || stage->GetDrawAllDirty();
    if (m_WholeWindow || !s_TakeOnlyChanges)
        return;
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        const ZuraSprite* mirror = sprites[i];
        XDrawPort* port = nullptr;
        XRect source;
        if (!Reflection(mirror, port, source))
            continue;
        // Everything the stage makes its window dirt from this frame; a
        // sprite's settling only takes dirt back.
        XRect reached;
        for (const XRegion* handed : {&stage->GetDrawDirt(), &stage->GetSaveDirt()})
            for (int r = 0; r < handed->GetN(); ++r)
                AddReach(reached, (*handed)[r], source);
        for (int32_t j = 0; j < sprites.GetSize(); ++j) {
            const ZuraSprite* s = sprites[j];
            if (s == nullptr || !s->GetDirty())
                continue;
            AddReach(reached, s->GetOldRect(), source);
            AddReach(reached, s->GetDrawRect(), source);
            AddReach(reached, s->GetOldDirt().GetBounds(), source);
            AddReach(reached, s->GetDrawDirt().GetBounds(), source);
        }
        m_Pending.push_back(Pending{mirror, source, reached});
    }
}

bool ReflectionStep::PortIsCurrent(const ZuraSprite& mirror, const XDrawPort& port, const XRect& source,
                                   const plat::ColorQuad* colors) const
{
    const auto held = std::find_if(m_Taken.begin(), m_Taken.end(), [&](const Taken& t) {
        return t.port == &port && t.mirror == &mirror && t.session == mirror.GetSessionID();
    });
    return held != m_Taken.end() && held->source == source &&
           std::memcmp(held->colors.data(), colors, sizeof(plat::ColorQuad) * held->colors.size()) == 0;
}

bool ReflectionStep::Take(XDrawPort& screen, XDrawPort& port, const XRect& source, const XRect& part)
{
    const XRect to(part.left - source.left, part.top - source.top, part.right - source.left,
                   part.bottom - source.top);
    // The port's pixels of the part as they were (ports are bottom-up: row
    // y of a port of height h lies at h - 1 - y).
    XRect kept;
    kept.Intersect(to, port.GetBounds());
    const unsigned char* bits = port.GetBits();
    const bool compare = bits != nullptr && !IsEmptyRect(kept) && port.GetDepth() == 8;
    const int height = port.GetBounds().bottom;
    const size_t width = compare ? size_t(kept.right - kept.left) : 0;
    const auto row = [&](int y) { return bits + ptrdiff_t(height - 1 - y) * port.GetRowBytes() + kept.left; };
    if (compare) {
        m_Before.resize(width * size_t(kept.bottom - kept.top));
        for (int y = kept.top; y < kept.bottom; ++y)
            std::memcpy(m_Before.data() + size_t(y - kept.top) * width, row(y), width);
    }
    screen.XCopyBits(&port, &part, &to, eBrushType_Copy);
    ++m_Takes;
    m_PixelsTaken += int64_t(part.right - part.left) * (part.bottom - part.top);
    if (!compare)
        return true;
    for (int y = kept.top; y < kept.bottom; ++y) {
        if (std::memcmp(m_Before.data() + size_t(y - kept.top) * width, row(y), width) != 0)
            return true;
    }
    return false;
}

void ReflectionStep::AfterDrawing(const zqvector<ZuraSprite*>& sprites, XDrawPort* screen)
{
    m_TakenNow.clear();
    for (int32_t i = 0; i < sprites.GetSize() && screen != nullptr; ++i) {
        ZuraSprite* mirror = sprites[i];
        XDrawPort* port = nullptr;
        XRect source;
        if (!Reflection(mirror, port, source))
            continue;
        if (!s_TakeOnlyChanges) {
            Take(*screen, *port, source, source);
            mirror->SetDirty(true);
            continue;
        }
        Taken now{mirror, mirror->GetSessionID(), port, source, {}};
        const bool colorsRead =
            plat::ReadBitmapColors(port->GetBitmap(), 0, int(now.colors.size()), now.colors.data()) ==
            int(now.colors.size());
        // Only what the frame's dirt reached, when the port held the rest
        // already; else the whole rectangle.
        XRect part = source;
        if (!m_WholeWindow && colorsRead && screen->GetDepth() > 8 &&
            PortIsCurrent(*mirror, *port, source, now.colors.data())) {
            const auto pending = std::find_if(m_Pending.begin(), m_Pending.end(), [mirror, &source](const Pending& p) {
                return p.sprite == mirror && p.source == source;
            });
            if (pending != m_Pending.end())
                part = pending->reached;
        }
        if (colorsRead)
            m_TakenNow.push_back(now);
        if (IsEmptyRect(part))
            continue;
        if (Take(*screen, *port, source, part))
            mirror->SetDirty(true);
    }
    // Ports no longer in the list are forgotten: a new port that takes the
    // place of a deleted one is taken whole.
    m_Taken.swap(m_TakenNow);
    m_Pending.clear();
}

void Oberon::SetZOrdinals()
{
    if (!HasHere())
        return;
    // The list is kept from frame to frame: the walk fills it without a
    // fresh block each frame (nothing below starts another walk).
    static thread_local zqvector<ZuraSprite*> t_All;
    zqvector<ZuraSprite*>& all = t_All;
    all.RemoveAll();
    GetHere().GetHostList(all, Match(), cHostRecurse);
    for (int32_t i = 0; i < all.GetSize(); ++i)
        all[i]->SetZOrdinal(i);
    all.RemoveAll();
}

void Oberon::FixShouldIBeDeleted()
{
    // Smart pointers: an object deleted through an earlier entry (a
    // dependent taken with its pet, or one a destructor took along) reads
    // null and is skipped.
    zqvector<XTSmartPtr<ZuraSprite*>> doomed;
    for (int32_t i = 0; i < m_FastList.GetSize(); ++i) {
        ZuraSprite* sprite = m_FastList[i];
        if (sprite == nullptr || !sprite->GetShouldIBeDeleted())
            continue;
        if (sprite->GetIsFuzlo()) {
            auto* pet = dynamic_cast<PetSprite*>(sprite);
            if (pet != nullptr && pet->HasDependent()) {
                for (int32_t j = 0; j < m_FastList.GetSize(); ++j) {
                    ZuraSprite* dependent = m_FastList[j];
                    if (dependent != nullptr && dependent->GetSessionID() == pet->GetDependentID()) {
                        if (!dependent->GetShouldIBeDeleted())
                            doomed.Append(XTSmartPtr<ZuraSprite*>(dependent));
                        break;
                    }
                }
            }
        }
        doomed.Append(XTSmartPtr<ZuraSprite*>(sprite));
    }
    for (int32_t i = 0; i < doomed.GetSize(); ++i) {
        if (ZuraSprite* sprite = doomed[i].Get()) {
            // Its last drawing is handed back for the stage to repaint.
            sprite->FixStage();
            delete sprite;
        }
    }
}

void Oberon::FixUglyZuraUserGrab()
{
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    if (held == nullptr || g_ShlGlobals == nullptr)
        return;
    if (g_ShlGlobals->m_leftButtonHistory[0] || g_ShlGlobals->m_rightButtonHistory[0])
        return;
    held->SetGrabbing(nullptr, nullptr);
    ZuraSprite::SetUserGrab(nullptr);
}

void Oberon::FixSpritesOffscreen()
{
    if (!HasHere())
        return;
    zqvector<ZuraSprite*> sprites;
    GetHere().GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        if (sprites[i] != nullptr)
            sprites[i]->ClipToPlaypen();
    }
}

namespace {

// Object types of the room's furniture: props and decorations.
constexpr int cKeptPropType = 4;
constexpr int cKeptDecorationType = 5;
constexpr int cBabyViewMargin = 20;
constexpr int cBabyViewBottomMargin = 40;
// The room left between the toy chest and a closet.
constexpr int cCaseClosetGap = 12;

// Whether the sprite is one the player would miss when the window cuts it:
// a baby on its own (not held, seated or on a place; one sliding to where
// it was let go is kept in view with its slide) or a toy lying loose in the
// room (the toy chest has its own place, `PlaceCaseInView`).
bool KeptInView(ZuraSprite& sprite)
{
    if (&sprite == g_CursorSprite || &sprite == g_Case.Get() || sprite.GetGrabbing() != nullptr)
        return false;
    if (auto* baby = dynamic_cast<BabySprite*>(&sprite))
        return baby->m_seatSprite.Get() == nullptr && baby->m_ledge.Get() == nullptr &&
               baby->GetCurState() != eBabyState_Held;
    auto* toy = dynamic_cast<ToySprite*>(&sprite);
    return toy != nullptr && toy->GetPhysical() && toy->GetAdjValue(eAdjType) != cKeptPropType &&
           toy->GetAdjValue(eAdjType) != cKeptDecorationType;
}

// The part of the window the current room shows in: above the banner strip
// where the strip shows in it.
XRect RoomPlayArea(Area& here)
{
    XRect view = g_ShlGlobals->GetShlRect();
    // On entering a room the strip is still in the room left; it follows in
    // the room's first update.
    const Area* bannerIn = g_BannerSprite != nullptr ? g_BannerSprite->GetInHostArea() : nullptr;
    if (bannerIn != nullptr &&
        (bannerIn == &here || (g_Oberon.GetLast() == bannerIn && std::strcmp(bannerIn->GetAreaName(), "Limbo") != 0))) {
        const int top = g_BannerSprite->GetDrawRect().top;
        if (top > view.top && top < view.bottom)
            view.bottom = top;
    }
    return view;
}

// The rectangles share area.
bool Overlap(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void Oberon::BringSpritesIntoView()
{
    if (!HasHere() || g_ShlGlobals == nullptr || g_ShlGlobals->m_inScreenSaver)
        return;
    Area& here = GetHere();
    const XRect view = RoomPlayArea(here);
    if (view.right <= view.left || view.bottom <= view.top)
        return;
    zqvector<ZuraSprite*> sprites;
    here.GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* sprite = sprites[i];
        if (sprite == nullptr || !KeptInView(*sprite))
            continue;
        XRect r = sprite->GetDrawRect();
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        // A baby's outline changes with its pose from frame to frame: it is
        // brought a little further in.
        auto* baby = dynamic_cast<BabySprite*>(sprite);
        XRect inside = view;
        if (baby != nullptr && view.right - view.left > 4 * cBabyViewMargin) {
            inside.left += cBabyViewMargin;
            inside.right -= cBabyViewMargin;
        }
        if (baby != nullptr && view.bottom - view.top > 4 * cBabyViewBottomMargin)
            inside.bottom -= cBabyViewBottomMargin;
        const XPoint by = xrect::MoveInto(r, inside);
        if (by.x != 0 || by.y != 0) {
            r.Offset(by);
            sprite->SetDrawRect(r);
            sprite->SetDirty(true);
        }
        if (baby == nullptr)
            continue;
        // A sliding baby slides on from where it now is, to a landing in
        // the smaller view.
        if (baby->m_glideFrame >= 0) {
            baby->m_glideStart = XTPoint<int>(baby->m_glideStart.x + by.x, baby->m_glideStart.y + by.y);
            baby->m_glideTarget = XTPoint<int>(baby->m_glideTarget.x + by.x, baby->m_glideTarget.y + by.y);
            baby->KeepGlideInView();
        }
        // A walk to a point its plan chose in the larger window ends where
        // the figure is whole in the smaller one.
        Sprite_Util* point = baby->m_utilSprite1.Get();
        if (point != nullptr && baby->m_locomoteTarget.Get() == point) {
            const XPoint at = baby->GetSpriteLocation1(baby);
            const XRect me = baby->GetSpriteDrawRect1(baby);
            XRect figure(point->GetDrawPoint().x - (at.x - me.left), point->GetDrawPoint().y - (at.y - me.top), 0, 0);
            figure.right = figure.left + (me.right - me.left);
            figure.bottom = figure.top + (me.bottom - me.top);
            const XPoint in = xrect::MoveInto(figure, inside);
            if (in.x != 0 || in.y != 0)
                point->SetDrawPoint(XPoint(point->GetDrawPoint().x + in.x, point->GetDrawPoint().y + in.y));
        }
    }
    KeepRestingToysInView(true);
    PlaceCaseInView();
}

namespace {

// The room's closets as the window shows them: each closet's picture with
// its shelves' spots.
std::vector<XRect> ClosetRects(Area& here)
{
    std::vector<XRect> out;
    zqvector<ZuraSprite*> sprites;
    here.GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        auto* closet = dynamic_cast<SpriteContainer*>(sprites[i]);
        if (closet == nullptr || !closet->get_is_closet())
            continue;
        XRect covered = closet->GetDrawRect();
        bool any = covered.left < covered.right && covered.top < covered.bottom;
        for (int spot = 0; spot < closet->GetSpotCount(); ++spot) {
            const XRect& at = closet->GetSpotWindowRect(spot);
            if (at.right <= at.left || at.bottom <= at.top)
                continue;
            covered = any ? covered.Union(at) : at;
            any = true;
        }
        if (any)
            out.push_back(covered);
    }
    return out;
}

// `r` moved beside each closet it covers, on the side with room in the
// view (the nearer side first), or below it where neither side has room.
XRect ClearOfClosets(XRect r, const XRect& view, const std::vector<XRect>& closets)
{
    for (const XRect& covered : closets) {
        if (!Overlap(r, covered))
            continue;
        XRect right = r;
        right.Offset(XPoint(covered.right + cCaseClosetGap - r.left, 0));
        XRect left = r;
        left.Offset(XPoint(covered.left - cCaseClosetGap - r.right, 0));
        XRect below = r;
        below.Offset(XPoint(0, covered.bottom + cCaseClosetGap - r.top));
        const bool rightFits = right.right <= view.right;
        const bool leftFits = left.left >= view.left;
        const bool rightNearer = covered.right - r.left <= r.right - covered.left;
        if (rightFits && (rightNearer || !leftFits))
            r = right;
        else if (leftFits)
            r = left;
        else if (below.bottom <= view.bottom)
            r = below;
    }
    return r;
}

// The large toys the chest keeps clear of: a pillow, the piano.
constexpr int cFurnitureToyWidth = 80;
constexpr int cFurnitureToyHeight = 50;
// A toy slower than this has come to rest (one pushed past the room's side
// wall may keep turning on it at a crawl).
constexpr double cRestingSpeed = 3.0;
// The chest's search for a free place steps by this many pixels.
constexpr int cCasePlaceStep = 8;

// A furniture place the chest keeps clear of besides the closets: the
// feeding chair, the tub, and the large toys (a pillow, the piano).
bool IsFurniturePlace(ZuraSprite& sprite)
{
    if (&sprite == g_Case.Get() || sprite.GetGrabbing() != nullptr || sprite.GetIsChrz())
        return false;
    if (dynamic_cast<Sprite_Perchlet_X1*>(&sprite) != nullptr || dynamic_cast<Sprite_Sudsvat_X1*>(&sprite) != nullptr)
        return true;
    const XRect& r = sprite.GetDrawRect();
    const int type = sprite.GetAdjValue(eAdjType);
    return dynamic_cast<ToySprite*>(&sprite) != nullptr && sprite.GetPhysical() && type != cKeptPropType &&
           type != cKeptDecorationType && r.right - r.left >= cFurnitureToyWidth &&
           r.bottom - r.top >= cFurnitureToyHeight;
}

// The loose toys of the current room that have come to rest wholly out of
// the play area (pushed past a side by the babies, laid out or saved for a
// larger window) moved wholly into it, and, with
// `offClosets`, off the room's closets (beside or below them), so that the
// player reaches both. Run after a resize, with `offClosets`.
void KeepRestingToysInView(bool offClosets)
{
    if (!g_Oberon.HasHere() || g_ShlGlobals == nullptr || g_ShlGlobals->m_inScreenSaver)
        return;
    Area& here = g_Oberon.GetHere();
    const XRect view = RoomPlayArea(here);
    if (view.right <= view.left || view.bottom <= view.top)
        return;
    const std::vector<XRect> closets = offClosets ? ClosetRects(here) : std::vector<XRect>();
    zqvector<ZuraSprite*> sprites;
    here.GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* sprite = sprites[i];
        if (sprite == nullptr || dynamic_cast<ToySprite*>(sprite) == nullptr || !KeptInView(*sprite) ||
            sprite->GetSpeed() >= cRestingSpeed || GetSpriteHoldingThis(sprite) != nullptr ||
            sprite->GetPhysicsMode() == ePhysicsMode_Ledge)
            continue;
        XRect r = sprite->GetDrawRect();
        if (r.right <= r.left || r.bottom <= r.top || r.right - r.left > view.right - view.left ||
            r.bottom - r.top > view.bottom - view.top)
            continue;
        // Reachable while a part of it shows; one pushed wholly out comes
        // wholly back in.
        if (!Overlap(r, view))
            r.Offset(xrect::MoveInto(r, view));
        r = ClearOfClosets(r, view, closets);
        if (r == sprite->GetDrawRect())
            continue;
        sprite->SetDrawRect(r);
        sprite->SetDirty(true);
    }
}

} // namespace

// The chest is kept clear of the closets and of the furniture places (the
// feeding chair, the tub, the pillows, the piano): it goes to the nearest
// free place, or, where the window has none, beside a closet.
void Oberon::PlaceCaseInView()
{
    Sprite_Case* chest = g_Case.Get();
    if (chest == nullptr || !HasHere() || g_ShlGlobals == nullptr || g_ShlGlobals->m_inScreenSaver)
        return;
    Area& here = GetHere();
    if (chest->GetInHost() != &here || chest->GetGrabbing() != nullptr)
        return;
    const XRect view = RoomPlayArea(here);
    XRect r = chest->GetDrawRect();
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0 || view.right - view.left < width || view.bottom - view.top < height)
        return;
    r.Offset(xrect::MoveInto(r, view));
    const std::vector<XRect> closets = ClosetRects(here);
    std::vector<XRect> places;
    zqvector<ZuraSprite*> sprites;
    here.GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        if (sprites[i] != nullptr && IsFurniturePlace(*sprites[i]))
            places.push_back(sprites[i]->GetDrawRect());
    }
    const auto freeAt = [&](const XRect& at) {
        const auto clear = [&](const std::vector<XRect>& list) {
            return std::none_of(list.begin(), list.end(), [&](const XRect& t) { return Overlap(at, t); });
        };
        return clear(closets) && clear(places);
    };
    // The free place nearest the chest's own.
    const auto nearestFree = [&](XRect& out) {
        bool found = false;
        int64_t bestDistance = 0;
        for (int y = view.top + (r.top - view.top) % cCasePlaceStep; y + height <= view.bottom; y += cCasePlaceStep) {
            for (int x = view.left + (r.left - view.left) % cCasePlaceStep; x + width <= view.right;
                 x += cCasePlaceStep) {
                const XRect at(x, y, x + width, y + height);
                const int64_t dx = x - r.left;
                const int64_t dy = y - r.top;
                const int64_t distance = dx * dx + dy * dy;
                if ((found && distance >= bestDistance) || !freeAt(at))
                    continue;
                found = true;
                out = at;
                bestDistance = distance;
            }
        }
        return found;
    };
    XRect place = r;
    if (!freeAt(r) && !nearestFree(place))
        place = ClearOfClosets(r, view, closets);  // a window with no free place
    r = place;
    if (r == chest->GetDrawRect())
        return;
    chest->SetDrawPoint(XPoint(r.left + width / 2, r.top + height / 2));
    chest->FixRects(true);
    chest->SetDirty(true);
}

int Oberon::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                intptr_t& result)
{
    if (message == plat::msg::GetMinMaxInfo) {
        CDxSound::dsprintf("Handling WM_GETMINMAXINFO in Oberon");
        auto* info = reinterpret_cast<plat::MinMaxInfo*>(lParam);
        if (g_ShlGlobals != nullptr)
            g_ShlGlobals->SetWorkspaceRect();
        if (info != nullptr) {
            if (info->maxPosition.x < 0)
                info->maxPosition.x = 0;
            if (info->maxPosition.y < 0)
                info->maxPosition.y = 0;
            if (HasHere()) {
                Area& here = GetHere();
                int32_t width = info->minTrackSize.x;
                int32_t height = info->minTrackSize.y;
                here.GetMinWindowSize(width, height);
                info->minTrackSize = plat::Point{width, height};
                width = info->maxTrackSize.x;
                height = info->maxTrackSize.y;
                here.GetMaxWindowSize(width, height);
                info->maxTrackSize = plat::Point{width, height};
                info->maxSize = info->maxTrackSize;
                here.AdjustMaximizedOrigin(info->maxPosition.x, info->maxPosition.y, width, height);
            }
        }
        return 1;
    }
    if (message == plat::msg::Command) {
        const uint32_t command = static_cast<uint32_t>(wParam & 0xFFFFu);
        if (command >= cFirstConsumedCommand && command <= cLastConsumedCommand) {
            // The adoption centre's breed popup: the choice fills its tag.
            if (g_Adpt != nullptr && g_Adpt->GetCurrentTag() >= 0)
                g_Adpt->LoadFuzlo(static_cast<int>(command), true, true);
            return 1;
        }
    }
    if (!HasHere())
        return 0;
    for (int32_t i = 0; i < m_AreaList.GetSize(); ++i) {
        Area* area = m_AreaList[i].Get();
        if (area != nullptr && area->HandleWindozMessage(window, message, wParam, lParam, result) != 0)
            return 1;
    }
    return 0;
}
