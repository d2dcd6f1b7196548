/*
 * Places a one-shot drop on a tub's rim and removes it when its strip ends. The tub is held
 * through a smart pointer and looked up at each use, because it may go away before the drop does.
 * initialize must run before updates, as it loads the strip whose end finishes the drop.
 */
#include "Items/Sprite_Big_Drip.h"

#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

namespace {

constexpr char cDripGroup[] = "Drip";
constexpr int cRimDrop = 55;
constexpr int cParabola = 500;

} // namespace

Sprite_Big_Drip::Sprite_Big_Drip(Sprite_Sudsvat_X1* tub) : m_tub(tub) {}

void Sprite_Big_Drip::initialize(int16_t id, const XLibraryList* list)
{
    InitZuraSprite(LoadInfo(id, cName), 5);
    SetPhysical(false);
    // The drop gets its own clone of the library list, so the caller keeps the one it passed.
    XDownload::DoInitDownload(GetLoadInfo(), list != nullptr ? list->Clone() : nullptr);
    if (Filmstrip* strip = roomart::LoadStrip(GetLibraryList(), cFilm)) {
        delete GetFilmstrip();
        SetFilmstrip(strip);
        const short drip = strip->GetCommentIndex(cDripGroup);
        if (drip >= 0) {
            strip->JumpCut(drip);
            strip->PushGroup(drip, false);
            SetDrawRect(strip->GetBounds(drip));
        }
    }
    g_Oberon.AddZura(*this);
    set_draw_position();
}

void Sprite_Big_Drip::set_draw_position()
{
    const Sprite_Sudsvat_X1* tub = m_tub.Get();
    if (tub == nullptr)
        return;
    const XRect& d = tub->GetDrawRect();
    const int x = rand2(d.left, d.right);
    // For a tub from 100 to 500 and x = 400, dx is 100 and dy is 100 * 100 / 500 = 20, so the drop
    // starts 55 - 20 = 35 below the tub's top.
    const int dx = x - (d.left + d.right) / 2;
    const int dy = dx * dx / cParabola;
    CDxSound::dsprintf("xcoordinate: %d, y_coordinate: %d", dx, dy);
    SetDrawPoint(XPoint(x, d.top + cRimDrop - dy));
}

void Sprite_Big_Drip::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    // Without a strip the drop ends on its first update, which still releases the tub to drip
    // again.
    if (strip == nullptr || strip->GetDone()) {
        SetShouldIBeDeleted(true);
        if (Sprite_Sudsvat_X1* tub = m_tub.Get())
            tub->DripEnded();
        m_tub = nullptr;
    }
    UpdateFilmstripAndRect();
}

void Sprite_Big_Drip::RunAlways()
{
    ZuraSprite::RunAlways();
}

void Sprite_Big_Drip::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
}
