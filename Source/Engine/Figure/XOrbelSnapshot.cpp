// Snapshots: a figure drawn in one pose into an off-screen port and packed
// as a picture, for head shots and framed portraits.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "Figure/XOrbel.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XSprite.h"
#include "Platform/Draw/Gdi.h"

namespace {

// The port is this much wider and taller than the picture.
constexpr int cPortMargin = 32;
constexpr int cNameColor = 244;
constexpr int cNameFontHeight = -10;
constexpr int cDecorationTransparent = 253;

// What a portrait adds to a snapshot; all null for a plain one.
struct PortraitParts {
    const char* name = nullptr;
    const XRect* nameRect = nullptr;
    Filmstrip* frame = nullptr;
    const zqvector<Filmstrip*>* decorations = nullptr;
    const zqvector<XPoint*>* points = nullptr;
};

int64_t RoundUpTo4(int64_t width)
{
    return (width + 3) / 4 * 4;
}

// Rectangles lie within this distance of the origin, so their edges and
// the origin moves computed from them never overflow.
constexpr int64_t cMaxCoordinate = int64_t{1} << 24;

// A rectangle a port can be made for: not empty, not inverted, and small
// enough that the port with its margin stays within the bitmap limits.
void CheckRect(const XRect& r)
{
    for (int64_t edge : {int64_t{r.left}, int64_t{r.top}, int64_t{r.right}, int64_t{r.bottom}})
        if (edge < -cMaxCoordinate || edge > cMaxCoordinate)
            RaiseEngineErrorNumber(eErrGDI, static_cast<long>(edge));
    const int64_t width = int64_t{r.right} - r.left;
    const int64_t height = int64_t{r.bottom} - r.top;
    if (width <= 0 || height <= 0)
        RaiseEngineErrorNumber(eErrGDI, static_cast<long>(width <= 0 ? width : height));
    if (width > plat::kMaxBitmapSide - cPortMargin || height > plat::kMaxBitmapSide - cPortMargin)
        RaiseEngineErrorNumber(eErrGDI, static_cast<long>(width > height ? width : height));
}

void DrawSprite(XSprite* sprite, XDrawPort* port)
{
    if (sprite == nullptr)
        return;
    const XRect rect = sprite->GetDrawRect();
    sprite->Draw(&rect, &rect, port, eStackDraw_Normal);
}

void DrawDecorations(XDrawPort* port, const zqvector<Filmstrip*>& strips, const zqvector<XPoint*>& points)
{
    // Strips beyond the last point have nowhere to go.
    const int32_t count = std::min(strips.GetSize(), points.GetSize());
    for (int32_t i = 0; i < count; ++i) {
        Filmstrip* strip = strips[i];
        const XPoint* point = points[i];
        if (strip == nullptr || point == nullptr)
            continue;
        XRect r = strip->GetBounds(0);
        r.Offset(*point);
        r.Offset(XPoint(-((r.right - r.left) / 2), -((r.bottom - r.top) / 2)));
        strip->DrawFilmstripImage(port, &r, nullptr, cDecorationTransparent, false);
    }
}

void DrawName(XDrawPort* port, const char* name, const XRect& rect)
{
    std::string text(name);
    port->XDrawText(text.data(), text.size() + 1, &rect, cNameColor, -1, 0, cNameFontHeight, 0);
}

void* TakeSnapshot(XOrbel& figure, const BallState* state, const XRect* figureRect, const XRect* pictureRect,
    int background, XSprite* behind, XSprite* front, const PortraitParts& parts)
{
    if (state == nullptr)
        RaiseEngineError(eErrUndefined, "Snapshot without a pose");
    // Every step works on a copy; it goes when this returns or throws.
    BallState copy(*state);

    XRect figureArea;
    XRect pictureArea;
    if (figureRect == nullptr) {
        figure.GetCartesianCoordinates(copy);
        const XRect& bounds = copy.m_Bounds;
        CheckRect(bounds);
        const int64_t width = RoundUpTo4(int64_t{bounds.right} - bounds.left);
        figureArea = XRect(0, 0, static_cast<int>(width), bounds.bottom - bounds.top);
        pictureArea = figureArea;
    } else if (pictureRect == nullptr) {
        CheckRect(*figureRect);
        figureArea = *figureRect;
        pictureArea = XRect(0, 0, figureRect->right - figureRect->left, figureRect->bottom - figureRect->top);
    } else {
        CheckRect(*figureRect);
        CheckRect(*pictureRect);
        figureArea = *figureRect;
        pictureArea = *pictureRect;
        pictureArea.right = static_cast<int>(pictureArea.left + RoundUpTo4(int64_t{pictureArea.right} - pictureArea.left));
    }
    CheckRect(pictureArea);

    // The port lives only for this call, whatever is thrown while it does.
    auto port = std::make_unique<XDrawPort>();
    const XRect portRect(0, 0, pictureArea.right - pictureArea.left + cPortMargin,
        pictureArea.bottom - pictureArea.top + cPortMargin);
    port->XInitPort(&portRect, 8, true, true, true);
    port->SetOrigin(-pictureArea.left, -pictureArea.top);
    port->XFillRect(pictureArea, background);
    if (parts.frame != nullptr) {
        const XRect frameRect = parts.frame->GetBounds(0);
        parts.frame->DrawFilmstripImage(port.get(), &frameRect, nullptr, -1, false);
    }

    DrawSprite(behind, port.get());
    figure.DisplayOrbelFrame(port.get(), figureArea, copy);
    DrawSprite(front, port.get());

    if (parts.decorations != nullptr && parts.points != nullptr)
        DrawDecorations(port.get(), *parts.decorations, *parts.points);
    if (parts.name != nullptr && parts.name[0] != '\0' && parts.nameRect != nullptr)
        DrawName(port.get(), parts.name, *parts.nameRect);

    void* picture = port->MakePictureFromBuffer(pictureArea);
    if (picture == nullptr)
        RaiseEngineErrorNumber(eErrPictureMemory, static_cast<long>(pictureArea.right - pictureArea.left));
    return picture;
}

} // namespace

void* XOrbel::Snapshot(const BallState* state, const XRect* figureRect, const XRect* pictureRect, int background,
    XSprite* behind, XSprite* front)
{
    return TakeSnapshot(*this, state, figureRect, pictureRect, background, behind, front, PortraitParts{});
}

void* XOrbel::SnapshotPortrait(const BallState* state, const XRect* figureRect, const XRect* pictureRect,
    int background, XSprite* behind, XSprite* front, const char* name, const XRect& nameRect, Filmstrip* frame,
    const zqvector<Filmstrip*>* decorations, const zqvector<XPoint*>* points)
{
    const PortraitParts parts{name, &nameRect, frame, decorations, points};
    return TakeSnapshot(*this, state, figureRect, pictureRect, background, behind, front, parts);
}
