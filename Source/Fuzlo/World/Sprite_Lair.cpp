/*
 * Builds a lair, a drawn hole that hosts other sprites, and keeps its contents pinned to its own
 * draw point. InitLair sets flags, depth and picture before handing the lair to the world;
 * FixFrame later swaps between the two frame groups. RunUpdate calls FixRects each time, so
 * contents follow a moved lair and their areas are redrawn.
 */
#include "World/Sprite_Lair.h"

#include <memory>

#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr const char* cLairOpenGroup = "LairA";
constexpr const char* cLairCoveredGroup = "LairB";

} // namespace

Sprite_Lair::Sprite_Lair()
{
    SetGrabable(false);
    SetPhysical(false);
    SetSaveable(false);
}

Sprite_Lair::~Sprite_Lair()
{
    // An area's list entry may be empty, so each is tested before it is told to forget this lair.
    const zqvector_safe<XTSmartPtr<Area*>>& areas = g_Oberon.GetAreaList();
    for (int32_t i = 0; i < areas.GetSize(); ++i) {
        if (Area* area = areas[i].Get())
            area->ForgetLair(this);
    }
}

void Sprite_Lair::InitLair(int16_t id, const XLibraryList* list, const char* filmPath, const XRect& rect)
{
    InitZuraSprite(LoadInfo(id, "Lair"), 3);
    SetAddY(cLairAddY);
    SetZNow(true);
    SetDrawDead(true);
    SetAdjValue(eAdjColor, 1);
    SetAdjValue(eAdjFlavor, -1);
    SetAdjValue(eAdjSize, 0);
    SetAdjValue(eAdjMass, 0);
    SetAdjValue(EAdj(25), 60);
    if (list == nullptr || filmPath == nullptr) {
        SetDrawRect(rect);
    } else {
        // The strip reads through the lair's own copy of the list; a strip
        // that does not load throws the loader's error and the lair keeps
        // no half-made picture.
        std::unique_ptr<XLibraryList> own(list->Clone());
        auto strip = std::make_unique<Filmstrip>(own.get());
        strip->LoadFilmstrip(filmPath);
        // Ownership of the clone passes on after the load succeeded; the strip keeps reading
        // through the same pointer.
        XDownload::DoInitDownload(LoadInfo(), own.release());
        if (strip->GetCommentIndex(cLairOpenGroup) >= 0)
            strip->JumpCut(cLairOpenGroup);
        const XRect bounds = strip->GetBounds(cLairOpenGroup);
        delete GetFilmstrip();
        SetFilmstrip(strip.release());
        SetDrawRect(bounds);
    }
    g_Oberon.AddZura(*this);
    InitHost(eOpen_Full, false, 0);
}

void Sprite_Lair::FixFrame(bool covered)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    const char* group = covered ? cLairCoveredGroup : cLairOpenGroup;
    if (strip->GetCommentIndex(group) >= 0)
        strip->JumpCut(group);
    // Without the group the strip stays on its current frame, yet the rectangle is still set.
    SetDrawRect(strip->GetBounds(group));
    SetDirty(true);
}

void Sprite_Lair::FixRects(bool force)
{
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, 0);
    if (GetMoved() || force) {
        SetMoved(false);
        const XPoint point = GetDrawPoint();
        for (int32_t i = 0; i < contents.GetSize(); ++i)
            contents[i]->SetDrawPoint(point);
    }
    // Runs even when the lair stood still, since contents can change by themselves.
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* zura = contents[i];
        SetDirty(zura->GetDrawRect(), true);
        SetDirty(zura->GetDrawDirt(), false);
    }
}

void Sprite_Lair::RunUpdate()
{
    ZuraSprite::RunUpdate();
    FixRects(false);
}

bool Sprite_Lair::MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper)
{
    // FixRects repositions contents just on a move or with force, so a newcomer is placed here.
    zura.SetDrawPoint(GetDrawPoint());
    return Host::MoveZuraInside(zura, dropper);
}
