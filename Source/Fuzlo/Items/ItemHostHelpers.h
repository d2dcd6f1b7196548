#pragma once
// What the items that carry sprites on or in them (the feeding chair, the
// tub) share: their strips loaded at frame 0, the rounded distance by which
// they choose a spot, and their contents carried along when they move.

#include <cmath>
#include <cstdlib>

#include "Foundation/FuzloMath.h"
#include "Foundation/XTRect.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraSprite.h"
#include "World/RoomArt.h"

namespace itemhost {

// A strip of the path over the list, at frame 0; null when it does not load.
inline Filmstrip* LoadStripAtStart(const XLibraryList* list, const char* path)
{
    Filmstrip* strip = roomart::LoadStrip(list, path);
    if (strip != nullptr)
        strip->SetCurIndex(0);
    return strip;
}

// Gives the toy the main and away strips of the paths over its library
// list, each at frame 0 and only when it loads (a strip it had gives way).
inline void TakeStrips(ToySprite& toy, const char* main, const char* away)
{
    if (Filmstrip* strip = LoadStripAtStart(toy.GetLibraryList(), main)) {
        delete toy.GetFilmstrip();
        toy.SetFilmstrip(strip);
    }
    if (Filmstrip* strip = LoadStripAtStart(toy.GetLibraryList(), away)) {
        delete toy.m_AwayFilmstrip;
        toy.m_AwayFilmstrip = strip;
    }
}

// The distance between the points, rounded to the nearest whole number
// (halves away from zero).
inline int RoundedDistance(const XPoint& a, const XTPoint<int>& b)
{
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::abs(RoundToInt(std::sqrt(dx * dx + dy * dy)));
}

// When the host moved since the first rectangle of its draw log, its
// contents move by the same step.
inline void CarryContents(const ZuraSprite& host, const zqvector<ZuraSprite*>& contents)
{
    if (!host.GetMoved() || host.GetDrawRectLog().GetSize() == 0)
        return;
    const XPoint now = host.GetDrawPoint();
    const XPoint before = xrect::Centre(host.GetDrawRectLog(0));
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        const XPoint p = contents[i]->GetDrawPoint();
        contents[i]->SetDrawPoint(XPoint(p.x + now.x - before.x, p.y + now.y - before.y));
    }
}

// An item held while it leaves a closet (a closet, cabinet or shelf) plays
// `takeOut` then `grabbed` (each when the strip has it) in place of its
// ordinary groups, whose flag is cleared. True when it did.
inline bool PlayTakeOutOfCloset(ZuraSprite& item, Host& host, const char* takeOut, const char* grabbed)
{
    const ZuraSprite* owner = host.GetIsHostZuraSprite() ? host.GetHostZura() : nullptr;
    Filmstrip* strip = item.GetFilmstrip();
    if (item.GetGrabbing() == nullptr || owner == nullptr || !owner->GetIsCloset() || strip == nullptr)
        return false;
    strip->Reset(false);
    for (const char* group : {takeOut, grabbed})
        if (strip->GetCommentIndex(group) >= 0)
            strip->PushGroup(group, false);
    item.m_PlayFrameGroups = false;
    return true;
}

} // namespace itemhost
