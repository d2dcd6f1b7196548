#include "Items/Sprite_Hole.h"

#include "Graphics/Filmstrip.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

namespace {

// Holes and clumps lie on the ground, behind what stands on it.
constexpr EAddY cGroundPieceAddY = -40000;

} // namespace

void InitGroundPiece(ZuraSprite& piece, short sessionID, const char* name, int kind, const char* strip,
                     const char* group, const XPoint& point)
{
    piece.SetSName(name);
    piece.SetSessionID(sessionID);
    piece.SetAdjValue(eAdjVoda, kind);
    piece.SetAddY(cGroundPieceAddY);
    piece.SetZNow(true);
    XRect rect(0, 0, 0, 0);
    if (Filmstrip* film = roomart::LoadStrip(piece.GetLibraryList(), strip)) {
        piece.SetFilmstrip(film);
        if (film->GetCommentIndex(group) >= 0) {
            film->JumpCut(group);
            rect = film->GetBounds(static_cast<int>(film->GetCurIndex()));
        } else {
            CDxSound::dsprintf("%s: no group \"%s\" in %s; nothing drawn", name, group, strip);
        }
    }
    piece.SetDrawRect(rect);
    piece.SetDrawPointUnclipped(point);
    g_Oberon.AddZura(piece);
}

void Sprite_Hole::InitHole(short sessionID, const XPoint& point, const char* variant)
{
    InitGroundPiece(*this, sessionID, cHoleName, cHoleKind, cHoleStrip, variant != nullptr ? variant : "", point);
}
