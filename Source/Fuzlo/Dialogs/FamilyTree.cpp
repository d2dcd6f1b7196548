/*
 * Draws the ancestors of one adopted baby as a tree and runs the scrolling window that shows it.
 * AdoptedBabyAncestry builds the root from the baby's records, MeasureFamilyTree turns the
 * caption's height and the number of generations into g_FamilyTree, and DrawFamilyTree walks the
 * parents from the root. The window's create handler keeps that order, since sizing and drawing
 * read the measures. All window state is in the one s_Tree, so one window can be open at a time.
 * Size and scroll messages update the scroll state and invalidate the view; the paint handler
 * draws from that state.
 */
#include "Dialogs/FamilyTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/PetProfile.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Foundation/LoadInfo.h"
#include "Platform/Draw/Font.h"
#include "Platform/Files/ProgramStrings.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XTimestamp.h"

// Holds the measures of the tree measured last, so measuring another tree changes the layout of
// one that is still open.
FamilyTreeMetrics g_FamilyTree;

namespace {

constexpr int cCaptionMeasure = 7003;
constexpr int cNodeHalfWidth = 59;
constexpr int cNodeHalfHeight = 45;
constexpr int cGenerationStep = 209;
// The picture inside a node's frame.
constexpr int cPictureWidth = 108;
constexpr int cPictureHeight = 80;

// Right and bottom lie one past the last pixel, so rectangles that only share an edge do not meet.
bool Meets(const plat::Rect& a, int left, int top, int right, int bottom)
{
    return left < a.right && a.left < right && top < a.bottom && a.top < bottom;
}

// The repaint rectangle in tree coordinates.
plat::Rect TreeRepaint(const FamilyTreeCanvas& canvas)
{
    // Adds the origin that the drawing calls subtract: with originX 300, repaint columns 0 to 100
    // are tree columns 300 to 400.
    return plat::Rect{canvas.repaint.left + canvas.originX, canvas.repaint.top + canvas.originY,
                      canvas.repaint.right + canvas.originX, canvas.repaint.bottom + canvas.originY};
}

// The adopted baby a record stands for, by identifier. A record without one
// (an ancestor known by name only) stands for none, though babies without an
// identifier share the same empty one.
int AdoptedIndexOf(const AncestryInfo& record)
{
    if (record.GetID() == XGUID::c_InvalidID)
        return -1;
    // The first match wins. The index also picks the baby's entry in s_AdoptedPetFuzloInfo, which
    // runs parallel to this array.
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i)
        if (FuzloInfo::s_AdoptedPetLoadInfo[i].itsGUID == record.GetID())
            return i;
    return -1;
}

void Line(const FamilyTreeCanvas& c, int x1, int y1, int x2, int y2)
{
    plat::SetPenPosition(c.dc, x1 - c.originX, y1 - c.originY, nullptr);
    plat::DrawLineTo(c.dc, x2 - c.originX, y2 - c.originY);
}

// Joins a child at (x, y) to parents at y - s and y + s: a stub from the frame's right edge to x +
// 104, then an upright with an arm at either end. The arms stop at x + 149, one short of the
// parents' frames, which start at x + 209 - 59 = x + 150.
void DrawConnectors(FamilyTreeCanvas& c, int x, int y, int s)
{
    if (!Meets(TreeRepaint(c), x + 59, y - s, x + 149 + 1, y + s + 1))
        return;
    ++c.connectorsDrawn;
    plat::PenHandle pen = plat::MakePen(plat::PenStyle::Solid, 3, plat::RgbColor(0, 0, 0));
    plat::PenHandle old = plat::UsePen(c.dc, pen);
    Line(c, x + 59, y, x + 104, y);
    Line(c, x + 104, y, x + 104, y - s);
    Line(c, x + 104, y - s, x + 149, y - s);
    Line(c, x + 104, y, x + 104, y + s);
    Line(c, x + 104, y + s, x + 149, y + s);
    // The pen leaves the context before it is destroyed, as a pen still selected must not be
    // deleted.
    plat::UsePen(c.dc, old);
    plat::DestroyPen(pen);
}

// An adopted baby takes its name, breed and owner from the adopted arrays, any other record from
// its own fields. The picture goes down first, then the frame, then the caption below; nodesDrawn
// counts only nodes that meet the repaint area.
void DrawNode(FamilyTreeCanvas& c, const AncestryInfo& record, int x, int y, const char* format,
              plat::BitmapHandle fallback)
{
    const int index = AdoptedIndexOf(record);
    // The adoption date stands in for a missing birth date; with neither, the date line stays
    // blank.
    const int32_t when = record.GetBirthDate() != 0 ? record.GetBirthDate() : record.GetAdoptionDate();
    const std::string date = when != 0 ? ProfileDate(when) : std::string();
    char caption[1024];
    auto text = [](const char* t) { return t != nullptr ? t : ""; };
    if (index >= 0) {
        const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[index];
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        const std::string name(header.itsName, strnlen(header.itsName, sizeof header.itsName));
        const FuzloInfo* own = FuzloInfo::s_AdoptedPetFuzloInfo[index].Get();
        std::snprintf(caption, sizeof caption, format, name.c_str(), FuzloInfo::GetBreedText(index), date.c_str(),
                      own != nullptr ? own->GetOwnerName() : "");
    } else {
        const char* breed = record.GetBreed();
        std::snprintf(caption, sizeof caption, format, text(record.GetName()),
                      text(breed != nullptr ? DownloadInfo::GetVisualBreedFromBreedName(breed, eLoadType_None) : nullptr),
                      date.c_str(), text(record.GetAdopter()));
    }
    // The cell tested is the frame plus the caption below it: with halfSpacing 70 it runs from y -
    // 45 to y + 95, of which the frame takes the rows to y + 45.
    if (!Meets(TreeRepaint(c), x - cNodeHalfWidth, y - cNodeHalfHeight, x + cNodeHalfWidth,
               y - cNodeHalfHeight + 2 * g_FamilyTree.halfSpacing))
        return;
    ++c.nodesDrawn;
    plat::BitmapHandle picture = fallback;
    if (index >= 0 && FuzloInfo::s_AdoptedPetFuzloInfo[index].Get() != nullptr &&
        FuzloInfo::s_AdoptedPetFuzloInfo[index]->GetThumbnailBitmap() != nullptr)
        picture = FuzloInfo::s_AdoptedPetFuzloInfo[index]->GetThumbnailBitmap();
    plat::BitmapFacts facts{};
    if (picture != nullptr && plat::QueryBitmap(picture, facts)) {
        plat::DcHandle source = plat::OpenMemoryContext(c.dc);
        plat::BitmapHandle old = plat::UseBitmap(source, picture);
        // Only the frame's inside: a larger picture shows its middle.
        const int width = std::min(facts.width, cPictureWidth);
        const int height = std::min(facts.height, cPictureHeight);
        // A 128 by 100 picture is read from (10, 10) and fills the 108 by 80 inside; a 60 by 40
        // one is read from (0, 0) and sits at the inside's top-left corner.
        plat::CopyPixels(c.dc, x - 54 - c.originX, y - 40 - c.originY, width, height, source,
                         (facts.width - width) / 2, (facts.height - height) / 2, plat::rop::Copy);
        // The picture is only borrowed: it is taken out of the context before that is destroyed,
        // and is not destroyed itself.
        plat::UseBitmap(source, old);
        plat::DestroyContext(source);
    }
    const plat::ColorRef colour = record.IsFemale() ? plat::PaletteRgbColor(240, 158, 183)
                                                    : plat::PaletteRgbColor(130, 202, 255);
    plat::PenHandle pen = plat::MakePen(plat::PenStyle::Solid, 2, colour);
    plat::PenHandle oldPen = plat::UsePen(c.dc, pen);
    // With the null brush DrawBox draws the outline alone; a filled box would cover the picture
    // just copied.
    plat::BrushHandle oldBrush = plat::UseBrush(c.dc, plat::NullBrush());
    plat::DrawBox(c.dc, x - 59 - c.originX, y - 45 - c.originY, x + 59 - c.originX, y + 45 - c.originY);
    plat::UseBrush(c.dc, oldBrush);
    plat::UsePen(c.dc, oldPen);
    plat::DestroyPen(pen);
    // A box 1000 wide around x lets a long caption run past the frame while centring keeps it
    // under the node. The text starts 5 rows below the frame's bottom edge.
    const plat::Rect box{x - 500 - c.originX, y + 50 - c.originY, x + 500 - c.originX, y + 250 - c.originY};
    plat::SetContextBackMode(c.dc, 1);
    plat::DrawTextInRect(c.dc, caption, static_cast<int>(std::strlen(caption)), box, plat::textformat::Center);
}

} // namespace

void MeasureFamilyTree(plat::DcHandle dc, const AncestryInfo* root, int maxDepth)
{
    char format[256] = "";
    plat::LoadProgramString(cCaptionMeasure, format, sizeof format);
    char text[256];
    std::snprintf(text, sizeof text, format, "Calc", "The", "Height", "Now");
    const plat::Rect box{0, 0, 1000, 1000};
    const int height = plat::DrawTextInRect(nullptr, text, static_cast<int>(std::strlen(text)), box,
                                            plat::textformat::Center);
    int measured = 0;
    if (dc != nullptr) {
        // Measured only: drawn far outside any target.
        const plat::Rect away{-20000, -20000, -19000, -19000};
        measured = plat::DrawTextInRect(dc, text, static_cast<int>(std::strlen(text)), away, plat::textformat::Center);
    }
    // The height measured in dc comes first, then the one taken without a context, then 30. A
    // caption 52 high gives a row of 72 and a half spacing of (72 + 90) / 2 = 81.
    g_FamilyTree.rowHeight = (measured > 0 ? measured : height > 0 ? height : 30) + 20;
    g_FamilyTree.halfSpacing = (g_FamilyTree.rowHeight + 90) / 2;
    // The root is not counted: a maximum depth of 3 gives 2, and one of 7 with maxDepth 4 gives 4.
    // No root, or a negative result, gives 0, which leaves room for the root alone.
    int depth = root != nullptr ? static_cast<int>(root->GetMaximumTreeDepth()) - 1 : 0;
    if (depth > maxDepth)
        depth = maxDepth;
    g_FamilyTree.depth = depth < 0 ? 0 : depth;
}

// The parents' offset halves with each generation, which keeps the branches apart: with
// halfSpacing 70 and depth 4 it is 560, then 280, 140 and 70. Nodes of the last generation are
// thus 140 apart, exactly one cell.
void DrawFamilyTree(const AncestryInfo* record, FamilyTreeCanvas& canvas, int x, int y, int depth,
                    const char* captionFormat, plat::BitmapHandle fallback)
{
    if (record == nullptr || canvas.dc == nullptr)
        return;
    ++canvas.visited;
    DrawNode(canvas, *record, x, y, captionFormat, fallback);
    // The mother decides whether a branch goes on: a record without one ends it, whatever depth is
    // left. The depth test also keeps the shift below from being negative.
    if (depth < 1 || record->GetMother() == nullptr)
        return;
    const int s = g_FamilyTree.halfSpacing * (1 << (depth - 1));
    DrawConnectors(canvas, x, y, s);
    DrawFamilyTree(record->GetMother(), canvas, x + cGenerationStep, y - s, depth - 1, captionFormat, fallback);
    if (record->GetFather() != nullptr)
        DrawFamilyTree(record->GetFather(), canvas, x + cGenerationStep, y + s, depth - 1, captionFormat, fallback);
}

// The parents are clones, so the result is a tree of its own that the caller can destroy without
// touching the baby's record. The identifier set here is what lets DrawNode find the root among
// the adopted babies again.
std::unique_ptr<AncestryInfo> AdoptedBabyAncestry(int32_t n)
{
    if (n < 0 || n >= FuzloInfo::s_AdoptedPetLoadInfo.GetSize() || n >= FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() ||
        FuzloInfo::s_AdoptedPetFuzloInfo[n].Get() == nullptr)
        return nullptr;
    const FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[n].Get();
    const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[n];
    auto root = std::make_unique<AncestryInfo>(record.m_IsFemale, false);
    const std::string name(header.itsName, strnlen(header.itsName, sizeof header.itsName));
    root->SetName(name.c_str());
    root->SetID(header.itsGUID);
    // The date the profile shows: born, else first stamped.
    const int32_t when = record.m_BirthDate != 0 ? record.m_BirthDate : record.m_SessionTimes[0];
    // Zero stands for no date, so the birth date is then left unset.
    if (when != 0)
        root->SetBirthDate(XTimestamp(when));
    if (record.m_BirthAncestry != nullptr) {
        if (const AncestryInfo* mother = record.m_BirthAncestry->GetMother())
            root->AdoptMother(AncestryInfo::CloneAncestry(*mother));
        if (const AncestryInfo* father = record.m_BirthAncestry->GetFather())
            root->AdoptFather(AncestryInfo::CloneAncestry(*father));
    }
    return root;
}

// ---- The family-tree window ----

namespace {

constexpr int cFallbackPicture = 509;
constexpr int cHorizontalBar = 1;
constexpr int cVerticalBar = 2;
// Line scrolling moves this many pixels.
constexpr int cScrollLine = 3;
// The size of the window when no usable place is kept.
constexpr int cDefaultSide = 500;

// What the one window owns and remembers. Resetting the state frees root, but not the fallback
// bitmap, which has to go through DeleteFallback first.
struct TreeWindowState {
    plat::WindowHandle window = nullptr;
    plat::WindowHandle hBar = nullptr;
    plat::WindowHandle vBar = nullptr;
    uint16_t identifier = 0;
    std::unique_ptr<AncestryInfo> root;
    plat::BitmapHandle fallback = nullptr;
    FamilyTreeScroll scroll;
    FamilyTreeCanvas lastPaint;
    // Ends the loop in DoFamilyTreeWindow; set by closing, by destruction and by an exception in
    // the window procedure.
    bool done = false;
};
TreeWindowState s_Tree;

// Called on close, on destruction and after the window is gone; the null left behind makes the
// later calls do nothing.
void DeleteFallback()
{
    if (s_Tree.fallback != nullptr)
        plat::DestroyBitmap(s_Tree.fallback);
    s_Tree.fallback = nullptr;
}

// The client area less the scroll bars along its right and bottom edges.
plat::Rect TreeView(plat::WindowHandle window)
{
    plat::Rect client{};
    plat::GetWindowClientRect(window, client);
    client.right = std::max(client.left, client.right - plat::SystemMetric(plat::sm::VScrollWidth));
    client.bottom = std::max(client.top, client.bottom - plat::SystemMetric(plat::sm::HScrollHeight));
    return client;
}

// Runs on moves and sizes. A minimised window is passed over, as its rectangle does not tell where
// it stands when restored.
void KeepTreePlace(plat::WindowHandle window)
{
    plat::Rect place{};
    if (g_DlgGlobals == nullptr || plat::IsWindowMinimized(window) || !plat::GetWindowScreenRect(window, place))
        return;
    g_DlgGlobals->m_familyTreePosition = XRect(place.left, place.top, place.right, place.bottom);
}

// A kept place is used when it has a sensible size and part of it lies on
// the screen; otherwise the window comes up in the screen's middle.
plat::Rect TreePlace()
{
    const int screenWidth = plat::SystemMetric(plat::sm::ScreenWidth);
    const int screenHeight = plat::SystemMetric(plat::sm::ScreenHeight);
    if (g_DlgGlobals != nullptr) {
        const XRect& kept = g_DlgGlobals->m_familyTreePosition;
        // Subtracting in 64 bits keeps stored edges at opposite ends of the integer range from
        // overflowing.
        const int64_t width = int64_t(kept.right) - kept.left;
        const int64_t height = int64_t(kept.bottom) - kept.top;
        if (width >= 100 && height >= 100 && width <= 32767 && height <= 32767 && kept.left < screenWidth &&
            kept.right > 0 && kept.top < screenHeight && kept.bottom > 0)
            return plat::Rect{kept.left, kept.top, kept.right, kept.bottom};
    }
    // On a 1024 by 768 screen this gives 500 by 500 at (262, 134). A smaller screen limits the
    // size, though not below 100.
    const int width = std::min(cDefaultSide, std::max(100, screenWidth));
    const int height = std::min(cDefaultSide, std::max(100, screenHeight));
    const int left = std::max(0, (screenWidth - width) / 2);
    const int top = std::max(0, (screenHeight - height) / 2);
    return plat::Rect{left, top, left + width, top + height};
}

// Compares 16 bits, as that is all of the identifier that passes through window creation. Without
// a match the -1 makes AdoptedBabyAncestry return null, and the view stays empty.
int AdoptedIndexOfSession(uint16_t identifier)
{
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i)
        if (static_cast<uint16_t>(FuzloInfo::s_AdoptedPetLoadInfo[i].itsClassID) == identifier)
            return i;
    return -1;
}

void SetBar(plat::WindowHandle bar, int position, int range)
{
    if (bar == nullptr)
        return;
    // The range goes first so that the position is set against the new limits; only the second
    // call redraws.
    plat::SetScrollRange(bar, plat::kScrollBarControl, 0, std::max(range, 0), false);
    plat::SetScrollPosition(bar, plat::kScrollBarControl, position, true);
    // Disabled rather than hidden when the tree fits.
    plat::EnableWindowInput(bar, range > 0);
}

// Runs inside CreateWindowOf, before the caller has the handle, so it stores the handle itself.
// The root is built before measuring because the tree's depth comes from it.
void OnTreeCreate(plat::WindowHandle window, const plat::CreateInfo* info)
{
    s_Tree.window = window;
    s_Tree.identifier = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(info != nullptr ? info->param : nullptr));
    s_Tree.root = AdoptedBabyAncestry(AdoptedIndexOfSession(s_Tree.identifier));
    plat::DcHandle dc = plat::OpenWindowContext(window);
    MeasureFamilyTree(dc, s_Tree.root.get(), cMaxFamilyTreeDepth);
    if (dc != nullptr)
        plat::CloseWindowContext(window, dc);
    ReloadDialogPicture(s_Tree.fallback, cFallbackPicture);
    // A fresh state has x at -1, by which OnTreeSize knows the first layout.
    s_Tree.scroll = FamilyTreeScroll{};
    const int bar = plat::SystemMetric(plat::sm::VScrollWidth);
    s_Tree.hBar = plat::CreateScrollBarControl(window, false, cHorizontalBar, plat::Rect{0, 0, bar, bar});
    s_Tree.vBar = plat::CreateScrollBarControl(window, true, cVerticalBar, plat::Rect{0, 0, bar, bar});
}

// Fits ranges, positions and bars to the view. With depth 4 and halfSpacing 70 the tree is 1024 by
// 2360, so a view of 480 by 460 gets ranges of 544 and 1900.
void OnTreeSize(plat::WindowHandle window)
{
    const plat::Rect view = TreeView(window);
    const int viewWidth = view.right - view.left;
    const int viewHeight = view.bottom - view.top;
    FamilyTreeScroll& s = s_Tree.scroll;
    s.xRange = std::max(0, g_FamilyTree.Width() - viewWidth);
    s.yRange = std::max(0, g_FamilyTree.Height() - viewHeight);
    if (s.x == -1) {
        // First shown with the root's row in the middle.
        s.x = 0;
        // With a range of 1900 the view starts at 950. The root's anchor at 1140 then shows at
        // 190, which is 40 above the middle of a view 460 high, as RootY allows for the caption.
        s.y = s.yRange / 2;
    }
    // A larger window shrinks the ranges, and an old position beyond them would show empty space
    // past the tree.
    s.x = std::clamp(s.x, 0, s.xRange);
    s.y = std::clamp(s.y, 0, s.yRange);
    const int thick = plat::SystemMetric(plat::sm::VScrollWidth);
    if (s_Tree.hBar != nullptr)
        plat::MoveWindowTo(s_Tree.hBar, view.left, view.bottom, viewWidth, thick, true);
    if (s_Tree.vBar != nullptr)
        plat::MoveWindowTo(s_Tree.vBar, view.right, view.top, thick, viewHeight, true);
    SetBar(s_Tree.hBar, s.x, s.xRange);
    SetBar(s_Tree.vBar, s.y, s.yRange);
    plat::InvalidateWindowArea(window, &view, false);
    KeepTreePlace(window);
}

// The position is a reference to s.x or s.y, so assigning it changes the scroll state. At y 950
// with range 1900 and a page of 460, paging down gives 1410, 1870 and then 1900, where it stops.
void OnTreeScroll(plat::WindowHandle window, bool vertical, uintptr_t wParam)
{
    const plat::Rect view = TreeView(window);
    FamilyTreeScroll& s = s_Tree.scroll;
    int& position = vertical ? s.y : s.x;
    const int range = vertical ? s.yRange : s.xRange;
    const int page = vertical ? view.bottom - view.top : view.right - view.left;
    int next = position;
    switch (plat::LowHalf(wParam)) {
    case plat::scroll::LineUp: next -= cScrollLine; break;
    case plat::scroll::LineDown: next += cScrollLine; break;
    case plat::scroll::PageUp: next -= page; break;
    case plat::scroll::PageDown: next += page; break;
    // Both thumb requests carry the position in the high half, so the tree also follows while the
    // thumb is dragged.
    case plat::scroll::ThumbPosition:
    case plat::scroll::ThumbTrack: next = static_cast<int>(plat::HighHalf(wParam)); break;
    case plat::scroll::Top: next = 0; break;
    case plat::scroll::Bottom: next = range; break;
    default: return;
    }
    next = std::clamp(next, 0, std::max(range, 0));
    if (next == position)
        return;
    position = next;
    plat::SetScrollPosition(vertical ? s_Tree.vBar : s_Tree.hBar, plat::kScrollBarControl, position, true);
    plat::InvalidateWindowArea(window, &view, false);
}

void OnTreePaint(plat::WindowHandle window)
{
    plat::PaintInfo paint;
    plat::DcHandle dc = plat::BeginWindowPaint(window, paint);
    if (dc == nullptr) {
        plat::EndWindowPaint(window, paint);
        return;
    }
    const plat::PaletteHandle palette = XDrawPort::theirPalette;
    plat::PaletteHandle oldPalette = nullptr;
    if (palette != nullptr) {
        oldPalette = plat::UsePalette(dc, palette, false);
        plat::ActivatePalette(dc);
    }
    // Drawn off the screen and copied into the view only, so the scroll
    // bars beside it are left alone.
    const plat::Rect view = TreeView(window);
    const plat::Rect area{std::max(paint.area.left, view.left), std::max(paint.area.top, view.top),
                          std::min(paint.area.right, view.right), std::min(paint.area.bottom, view.bottom)};
    FamilyTreeCanvas canvas;
    if (area.left < area.right && area.top < area.bottom) {
        plat::DcHandle memory = plat::OpenMemoryContext(dc);
        // The bitmap is as large as the whole view, not just the area, so window pixels serve
        // unchanged as its coordinates.
        plat::BitmapHandle picture =
            memory != nullptr ? plat::CreateDisplayBitmap(dc, view.right - view.left, view.bottom - view.top) : nullptr;
        if (picture != nullptr) {
            plat::BitmapHandle old = plat::UseBitmap(memory, picture);
            plat::FillArea(memory, area, plat::WhiteBrush());
            canvas.dc = memory;
            canvas.repaint = area;
            canvas.originX = s_Tree.scroll.x;
            canvas.originY = s_Tree.scroll.y;
            DrawFamilyTree(s_Tree.root.get(), canvas, g_FamilyTree.RootX(), g_FamilyTree.RootY(), g_FamilyTree.depth,
                           cFamilyTreeCaption, s_Tree.fallback);
            plat::CopyPixels(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory,
                             area.left, area.top, plat::rop::Copy);
            plat::UseBitmap(memory, old);
            plat::DestroyBitmap(picture);
        }
        if (memory != nullptr)
            plat::DestroyContext(memory);
    }
    plat::DrawChildControls(window, dc);
    // The memory context is destroyed by now, so the kept copy must not hold its handle.
    canvas.dc = nullptr;
    s_Tree.lastPaint = canvas;
    if (palette != nullptr)
        plat::UsePalette(dc, oldPalette, false);
    plat::EndWindowPaint(window, paint);
}

// Close hides the window and raises done, but leaves the destroying to CloseFamilyTreeWindow,
// which runs when the modal loop has ended. A minimised size is ignored, since there is no view to
// lay out.
intptr_t TreeMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::Create: OnTreeCreate(window, reinterpret_cast<const plat::CreateInfo*>(lParam)); return 0;
    case plat::msg::Size:
        if (wParam != plat::size::Minimized)
            OnTreeSize(window);
        return 0;
    case plat::msg::Move: KeepTreePlace(window); return 0;
    case plat::msg::HScroll:
    case plat::msg::VScroll: OnTreeScroll(window, message == plat::msg::VScroll, wParam); return 0;
    case plat::msg::Paint: OnTreePaint(window); return 0;
    // Nothing is erased, because painting whitens the view itself and an erase before it would
    // flicker.
    case plat::msg::EraseBackground: return 0;
    case plat::msg::Close:
        DeleteFallback();
        plat::ShowOrHideWindow(window, plat::show::Hide);
        s_Tree.done = true;
        return 0;
    case plat::msg::Destroy:
        DeleteFallback();
        s_Tree.done = true;
        s_Tree.hBar = s_Tree.vBar = nullptr;
        return 0;
    default: return plat::DefaultWindowProc(window, message, wParam, lParam);
    }
}

// Writes left, top, right and bottom as little-endian 32-bit values, 16 bytes in all, so the
// stored form does not depend on the layout of XRect.
void StoreTreePlace()
{
    if (g_DlgGlobals == nullptr)
        return;
    const XRect& place = g_DlgGlobals->m_familyTreePosition;
    unsigned char bytes[16];
    plat::StoreLE<int32_t>(bytes + 0, place.left);
    plat::StoreLE<int32_t>(bytes + 4, place.top);
    plat::StoreLE<int32_t>(bytes + 8, place.right);
    plat::StoreLE<int32_t>(bytes + 12, place.bottom);
    g_DataFile.SetInstData("Family Tree Position", bytes, sizeof bytes, cRegBinary);
}

} // namespace

// The catch is here because an exception must not pass out of a window procedure into the system
// code that called it.
intptr_t FamilyTreeWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    try {
        return TreeMessage(window, message, wParam, lParam);
    } catch (...) {
        // Whatever went wrong ends the window, never the game.
        s_Tree.done = true;
        return 0;
    }
}

plat::WindowHandle CreateFamilyTreeWindow(uint32_t identifier)
{
    if (s_Tree.window != nullptr && plat::IsLiveWindow(s_Tree.window))
        return nullptr;
    plat::WindowClassDef def;
    def.name = cFamilyTreeClass;
    def.style = plat::cs::HorizontalRedraw | plat::cs::VerticalRedraw | plat::cs::DoubleClicks;
    def.proc = FamilyTreeWndProc;
    def.background = plat::syscolor::Window;
    plat::RegisterWindowClass(def); // already registered when a window was left over
    // Cleared before creation, because the create message is handled inside CreateWindowOf and an
    // exception there sets it again.
    s_Tree.done = false;
    const plat::Rect place = TreePlace();
    plat::WindowHandle window = plat::CreateWindowOf(
        cFamilyTreeClass, cFamilyTreeTitle, plat::ws::OverlappedWindow | plat::ws::Visible, 0, place.left, place.top,
        place.right - place.left, place.bottom - place.top, plat::MainWindow(),
        nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(identifier & 0xFFFFu)));
    if (window == nullptr) {
        s_Tree = TreeWindowState{};
        plat::UnregisterWindowClass(cFamilyTreeClass);
    }
    return window;
}

void DoFamilyTreeWindow(uint32_t identifier)
{
    plat::WindowHandle window = CreateFamilyTreeWindow(identifier);
    if (window == nullptr)
        return;
    // The loop also ends when something else destroys the window. If CloseFamilyTreeWindow has
    // already run by then, the call below finds no window and returns.
    plat::RunModalLoop([window] { return s_Tree.done || !plat::IsLiveWindow(window); }, nullptr);
    CloseFamilyTreeWindow();
}

plat::WindowHandle FamilyTreeWindow()
{
    return s_Tree.window != nullptr && plat::IsLiveWindow(s_Tree.window) ? s_Tree.window : nullptr;
}

void CloseFamilyTreeWindow()
{
    if (s_Tree.window == nullptr)
        return;
    // Destroying runs the Destroy handler; only after that is the class free to be unregistered.
    if (plat::IsLiveWindow(s_Tree.window))
        plat::DestroyWindowObject(s_Tree.window);
    DeleteFallback();
    plat::UnregisterWindowClass(cFamilyTreeClass);
    StoreTreePlace();
    const FamilyTreeScroll scroll = s_Tree.scroll;
    const FamilyTreeCanvas last = s_Tree.lastPaint;
    // The reset frees the ancestry and clears the handle, so a second close returns early and a
    // new window can be made.
    s_Tree = TreeWindowState{};
    // What the window showed last stays readable after it closed.
    s_Tree.scroll = scroll;
    s_Tree.lastPaint = last;
}

FamilyTreeScroll FamilyTreeScrollState()
{
    return s_Tree.scroll;
}

FamilyTreeCanvas LastFamilyTreePaint()
{
    return s_Tree.lastPaint;
}
