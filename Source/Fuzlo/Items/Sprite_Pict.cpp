/*
 * Shows a chosen bitmap inside a frame by keeping two strips: m_Picture holds the loaded bitmap,
 * m_Scaled a mounted copy the size of m_PictRect. LoadPicture fills the first, brings the
 * rectangle up to date through FixRects, then has CreateScaled render the copy through
 * DrawPictureTo. Draw lays the finished copy over the frame and rebuilds it when the size of its
 * place has changed. InitToyExtraCode restores the path and hanging state, and the destructor
 * saves them.
 */
#include "Items/Sprite_Pict.h"

#include <cstring>

#include "Foundation/CDataFile.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/PathUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Hanging.h"
#include "Items/ToyValues.h"
#include "Shell/FuzloApp.h"

namespace {
constexpr const char* cPictFileValue = "PictFile";
constexpr CursorType cFrameGrabCursor = 5;
constexpr const char* cDefaultPictures[] = {"\\Art\\AutoBuild\\Picture.bmp", "\\Art\\AutoBuild\\Picture2.bmp",
                                            "\\Art\\AutoBuild\\Picture3.bmp"};

// The picture's rectangle moved so that its centre is r's centre.
XRect PictCentredOn(const XRect& picture, const XRect& r)
{
    const XPoint from = xrect::Centre(picture);
    const XPoint to = xrect::Centre(r);
    XRect out = picture;
    out.Offset(XPoint(to.x - from.x, to.y - from.y));
    return out;
}

bool PictWithin(const XRect& inner, const XRect& outer)
{
    // Edges may coincide, so a picture exactly as large as its place counts as within and is drawn
    // unscaled.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool PictIsEmpty(const XRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}
} // namespace

Sprite_Pict::Sprite_Pict() : m_Picture(new Filmstrip), m_Scaled(new Filmstrip)
{
    SetCaseable(true);
    SetGrabCurs(cFrameGrabCursor);
    SetPhysical(false);
}

Sprite_Pict::~Sprite_Pict()
{
    hanging::SavePhysical(*this);
    const std::string key = toyvalues::Key(*this, cPictFileValue);
    const toyvalues::Step step = toyvalues::SaveStep(*this);
    // A write step with an empty name falls through to the delete, so a frame showing a default
    // picture leaves no old path behind. With eNothing the stored value is not touched.
    if (step == toyvalues::Step::eWrite && m_PictName[0] != '\0')
        g_DataFile.SetInstCString(key.c_str(), m_PictName);
    else if (step != toyvalues::Step::eNothing)
        toyvalues::Delete(key);
    delete m_Picture;
    delete m_Scaled;
}

void Sprite_Pict::InitToyExtraCode(bool, Host*)
{
    SetPhysical(hanging::RestoredPhysical(*this));
    if (!GetPhysical())
        hanging::Hang(*this, true);
    char name[cNameSize] = {};
    // A path too long for the name counts as absent.
    if (!g_DataFile.GetInstCString(toyvalues::Key(*this, cPictFileValue).c_str(), name, sizeof name, true))
        name[0] = '\0';
    SafeStringCopy(m_PictName, name, sizeof m_PictName);
    // Loads without warnings: if the saved file can no longer be used and no picture is loaded
    // yet, the default quietly takes its place and the name is emptied.
    LoadPicture(m_PictName, false);
}

void Sprite_Pict::RunClicksClicked()
{
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_LoadPicture, this));
}

void Sprite_Pict::RunClicksDropped(const char* dropped, const char* resting)
{
    XRect test = GetDrawRect();
    test.bottom += cDropDepth;
    hanging::Dropped(*this, hanging::HangsAfterDrop(*this, test, false), dropped, resting);
}

void Sprite_Pict::RemInHostExtraCode(Host& host, const char*, const char*)
{
    hanging::LeaveHost(*this, host);
}

void Sprite_Pict::FixRects(bool force)
{
    // Without a strip the rectangle becomes empty, which makes CreateScaled drop its copy and Draw
    // stop after the frame. With frame 2 shown, the marker is frame 11.
    if (!GetMoved() && !force)
        return;
    SetMoved(false);
    const Filmstrip* strip = GetFilmstrip();
    m_PictRect = strip != nullptr ? hanging::MarkerRect(*this, strip->GetCurIndex(), cPictureFrameOffset) : XRect();
}

void Sprite_Pict::LoadPicture(const char* path, bool warn)
{
    // The flag decides only whether a message appears; an unusable file is refused either way.
    const auto warning = [&](int code) {
        if (warn)
            WarnErr::WarningMessageString(static_cast<ErrorType>(code), path, cWarnCaption, cWarnProlog);
    };
    if (path != nullptr && path[0] != '\0') {
        try {
            // Only the two headers decide whether the file is tried; the
            // pixels then go through the bounded bitmap reader.
            constexpr uint32_t cUntouched = 0xFFFFFFFFu;
            Filmstrip probe;
            Filmstrip::BitmapFileHeader fileHeader;
            plat::BitmapInfoHeader info;
            // The preset value tells a missing file from one that was read. A file with another
            // signature and a size of 40 goes on to the format checks; one whose type and size
            // both read 0 does not.
            info.size = cUntouched;
            const bool bitmap = probe.GetBitmapInfoHeader(path, fileHeader, info);
            // A signature other than "BM" still has its fields read; a
            // missing file leaves them untouched, a short one zeroes them.
            const bool readable = std::strlen(path) < static_cast<size_t>(cNameSize) &&
                                  (bitmap || (info.size != cUntouched && (fileHeader.type != 0 || info.size != 0)));
            // The length limit leaves room for the terminator in m_PictName: 259 characters fit,
            // 260 are refused.
            if (!readable) {
                warning(cWarnNotBitmap);
            } else if (info.compression != 0) {
                warning(cWarnCompressed);
            } else if (info.planes == 1 && info.bitCount == 8) {
                // The name is copied after the load, so a load that throws never records its path.
                m_Picture->LoadBMPFilmstrip(path, cPictureTransparent);
                SafeStringCopy(m_PictName, path, sizeof m_PictName);
                SetDirty(true);
                // The cast gives null when the host is not a sprite, so only a sprite holding the
                // frame is told to recompute and repaint.
                if (auto* holder = dynamic_cast<ZuraSprite*>(GetInHost())) {
                    holder->FixRects(true);
                    holder->SetDirty(true);
                }
            } else {
                warning(cWarnNot8Bit);
            }
        } catch (ErrorType) {
            // Unlike a refused file, a load that throws costs the earlier picture too: the strip
            // is unloaded and the default is loaded below.
            m_Picture->UnloadFilmstrip();
            XApex::ClearError();
        }
    }
    // A refused file leaves the earlier picture loaded and skips this block. Emptying the name
    // keeps a default picture from being saved as the player's choice.
    if (!m_Picture->GetFilmstripLoaded()) {
        m_PictName[0] = '\0';
        // Any value but 1 or 2 becomes 0, which keeps the index within the three paths.
        const int which = m_DefaultPicture == 1 ? 1 : m_DefaultPicture == 2 ? 2 : 0;
        try {
            m_Picture->LoadBMPFilmstrip(cDefaultPictures[which], cPictureTransparent);
        } catch (ErrorType) {
            // Without its default pictures the frame shows its ground only.
            m_Picture->UnloadFilmstrip();
            XApex::ClearError();
        }
    }
    m_Picture->SetCurIndex(0);
    // The rectangle must be current before CreateScaled, which takes the copy's size from it.
    FixRects(true);
    CreateScaled();
}

void Sprite_Pict::CreateScaled()
{
    const int width = m_PictRect.right - m_PictRect.left;
    const int height = m_PictRect.bottom - m_PictRect.top;
    if (width <= 0 || height <= 0) {
        m_Scaled->UnloadFilmstrip();
        return;
    }
    m_Scaled->LoadEmptyFilmstrip(XSize(width, height));
    m_Scaled->SetCurIndex(0);
    DrawPictureTo(*m_Scaled, XRect(0, 0, width, height));
}

void Sprite_Pict::DrawPictureTo(XAbstractDraw& target, const XRect& rect)
{
    if (PictIsEmpty(rect))
        return;
    const bool loaded = m_Picture->GetFilmstripLoaded() && m_Picture->GetNumFrames() > 0;
    // The picture is first centred at its own size: 100 x 80 in a place of 120 x 100 fits and
    // stays unscaled. If an edge sticks out, it is fitted into the place less 6 on each side, here
    // 108 x 88.
    XRect b = loaded ? PictCentredOn(m_Picture->GetBounds(m_Picture->GetCurIndex()), rect) : XRect();
    const bool scaled = loaded && !PictWithin(b, rect);
    const XRect inset(rect.left + cScaledInset, rect.top + cScaledInset, rect.right - cScaledInset,
                      rect.bottom - cScaledInset);
    if (scaled)
        b = m_Picture->GetScaledRect(inset);
    // Painted back to front: ground, border, picture. The picture covers the middle of the border
    // block, so only a rim shows.
    target.XFillRect(rect, cGroundColor);
    if (!loaded)
        return;
    XRect border(b.left - cBorderWidth, b.top - cBorderWidth, b.right + cBorderWidth, b.bottom + cBorderWidth);
    // Cut to the place so the border never spills over the frame. An unscaled picture 118 wide in
    // a place of 120 keeps a rim of 1 at each side instead of 3.
    border.Intersect(border, rect);
    if (!PictIsEmpty(border))
        target.XFillRect(border, cBorderColor);
    if (scaled) {
        // A place 12 or less wide or high has no room left inside the inset, so no picture is
        // drawn.
        if (!PictIsEmpty(inset))
            m_Picture->DrawFilmstripImageScaled(target, inset);
    } else {
        m_Picture->DrawFilmstripImage(&target, &b, nullptr, -1, false);
    }
}

void Sprite_Pict::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    const int width = m_PictRect.right - m_PictRect.left;
    const int height = m_PictRect.bottom - m_PictRect.top;
    const XRect have = m_Scaled->GetFilmstripLoaded() ? m_Scaled->GetBounds(0) : XRect();
    // Only the size is compared, so a frame that merely moves reuses its copy. A new picture in a
    // place of the same size would go unnoticed here, which is why LoadPicture calls CreateScaled
    // itself.
    if (have.right - have.left != width || have.bottom - have.top != height)
        CreateScaled();
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    if (port == nullptr || width <= 0 || height <= 0 || !m_Scaled->GetFilmstripLoaded())
        return;
    const XRect place = PictCentredOn(m_Scaled->GetBounds(0), m_PictRect);
    m_Scaled->DrawFilmstripImage(0, port, &place, clip, -1, false);
}

void Sprite_Pict::DrawAwayFrameTo(XDrawPort* port)
{
    ToySprite::DrawAwayFrameTo(port);
    if (port == nullptr)
        return;
    const XPoint c = xrect::Centre(GetDrawRect());
    // Right and bottom are counted from left and top because the halves round down: 33 / 2 is 16,
    // so a centre at 100 gives 84 to 117, the full 33. Adding 16 on both sides would give 32.
    const XRect box(c.x - cAwayWidth / 2, c.y - cAwayHeight / 2, c.x - cAwayWidth / 2 + cAwayWidth,
                    c.y - cAwayHeight / 2 + cAwayHeight);
    port->XFillRect(box, cGroundColor);
    if (m_Picture->GetFilmstripLoaded() && m_Picture->GetNumFrames() > 0)
        m_Picture->DrawFilmstripImageScaled(*port, box);
}
