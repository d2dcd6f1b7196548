/*
 * Turns bitmap resources into packed DIB blocks and paints pictures and text into dialog items or
 * plain rectangles. A DIB is first checked and measured, then made into a temporary device bitmap;
 * a ready device bitmap skips those steps. Both routes meet in PaintPicture, which asks
 * PlaceStretchedPicture for the source and destination rectangles and then copies opaquely or
 * around a key colour. Text goes through WithFont, so measuring and drawing happen with the same
 * font selected. The palette shared by loading and painting is XDrawPort::theirPalette, which is
 * read here and not changed.
 */
#include "Dialogs/DialogBitmaps.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Foundation/XApex.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Font.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"

namespace {

// A text name is cut to this length before it goes into an error message; the lookup itself gets
// the full name.
constexpr size_t cMaxResourceNameText = 1023;

// Copies the resource's bytes into a new movable block; see the header for
// the errors. `describe` writes the resource's name into the error.
template <class Describe>
plat::MemoryHandle CopyBitmapResource(plat::ModuleHandle module, plat::ResName name, bool throwIfMissing,
                                      Describe describe)
{
    const plat::ResourceHandle resource =
        plat::FindModuleResource(module, plat::ResName::Number(plat::rt::Bitmap), name);
    if (resource == nullptr) {
        // The flag decides between an error and a plain null for a resource that is absent, has no
        // data or is empty. Running out of memory or failing to lock the block raises an error
        // whatever the flag says.
        if (throwIfMissing)
            describe(eErrResourceNotFound);
        return nullptr;
    }
    const auto* bytes = static_cast<const uint8_t*>(plat::ResourceData(module, resource));
    size_t size = plat::ResourceSize(module, resource);
    if (bytes == nullptr || size == 0) {
        if (throwIfMissing)
            describe(eErrResourceDidntLoad);
        return nullptr;
    }
    // A resource kept as a whole BMP file is a packed DIB behind its file
    // header.
    if (size > cBmpFileHeaderSize && bytes[0] == 'B' && bytes[1] == 'M') {
        // Pointer and size move by the same amount, so the block starts at the DIB header and the
        // copy ends where the resource ends.
        bytes += cBmpFileHeaderSize;
        size -= cBmpFileHeaderSize;
    }
    // The new block passes to the caller, who has to free it.
    plat::MemoryHandle block = plat::AllocateMemory(size, 0);
    if (block == nullptr)
        RaiseEngineErrorNumber(eErrOutOfMemory, static_cast<long>(size));
    void* target = plat::LockMemory(block);
    if (target == nullptr) {
        // Freed before the error is raised, because after that nobody holds the handle.
        plat::FreeMemory(block);
        RaiseEngineError(eErrLockHandle);
    }
    std::memcpy(target, bytes, size);
    plat::UnlockMemory(block);
    return block;
}

// A 32-bit display bitmap's pixel at (x, y) from the top.
uint32_t* PixelAt(const plat::BitmapFacts& facts, int x, int y)
{
    // Bottom-up bitmaps store the lowest line first: with a height of 100, y = 0 is stored row 99
    // and y = 99 is row 0.
    const int row = facts.topDown ? y : facts.height - 1 - y;
    // The row offset is counted in bytes and so is added before the cast; x is added after it and
    // counts whole 32-bit pixels.
    return reinterpret_cast<uint32_t*>(facts.bits + static_cast<size_t>(row) * static_cast<size_t>(facts.rowBytes)) + x;
}

// Copies S of the picture into D, leaving the picture's pixels of the key
// colour unpainted: the destination is cut out by a mask (key pixels white,
// others black), and the picture with its key pixels made black is added.
void CopyTransparent(plat::DcHandle dc, plat::DcHandle pictureDc, plat::BitmapHandle picture,
                     const XTRect<int, long>& d, const XTRect<int, long>& s, uint32_t key)
{
    // The pixels are read and changed in memory below, so a picture of another depth, or one
    // without reachable bits, leaves the destination as it was.
    plat::BitmapFacts facts;
    if (!plat::QueryBitmap(picture, facts) || facts.bitCount != 32 || facts.bits == nullptr)
        return;
    plat::BitmapHandle mask = plat::CreateDisplayBitmap(dc, facts.width, facts.height);
    plat::BitmapFacts maskFacts;
    if (mask == nullptr || !plat::QueryBitmap(mask, maskFacts) || maskFacts.bits == nullptr) {
        if (mask != nullptr)
            plat::DestroyBitmap(mask);
        return;
    }
    // This pass changes the picture itself as well as filling the mask: its key pixels become 0
    // and stay so. A bitmap that must keep its pixels therefore cannot be passed here; the one
    // caller that can ask for transparency, PaintDib, hands over a temporary bitmap.
    for (int y = 0; y < facts.height; ++y)
        for (int x = 0; x < facts.width; ++x) {
            uint32_t* p = PixelAt(facts, x, y);
            // The top byte takes no part in the comparison; the key is laid out as 0xRRGGBB.
            const bool isKey = (*p & 0xFFFFFFu) == key;
            *PixelAt(maskFacts, x, y) = isKey ? 0xFFFFFFu : 0u;
            if (isKey)
                *p = 0;
        }
    plat::DcHandle maskDc = plat::OpenMemoryContext(dc);
    plat::BitmapHandle oldMask = plat::UseBitmap(maskDc, mask);
    const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    // The And must come before the Or. Over a destination pixel 0x336699, a key pixel gives And
    // 0xFFFFFF, Or 0, and 0x336699 stays; a picture pixel 0x102030 gives And 0, Or 0x102030, and
    // replaces it. The other way round, the black mask would wipe out the picture just added.
    plat::StretchCopy(dc, d.left, d.top, dw, dh, maskDc, s.left, s.top, sw, sh, plat::rop::And);
    plat::StretchCopy(dc, d.left, d.top, dw, dh, pictureDc, s.left, s.top, sw, sh, plat::rop::Or);
    // The mask is taken out of its context before either is destroyed, as a bitmap still selected
    // into a context should not be deleted.
    plat::UseBitmap(maskDc, oldMask);
    plat::DestroyContext(maskDc);
    plat::DestroyBitmap(mask);
}

} // namespace

plat::MemoryHandle GetDIBHandleForBitmapResource(plat::ModuleHandle module, int32_t id, bool throwIfMissing)
{
    // Only the low 16 bits name the resource: 0x10087 looks up number 135, and an error reports
    // that number too.
    const int number = static_cast<int>(id & 0xFFFF);
    return CopyBitmapResource(module, plat::ResName::Number(number), throwIfMissing,
                              [number](ErrorType code) { RaiseEngineErrorNumber(code, number); });
}

plat::MemoryHandle GetDIBHandleForBitmapResource(plat::ModuleHandle module, const char* name, bool throwIfMissing)
{
    // The error path measures the name with strnlen, which must not get a null pointer.
    if (name == nullptr)
        name = "";
    return CopyBitmapResource(module, plat::ResName::Text(name), throwIfMissing, [name](ErrorType code) {
        const std::string text(name, strnlen(name, cMaxResourceNameText));
        RaiseEngineError(code, text.c_str());
    });
}

// Gives an item's rectangle in the dialog's client coordinates; on false, `rect` is left
// untouched. One corner is converted and the size added to it: an item at screen (300, 200) to
// (400, 260), in a client area starting at (280, 150), gives (20, 50) to (120, 110).
bool GetDlgItemClientRect(plat::WindowHandle dialog, int item, XTRect<int, long>& rect)
{
    plat::WindowHandle control = plat::GetDialogItem(dialog, item);
    plat::Rect screen;
    if (control == nullptr || !plat::GetWindowScreenRect(control, screen))
        return false;
    plat::Point corner{screen.left, screen.top};
    if (!plat::ScreenToClientPoint(dialog, corner))
        return false;
    rect = XTRect<int, long>(corner.x, corner.y, corner.x + (screen.right - screen.left),
                             corner.y + (screen.bottom - screen.top));
    return true;
}

// On entry `d` is the area available and on return the area to paint; `s` is output only. The work
// is pure arithmetic, so no context is needed.
void PlaceStretchedPicture(EStretchType stretch, int bw, int bh, XTRect<int, long>& d, XTRect<int, long>& s,
                           bool centre)
{
    s = XTRect<int, long>(0, 0, bw, bh);
    const long rw = d.right - d.left;
    const long rh = d.bottom - d.top;
    // Auto keeps a picture that fits at its own size and shrinks a larger one: in a 100 x 50 area,
    // 40 x 30 is centred and 120 x 30 is fitted.
    if (stretch == eStretchAuto)
        stretch = bw <= rw && bh <= rh ? eStretchCenter : eStretchFit;
    switch (stretch) {
    case eStretchCenter:
        if (centre) {
            // A smaller picture moves the destination in, a larger one moves the source in so that
            // its middle shows. For an area from 10 to 110, a width of 40 starts at 40, while a
            // width of 160 starts at source column 30.
            if (bw < rw)
                d.left += static_cast<int>((rw - bw) / 2);
            else if (bw > rw)
                s.left += static_cast<int>((bw - rw) / 2);
            if (bh < rh)
                d.top += static_cast<int>((rh - bh) / 2);
            else if (bh > rh)
                s.top += static_cast<int>((bh - rh) / 2);
        }
        // The destination is clipped first and the source then takes its size, so both end equal
        // and the copy is one to one. With the width of 160 above, the destination stays 10 to 110
        // and the source becomes 30 to 130. Without centring, the top left part of a large picture
        // is shown.
        d.right = std::min(d.left + (s.right - s.left), d.right);
        d.bottom = std::min(d.top + (s.bottom - s.top), d.bottom);
        s.right = s.left + (d.right - d.left);
        s.bottom = s.top + (d.bottom - d.top);
        break;
    case eStretchFit: {
        // Both sizes are divisors below.
        if (bw <= 0 || bh <= 0)
            break;
        // The ratios are in thousandths because whole-number division would lose the fraction;
        // they serve only to find which side limits the scale.
        const long rx = rw * 1000 / bw;
        const long ry = rh * 1000 / bh;
        if (rx >= ry) {
            const long scaledWidth = rh * bw / bh;
            const long pad = (scaledWidth - rw + 1) / 2;
            d.left -= static_cast<int>(pad);
            d.right += static_cast<int>(pad);
        } else {
            // The pad is normally negative and so pulls the edges inwards. A 200 x 100 picture in
            // a 100 x 100 area has ratios 500 and 1000, a scaled height of 50 and a pad of (50 -
            // 100 + 1) / 2 = -24, so it is painted from 24 to 76. A small picture is enlarged in
            // the same way.
            const long scaledHeight = rw * bh / bw;
            const long pad = (scaledHeight - rh + 1) / 2;
            d.top -= static_cast<int>(pad);
            d.bottom += static_cast<int>(pad);
        }
        break;
    }
    // Other kinds keep the whole area and the whole picture, which stretches it without regard to
    // its proportions.
    default:
        break;
    }
}

namespace {

// Steps shared by the painters, from the target rectangle on: inset, erase,
// placement, palette, copy. `picture` is a device bitmap of bw x bh that the
// painter owns or borrows (it is never deleted here). Answers the
// destination rectangle.
XTRect<int, long> PaintPicture(plat::BitmapHandle picture, int bw, int bh, XTRect<int, long> target,
                               plat::DcHandle dc, int erase, EStretchType stretch, bool transparent, bool inset,
                               bool centre, int red, int green, int blue)
{
    // Done before the erase, so the two-pixel rim keeps its pixels through the white fill.
    if (inset) {
        target.left += 2;
        target.top += 2;
        target.right -= 2;
        target.bottom -= 2;
    }
    if (erase != 0)
        plat::FillArea(dc, plat::Rect{target.left, target.top, target.right, target.bottom}, plat::WhiteBrush());

    XTRect<int, long> d = target;
    XTRect<int, long> s;
    PlaceStretchedPicture(stretch, bw, bh, d, s, centre);

    // Read once, so that selecting the palette here and giving the old one back at the end hang on
    // the same value.
    const plat::PaletteHandle palette = XDrawPort::theirPalette;
    plat::PaletteHandle oldPalette = nullptr;
    if (palette != nullptr) {
        oldPalette = plat::UsePalette(dc, palette, false);
        plat::ActivatePalette(dc);
    }
    plat::DcHandle memory = plat::OpenMemoryContext(dc);
    // A picture that could not be made is skipped here, but the erase has been done and the
    // placement is still returned.
    if (memory != nullptr && picture != nullptr) {
        plat::BitmapHandle oldBitmap = plat::UseBitmap(memory, picture);
        const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
        if (transparent) {
            const uint32_t key = (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(blue & 0xFF);
            CopyTransparent(dc, memory, picture, d, s, key);
        } else if (stretch == eStretchCenter) {
            // This tests the kind the caller passed, not what Auto was resolved to inside
            // PlaceStretchedPicture. Auto therefore takes the stretching branch even for a centred
            // picture, where both sizes are equal.
            plat::CopyPixels(dc, d.left, d.top, dw, dh, memory, s.left, s.top, plat::rop::Copy);
        } else {
            plat::StretchCopy(dc, d.left, d.top, dw, dh, memory, s.left, s.top, sw, sh, plat::rop::Copy);
        }
        // The picture has to leave the context here, since PaintDib destroys it straight after.
        plat::UseBitmap(memory, oldBitmap);
    }
    if (memory != nullptr)
        plat::DestroyContext(memory);
    if (palette != nullptr)
        plat::UsePalette(dc, oldPalette, false);
    return d;
}

// The size of a packed DIB that is whole (header, colour table and pixels
// inside its block) and has a width and a height; false otherwise.
bool PaintableDibSize(plat::MemoryHandle dib, int& bw, int& bh)
{
    void* data = dib != nullptr ? plat::LockMemory(dib) : nullptr;
    DibLayout layout;
    const bool good = data != nullptr && CheckPackedDib(data, plat::MemorySize(dib), layout);
    if (data != nullptr)
        plat::UnlockMemory(dib);
    if (!good)
        return false;
    // Sizes are taken as signed 16-bit values: a width of 40000 turns into -25536 and is refused
    // by the test below.
    bw = static_cast<int16_t>(layout.header.width);
    bh = static_cast<int16_t>(layout.header.height);
    return bw > 0 && bh > 0;
}

XTRect<int, long> PaintDib(plat::MemoryHandle dib, int bw, int bh, const XTRect<int, long>& target, plat::DcHandle dc,
                           int erase, EStretchType stretch, bool transparent, bool inset, bool centre, int red,
                           int green, int blue)
{
    // The device bitmap lives for this one call, and may come back null; PaintPicture copes with
    // that.
    plat::BitmapHandle picture = BitmapFromDib(dib, XDrawPort::theirPalette);
    const XTRect<int, long> d =
        PaintPicture(picture, bw, bh, target, dc, erase, stretch, transparent, inset, centre, red, green, blue);
    if (picture != nullptr)
        plat::DestroyBitmap(picture);
    return d;
}

// Runs `draw` with the font selected and the background mode set, then
// gives the context its font and mode back. A null font draws nothing.
template <class Draw>
void WithFont(plat::FontHandle font, plat::DcHandle dc, int backgroundMode, Draw draw)
{
    if (font == nullptr || dc == nullptr)
        return;
    const plat::FontHandle oldFont = plat::UseFont(dc, font);
    const int oldMode = plat::SetContextBackMode(dc, backgroundMode);
    draw();
    plat::SetContextBackMode(dc, oldMode);
    plat::UseFont(dc, oldFont);
}

// The text's lines broken at blanks so that none is wider than `width`
// (a word wider than that stands alone); its own line breaks are kept.
std::string BreakAtWords(plat::DcHandle dc, const char* text, int width)
{
    auto wide = [&](const std::string& s) {
        plat::TextExtent extent;
        plat::MeasureContextText(dc, s.c_str(), static_cast<int>(s.size()), extent);
        return extent.width > width;
    };
    // `word` gathers characters since the last blank, `line` the words accepted so far, and `out`
    // the finished lines.
    std::string out, line, word;
    auto endWord = [&] {
        // Blanks in a row end an empty word, so they shrink to one and leading blanks vanish.
        if (word.empty())
            return;
        const std::string joined = line.empty() ? word : line + " " + word;
        // The line is tested with the new word before taking it. An empty line takes any word,
        // which is how an overlong one gets a line to itself.
        if (!line.empty() && wide(joined)) {
            out += line + "\n";
            line = word;
        } else {
            line = joined;
        }
        word.clear();
    };
    for (const char* p = text; *p != 0; ++p) {
        if (*p == ' ') {
            endWord();
        } else if (*p == '\n' || *p == '\r') {
            // The pending word must join its line before the line is closed. A "\r\n" pair counts
            // as one break, so "a\r\nb" becomes "a\nb".
            endWord();
            out += line + "\n";
            line.clear();
            if (*p == '\r' && p[1] == '\n')
                ++p;
        } else {
            word += *p;
        }
    }
    // The last word has no blank after it to end it.
    endWord();
    return out + line;
}

} // namespace

// Returns where the picture was placed, after inset and centring or fitting, rather than the
// item's own rectangle; a default rectangle comes back when nothing could be painted.
XTRect<int, long> PaintDIBToDlgItemHANDLE(plat::MemoryHandle dib, plat::WindowHandle dialog, plat::DcHandle dc,
                                          int item, int erase, EStretchType stretch, bool transparent, bool inset,
                                          int red, int green, int blue)
{
    int bw = 0, bh = 0;
    XTRect<int, long> target;
    // Only a block whose header, colour table and pixels all fit is
    // painted: a thumbnail comes from an add-on.
    if (!PaintableDibSize(dib, bw, bh) || !GetDlgItemClientRect(dialog, item, target))
        return {};
    return PaintDib(dib, bw, bh, target, dc, erase, stretch, transparent, inset, true, red, green, blue);
}

// Here the rectangle is already in the context's coordinates, and the caller chooses whether the
// picture is centred.
void PaintDIBToRectHANDLE(plat::MemoryHandle dib, int left, int top, int right, int bottom, plat::DcHandle dc,
                          int erase, EStretchType stretch, bool transparent, bool inset, bool centre, int red,
                          int green, int blue)
{
    int bw = 0, bh = 0;
    if (!PaintableDibSize(dib, bw, bh))
        return;
    PaintDib(dib, bw, bh, XTRect<int, long>(left, top, right, bottom), dc, erase, stretch, transparent, inset, centre,
             red, green, blue);
}

// The bitmap stays the caller's. It is painted opaquely, inset and centred, so the three zero
// colour values are not used.
void PaintBitmapToDlgItem(plat::BitmapHandle bitmap, plat::WindowHandle dialog, plat::DcHandle dc, int item,
                          int erase, EStretchType stretch)
{
    plat::BitmapFacts facts;
    XTRect<int, long> target;
    if (bitmap == nullptr || !plat::QueryBitmap(bitmap, facts) || facts.width <= 0 || facts.height <= 0 ||
        !GetDlgItemClientRect(dialog, item, target))
        return;
    PaintPicture(bitmap, facts.width, facts.height, target, dc, erase, stretch, false, true, true, 0, 0, 0);
}

void DrawTextLineInDlgItem(plat::FontHandle font, const char* text, plat::WindowHandle dialog, plat::DcHandle dc,
                           int item, int mode, int backgroundMode)
{
    XTRect<int, long> r;
    if (text == nullptr || !GetDlgItemClientRect(dialog, item, r))
        return;
    WithFont(font, dc, backgroundMode, [&] {
        // Measured inside WithFont because the extent depends on the selected font.
        plat::TextExtent extent;
        plat::MeasureContextText(dc, text, -1, extent);
        int x = r.left, y = r.top;
        // Mode 1 centres across the item, other modes start at its left edge: a text 50 wide in an
        // item 120 wide moves in by 35. Vertical centring does not depend on the mode. Text larger
        // than the item starts at its top left corner.
        if (mode == 1 && extent.width < r.right - r.left)
            x += static_cast<int>((r.right - r.left - extent.width) / 2);
        if (extent.height < r.bottom - r.top)
            y += static_cast<int>((r.bottom - r.top - extent.height) / 2);
        plat::DrawTextAt(dc, x, y, text, -1);
    });
}

void DrawTextInDlgItem(plat::FontHandle font, const char* text, plat::WindowHandle dialog, plat::DcHandle dc,
                       int item, uint32_t format, int backgroundMode)
{
    XTRect<int, long> r;
    if (text == nullptr || !GetDlgItemClientRect(dialog, item, r))
        return;
    DrawTextInRect(font, text, dc, r.left, r.top, r.right, r.bottom, format, backgroundMode);
}

void DrawTextInRect(plat::FontHandle font, const char* text, plat::DcHandle dc, int left, int top, int right,
                    int bottom, uint32_t format, int backgroundMode)
{
    if (text == nullptr)
        return;
    WithFont(font, dc, backgroundMode, [&] {
        // Word breaks and bottom alignment are worked out here, and their flags are then removed
        // from what the platform call gets. Breaking applies to text that is not single-line,
        // bottom alignment to single-line text: with a bottom of 80 and a height of 16 it starts
        // at 64.
        std::string lines = text;
        if ((format & cWordBreak) != 0 && (format & plat::textformat::SingleLine) == 0)
            lines = BreakAtWords(dc, text, right - left);
        int y = top;
        if ((format & cBottom) != 0 && (format & plat::textformat::SingleLine) != 0) {
            plat::TextExtent extent;
            plat::MeasureContextText(dc, lines.c_str(), -1, extent);
            y = bottom - static_cast<int>(extent.height);
        }
        plat::DrawTextInRect(dc, lines.c_str(), -1, plat::Rect{left, y, right, bottom},
                             format & ~(cWordBreak | cBottom));
    });
}

// The slot owns its bitmap, so it must hold null or a live bitmap on entry. It is overwritten with
// whatever the load returns and never keeps the destroyed handle.
void ReloadDialogPicture(plat::BitmapHandle& slot, int resource)
{
    if (slot != nullptr)
        plat::DestroyBitmap(slot);
    slot = LoadBitmapWithPalette(plat::ProgramModule(), plat::ResName::Number(resource), XDrawPort::theirPalette);
}

intptr_t PaintDialogPicture(plat::WindowHandle dialog, plat::BitmapHandle bitmap, int item)
{
    plat::PaintInfo paint;
    plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
    if (dc != nullptr)
        PaintBitmapToDlgItem(bitmap, dialog, dc, item, 0, eStretchCenter);
    // Begin and end are paired even when no context was given; the begin call is also what marks
    // the window as painted, so a paint message is not sent again for the same area.
    plat::EndWindowPaint(dialog, paint);
    return 0;
}
