// The layer's widgets: how dialog controls and captions look and what they
// do with the mouse and the keyboard. Everything is drawn through the
// drawing layer (Gdi.h), the font service (Font.h) and the drawing helpers
// the widgets share with menus and message boxes (WidgetDrawing.cpp).

#include "Platform/Widgets/Widgets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Draw/Font.h"
#include "Platform/Draw/GdiObjects.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

// Draws dialog controls and captions, and turns mouse, key, timer and focus messages into control
// state and notices to the parent. DrawControl picks a routine by kind; painting and hit testing
// work out their geometry afresh from the control's rectangle with the same layout functions. The
// state between messages lives in ControlData: a press sets tracking and captures the mouse, and a
// release or lost capture clears it. The public functions at the end check the handle before they
// touch that state. The destructor frees the bitmap loaded from resources, but not one the program
// has set.
ControlData::~ControlData()
{
    if (resourceBitmap != nullptr)
        DestroyBitmap(resourceBitmap);
}

namespace winsys {

namespace {

constexpr int32_t kScrollBarSize = 16;
constexpr int32_t kCheckBoxSize = 13;
constexpr uintptr_t kRepeatTimer = 1;
// StartRepeat arms the timer with this longer wait, and the first Timer message re-arms it with
// kRepeatPeriod. A short press therefore gives one step, while a held one runs on.
constexpr uint32_t kRepeatDelay = 400;
constexpr uint32_t kRepeatPeriod = 50;

ColorRef Sys(int index)
{
    return SystemColor(index);
}

// A negative d grows the rectangle, which DrawTextView uses to put its focus frame just outside
// the text.
Rect Inset(const Rect& r, int32_t d)
{
    return Rect{r.left + d, r.top + d, r.right - d, r.bottom - d};
}

// Takes the nearest live font, going up from the control through its parents. A handle whose font
// was freed is passed over, so the search goes on instead of drawing with it.
FontHandle FontOf(const WindowObject* c)
{
    for (const WindowObject* w = c; w != nullptr; w = w->parent)
        if (IsLiveFont(w->font))
            return w->font;
    return WidgetFont();
}

// The control's rectangle in its top-level window's client coordinates.
Rect RectInTop(const WindowObject* c)
{
    Rect r = c->rect;
    // Stops before the top-level window, whose own position is not part of its client coordinates.
    // A control at left 10 in a panel at left 30 comes out at 40.
    for (const WindowObject* p = c->parent; p != nullptr && p->parent != nullptr; p = p->parent) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    return r;
}

// Makes the data on first use, so callers need no null test. The reference is good only while the
// control lives, which matters after a notice to the parent, whose handler may destroy the
// control.
ControlData& DataOf(WindowObject* c)
{
    if (!c->control)
        c->control = std::make_unique<ControlData>();
    return *c->control;
}

bool IsFocused(const WindowObject* c)
{
    return FocusWindow() == c;
}

bool IsButton(ControlKind k)
{
    return k == ControlKind::PushButton || k == ControlKind::DefPushButton;
}

bool IsStaticText(ControlKind k)
{
    return k == ControlKind::Static || k == ControlKind::CenteredStatic || k == ControlKind::RightStatic;
}

bool IsScrollBar(ControlKind k)
{
    return k == ControlKind::HScrollBar || k == ControlKind::VScrollBar;
}

void DrawArrow(DcHandle dc, const Rect& r, int direction, ColorRef color)
{
    // A small solid triangle centred in r: 0 up, 1 down, 2 left, 3 right.
    const int32_t cx = (r.left + r.right) / 2;
    const int32_t cy = (r.top + r.bottom) / 2;
    // The four lines are 1, 3, 5 and 7 pixels long, growing from the tip to the base.
    for (int32_t i = 0; i < 4; ++i) {
        switch (direction) {
        case 0: HLine(dc, cx - i, cx + i + 1, cy - 2 + i, color); break;
        case 1: HLine(dc, cx - i, cx + i + 1, cy + 1 - i, color); break;
        case 2: VLine(dc, cx - 2 + i, cy - i, cy + i + 1, color); break;
        default: VLine(dc, cx + 1 - i, cy - i, cy + i + 1, color); break;
        }
    }
}

// Scroll bar geometry along its length.
struct BarLayout {
    // In a horizontal bar upArrow is the left arrow and downArrow the right one; the "up" and
    // "down" scroll parts follow the same rule.
    Rect upArrow;
    Rect downArrow;
    Rect track;
    // Empty when there is nothing to scroll or the track is too short. PartAt and DrawBar test for
    // that.
    Rect thumb;
    bool vertical = false;
};

// Turns a position into rectangles, for painting and hit testing alike. A vertical bar 16 wide and
// 100 high has arrows of 16, a track of 68 and a thumb of 16. With a range of 0 to 10 and position
// 5, the offset is 5 * 52 / 10 = 26, so the thumb starts at 42.
BarLayout LayoutBar(const Rect& r, bool vertical, const ScrollState& s, int32_t shownPosition)
{
    BarLayout b;
    b.vertical = vertical;
    const int32_t length = vertical ? r.bottom - r.top : r.right - r.left;
    const int32_t thickness = vertical ? r.right - r.left : r.bottom - r.top;
    // Arrows are as long as the bar is thick, but never more than half its length, so that they
    // cannot overlap in a very short bar.
    const int32_t arrow = std::min(std::max(thickness, 1), length / 2);
    if (vertical) {
        b.upArrow = Rect{r.left, r.top, r.right, r.top + arrow};
        b.downArrow = Rect{r.left, r.bottom - arrow, r.right, r.bottom};
        b.track = Rect{r.left, r.top + arrow, r.right, r.bottom - arrow};
    } else {
        b.upArrow = Rect{r.left, r.top, r.left + arrow, r.bottom};
        b.downArrow = Rect{r.right - arrow, r.top, r.right, r.bottom};
        b.track = Rect{r.left + arrow, r.top, r.right - arrow, r.bottom};
    }
    const int32_t trackLength = vertical ? b.track.bottom - b.track.top : b.track.right - b.track.left;
    // The thumb's size comes from the bar's thickness, not from how much content is visible.
    const int32_t thumb = std::min(std::max(thickness, 8), trackLength);
    // Taken as 64 bits, because the distance between two 32-bit limits may not fit in 32.
    const int64_t range = int64_t(s.maximum) - s.minimum;
    int32_t offset = 0;
    if (range > 0 && trackLength > thumb)
        offset = int32_t((int64_t(shownPosition) - s.minimum) * (trackLength - thumb) / range);
    if (range <= 0 || trackLength < 8) {
        b.thumb = Rect{};
    } else if (vertical) {
        b.thumb = Rect{r.left, b.track.top + offset, r.right, b.track.top + offset + thumb};
    } else {
        b.thumb = Rect{b.track.left + offset, r.top, b.track.left + offset + thumb, r.bottom};
    }
    return b;
}

// The thumb lies inside the track, so it is tested first; what is left of the track is a page area
// before or after it. Without a thumb the track answers None, and a press there does nothing.
ScrollPart PartAt(const BarLayout& b, Point p)
{
    if (Inside(b.upArrow, p))
        return ScrollPart::LineUp;
    if (Inside(b.downArrow, p))
        return ScrollPart::LineDown;
    if (!IsEmpty(b.thumb) && Inside(b.thumb, p))
        return ScrollPart::Thumb;
    if (Inside(b.track, p)) {
        if (IsEmpty(b.thumb))
            return ScrollPart::None;
        const bool before = b.vertical ? p.y < b.thumb.top : p.x < b.thumb.left;
        return before ? ScrollPart::PageUp : ScrollPart::PageDown;
    }
    return ScrollPart::None;
}

// Draws from a layout made for shownPosition, which may differ from the stored position during a
// drag. A disabled bar shows no thumb, and its arrows turn grey, as they also do when the range is
// empty.
void DrawBar(DcHandle dc, const Rect& r, bool vertical, const ScrollState& s, int32_t shownPosition, bool enabled,
             ScrollPart pressed)
{
    const BarLayout b = LayoutBar(r, vertical, s, shownPosition);
    FillRectColor(dc, b.track, RgbColor(234, 232, 228));
    const ColorRef arrowColor = enabled && s.maximum > s.minimum ? Sys(syscolor::ButtonText) : Sys(syscolor::GrayText);
    for (int i = 0; i < 2; ++i) {
        const Rect& a = i == 0 ? b.upArrow : b.downArrow;
        FillSysColor(dc, a, syscolor::ButtonFace);
        const bool down = pressed == (i == 0 ? ScrollPart::LineUp : ScrollPart::LineDown);
        if (down)
            FrameArea(dc, a, BrushOf(Sys(syscolor::ButtonShadow)));
        else
            DrawEdge3D(dc, a, true, true);
        // A pressed arrow moves one pixel right and down along with its flat frame, which makes
        // the button look pushed in.
        DrawArrow(dc, down ? Rect{a.left + 1, a.top + 1, a.right + 1, a.bottom + 1} : a,
                  vertical ? (i == 0 ? 0 : 1) : (i == 0 ? 2 : 3), arrowColor);
    }
    if (!IsEmpty(b.thumb) && enabled) {
        FillSysColor(dc, b.thumb, syscolor::ButtonFace);
        DrawEdge3D(dc, b.thumb, true, true);
    }
}

// Text views: the lines and their widest one.
std::vector<std::string> LinesOf(const std::string& text)
{
    // Starts with one line, so empty text counts as one line and a final line feed adds an empty
    // one, unlike in WrapText. "a\r\nb\n" gives "a", "b" and "".
    std::vector<std::string> lines(1);
    for (char ch : text) {
        if (ch == '\r')
            continue;
        if (ch == '\n')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    return lines;
}

struct ViewLayout {
    Rect text;       // where the lines show
    Rect vbar;
    Rect hbar;
    // The square between the two bars of a text view. It stays empty for list boxes.
    Rect corner;
    int32_t lineHeight = 13;
    // Whole lines only. LayoutView sets it to at least 1.
    int32_t visibleLines = 0;
};

// Takes off the 2-pixel edge, then the bars, then a 1-pixel margin. A list box 60 high with a
// 13-pixel font has rows of 16 and 54 pixels for them, so 3 lines are visible.
ViewLayout LayoutView(const WindowObject* c, const Rect& r, bool withBars)
{
    ViewLayout v;
    v.lineHeight = std::max(1, FontHeightOf(FontOf(c)) + (c->kind == ControlKind::ListBox ? 3 : 0));
    const Rect inner = Inset(r, 2);
    v.text = inner;
    if (withBars) {
        v.vbar = Rect{inner.right - kScrollBarSize, inner.top, inner.right, inner.bottom};
        v.text.right = v.vbar.left;
        if (c->kind == ControlKind::TextView) {
            // The steps depend on each other: the horizontal bar ends at the vertical one, which
            // is then cut to end above it, and the corner fills the gap between them.
            v.hbar = Rect{inner.left, inner.bottom - kScrollBarSize, v.vbar.left, inner.bottom};
            v.vbar.bottom = v.hbar.top;
            v.corner = Rect{v.vbar.left, v.hbar.top, inner.right, inner.bottom};
            v.text.bottom = v.hbar.top;
        }
    }
    v.text = Inset(v.text, 1);
    // Kept at 1 or more even in a control too small for a line, so that scrolling and keeping the
    // selection in view still have a line to work with.
    v.visibleLines = std::max(1, (v.text.bottom - v.text.top) / v.lineHeight);
    return v;
}

// Keeps a text view's or list box's bars' ranges in step with its content.
void UpdateViewRanges(WindowObject* c, const ViewLayout& v)
{
    ControlData& d = DataOf(c);
    if (c->kind == ControlKind::TextView) {
        // Counts and measures the whole text each time it runs, so changed text needs no separate
        // call. The paint routines call this before they use a position.
        const std::vector<std::string> lines = LinesOf(c->text);
        int32_t widest = 0;
        for (const std::string& l : lines)
            widest = std::max(widest, TextWidth(FontOf(c), l));
        d.vertical.minimum = 0;
        // The maximum is the first line shown when the last one stands at the bottom: 10 lines
        // with 4 visible give 6.
        d.vertical.maximum = std::max<int32_t>(0, int32_t(lines.size()) - v.visibleLines);
        d.horizontal.minimum = 0;
        // Counted in pixels, while the vertical range counts lines.
        d.horizontal.maximum = std::max<int32_t>(0, widest - (v.text.right - v.text.left));
    } else {
        d.vertical.minimum = 0;
        d.vertical.maximum = std::max<int32_t>(0, int32_t(d.items.size()) - v.visibleLines);
    }
    // The content may have shrunk or the view grown since the position was set.
    d.vertical.position = std::clamp(d.vertical.position, d.vertical.minimum, d.vertical.maximum);
    d.horizontal.position = std::clamp(d.horizontal.position, d.horizontal.minimum, d.horizontal.maximum);
}

// Measures without the bar. A list box's bar takes width but no height, so showing it cannot
// change the number of visible lines and the answer holds either way.
bool ListNeedsBar(const WindowObject* c, const Rect& r)
{
    const ViewLayout v = LayoutView(c, r, false);
    return c->control && int32_t(c->control->items.size()) > v.visibleLines;
}

void DrawButton(WindowObject* c, DcHandle dc, const Rect& r)
{
    ControlData& d = DataOf(c);
    FontHandle font = FontOf(c);
    FillSysColor(dc, r, syscolor::ButtonFace);
    Rect body = r;
    // The ring takes one pixel from the body, so everything drawn after it, including the pressed
    // look and the focus dots, moves inward.
    if (c->kind == ControlKind::DefPushButton || IsFocused(c)) {
        FrameArea(dc, body, BrushOf(Sys(syscolor::WindowFrame)));
        body = Inset(body, 1);
    }
    if (d.pressed)
        FrameArea(dc, body, BrushOf(Sys(syscolor::ButtonShadow)));
    else
        DrawEdge3D(dc, body, true, true);
    Rect text = body;
    if (d.pressed) {
        text.left += 1;
        text.top += 1;
        text.right += 1;
        text.bottom += 1;
    }
    if (c->enabled) {
        DrawLabel(dc, font, c->text, text, textformat::Center, Sys(syscolor::ButtonText), true);
    } else {
        // The light copy, one pixel down and right, has to come first, so that the grey text lies
        // on top and only a rim of the light one shows.
        Rect emboss{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
        DrawLabel(dc, font, c->text, emboss, textformat::Center, Sys(syscolor::ButtonHighlight), true);
        DrawLabel(dc, font, c->text, text, textformat::Center, Sys(syscolor::GrayText), true);
    }
    if (IsFocused(c))
        DrawFocusFrame(dc, Inset(body, 3));
}

void DrawCheckBox(WindowObject* c, DcHandle dc, const Rect& r)
{
    ControlData& d = DataOf(c);
    FontHandle font = FontOf(c);
    const int32_t top = r.top + (r.bottom - r.top - kCheckBoxSize) / 2;
    const Rect box{r.left, top, r.left + kCheckBoxSize, top + kCheckBoxSize};
    // The box turns to the button colour while it is held down, which shows the press before the
    // tick changes on release.
    FillRectColor(dc, Inset(box, 2), c->enabled && !d.pressed ? Sys(syscolor::Window) : Sys(syscolor::ButtonFace));
    DrawEdge3D(dc, box, false, true);
    if (c->checked) {
        const ColorRef mark = c->enabled ? Sys(syscolor::WindowText) : Sys(syscolor::GrayText);
        // A tick: down-right for three pixels, then up-right for four, three
        // pixels thick.
        const int32_t x = box.left + 3;
        const int32_t y = box.top + 5;
        for (int32_t i = 0; i < 7; ++i) {
            // dy runs 0, 1, 2, 3, 2, 1, 0 over the seven columns, so the lowest point of the tick
            // is in the fourth.
            const int32_t dy = i < 3 ? i : 4 - i + 2;
            VLine(dc, x + i, y + dy, y + dy + 3, mark);
        }
    }
    const Rect label{r.left + kCheckBoxSize + 4, r.top, r.right, r.bottom};
    const ColorRef color = c->enabled ? Sys(syscolor::WindowText) : Sys(syscolor::GrayText);
    DrawLabel(dc, font, c->text, label, textformat::Left, color, true);
    if (IsFocused(c)) {
        std::string shown = StripMnemonic(c->text, nullptr);
        // The frame follows the text rather than the whole control, but never runs past the
        // label's right end.
        const int32_t width = std::min(TextWidth(font, shown) + 3, label.right - label.left);
        const int32_t h = FontHeightOf(font);
        const int32_t y = r.top + (r.bottom - r.top - h) / 2;
        DrawFocusFrame(dc, Rect{label.left - 1, y - 1, label.left + width, y + h + 1});
    }
}

// Wraps the text to the control's width. Mnemonic marks are stripped before wrapping, so they
// neither take up width nor show as an underline.
void DrawStatic(WindowObject* c, DcHandle dc, const Rect& r)
{
    FontHandle font = FontOf(c);
    const uint32_t format = c->kind == ControlKind::CenteredStatic ? textformat::Center
                            : c->kind == ControlKind::RightStatic  ? textformat::Right
                                                                   : textformat::Left;
    const ColorRef color = c->enabled ? Sys(syscolor::WindowText) : Sys(syscolor::GrayText);
    const int32_t h = FontHeightOf(font);
    int32_t y = r.top;
    for (const std::string& line : WrapText(font, StripMnemonic(c->text, nullptr), r.right - r.left)) {
        // Lines that would start below the control are dropped, and the last one to start inside
        // has its rectangle cut at the bottom.
        if (y >= r.bottom)
            break;
        DrawText1(dc, font, line, Rect{r.left, y, r.right, std::min(r.bottom, y + h)}, format, color);
        y += h;
    }
}

void DrawGroupBox(WindowObject* c, DcHandle dc, const Rect& r)
{
    FontHandle font = FontOf(c);
    const int32_t h = FontHeightOf(font);
    // The top line of the frame runs through the middle of the title's height.
    const Rect frame{r.left, r.top + h / 2, r.right, r.bottom};
    // An etched frame: a shadow line with a highlight line inside it.
    FrameArea(dc, Rect{frame.left, frame.top, frame.right - 1, frame.bottom - 1}, BrushOf(Sys(syscolor::ButtonShadow)));
    FrameArea(dc, Rect{frame.left + 1, frame.top + 1, frame.right, frame.bottom},
              BrushOf(Sys(syscolor::ButtonHighlight)));
    VLine(dc, frame.left, frame.top, frame.bottom - 1, Sys(syscolor::ButtonShadow));
    HLine(dc, frame.left, frame.right - 1, frame.top, Sys(syscolor::ButtonShadow));
    const std::string shown = StripMnemonic(c->text, nullptr);
    if (!shown.empty()) {
        const int32_t width = TextWidth(font, shown) + 4;
        const Rect label{r.left + 7, r.top, std::min(r.right, r.left + 7 + width), r.top + h};
        // Wipes out the frame line behind the title, so this has to come after the frame and
        // before the text. The 4 extra pixels leave 2 on each side of the words.
        FillSysColor(dc, label, syscolor::ButtonFace);
        DrawLabel(dc, font, c->text, Rect{label.left + 2, label.top, label.right, label.bottom}, textformat::Left,
                  c->enabled ? Sys(syscolor::WindowText) : Sys(syscolor::GrayText), true);
    }
}

// Besides painting, this updates caret and scrollX, so the caret is in view after each paint. The
// key code moves the caret and leaves the scrolling to the paint that follows.
void DrawEdit(WindowObject* c, DcHandle dc, const Rect& r)
{
    ControlData& d = DataOf(c);
    FontHandle font = FontOf(c);
    FillRectColor(dc, Inset(r, 2), c->enabled ? Sys(syscolor::Window) : Sys(syscolor::ButtonFace));
    DrawEdge3D(dc, r, false, true);
    // The 4 pixels on the left are the same 4 that CaretAt takes off; change both together, or
    // clicks will miss the letters.
    const Rect inner{r.left + 4, r.top + 2, r.right - 3, r.bottom - 2};
    const int32_t h = FontHeightOf(font);
    const int32_t y = inner.top + std::max(0, (inner.bottom - inner.top - h) / 2);
    // The text may have been replaced by a shorter one since the caret was placed.
    d.caret = std::min(d.caret, c->text.size());
    const int32_t caretX = TextWidth(font, c->text.substr(0, d.caret));
    const int32_t width = inner.right - inner.left;
    // Scrolls just far enough to bring the caret to the last visible column. With a width of 100
    // and the caret at 130, scrollX becomes 31 and the caret shows at 99.
    if (caretX - d.scrollX > width - 1)
        d.scrollX = caretX - width + 1;
    if (caretX < d.scrollX)
        d.scrollX = caretX;
    d.scrollX = std::max(0, d.scrollX);
    // The text is drawn from the first character that is scrolled into view.
    size_t first = 0;
    while (first < c->text.size() && TextWidth(font, c->text.substr(0, first + 1)) <= d.scrollX)
        ++first;
    const int32_t skipped = TextWidth(font, c->text.substr(0, first));
    // Starts at or left of the inner edge, since the first character drawn may be partly scrolled
    // out.
    const Rect line{inner.left + skipped - d.scrollX, y, inner.right, std::min(inner.bottom, y + h)};
    // The selection covers the whole text or nothing, and shows only while the box has the focus.
    // Its bar is filled before the text, which is then drawn in the highlight text colour.
    const bool selected = d.allSelected && IsFocused(c) && !c->text.empty();
    if (selected)
        FillRectColor(dc,
                      Rect{line.left, line.top,
                           std::min(inner.right, line.left + TextWidth(font, c->text.substr(first))), line.bottom},
                      Sys(syscolor::Highlight));
    DrawText1(dc, font, c->text.substr(first), line, textformat::Left,
              selected ? Sys(syscolor::HighlightText)
                       : c->enabled ? Sys(syscolor::WindowText) : Sys(syscolor::GrayText));
    if (IsFocused(c)) {
        const int32_t x = inner.left + caretX - d.scrollX;
        // In a box too narrow to hold the caret, it is left out rather than drawn over the edge.
        if (x >= inner.left && x < inner.right)
            VLine(dc, x, y, std::min(inner.bottom, y + h), Sys(syscolor::WindowText));
    }
}

void DrawTextView(WindowObject* c, DcHandle dc, const Rect& r)
{
    ControlData& d = DataOf(c);
    FontHandle font = FontOf(c);
    const ViewLayout v = LayoutView(c, r, true);
    // Comes before any use of the positions, which it may pull back into range.
    UpdateViewRanges(c, v);
    FillRectColor(dc, Inset(r, 2), Sys(syscolor::Window));
    DrawEdge3D(dc, r, false, true);
    const std::vector<std::string> lines = LinesOf(c->text);
    const ColorRef color = c->enabled ? Sys(syscolor::WindowText) : Sys(syscolor::GrayText);
    for (int32_t i = 0; i < v.visibleLines; ++i) {
        // position is the index of the first visible line.
        const size_t index = size_t(d.vertical.position + i);
        if (index >= lines.size())
            break;
        const int32_t y = v.text.top + i * v.lineHeight;
        const std::string& l = lines[index];
        // Whole characters scrolled out to the left are dropped.
        size_t first = 0;
        while (first < l.size() && TextWidth(font, l.substr(0, first + 1)) <= d.horizontal.position)
            ++first;
        const int32_t x = v.text.left + TextWidth(font, l.substr(0, first)) - d.horizontal.position;
        DrawText1(dc, font, l.substr(first), Rect{x, y, v.text.right, y + v.lineHeight}, textformat::Left, color);
    }
    // dragBar tells which of the two bars is held, so that only that one shows a pressed arrow.
    const ScrollPart pressedV = d.dragBar == kScrollBarVertical ? d.dragPart : ScrollPart::None;
    const ScrollPart pressedH = d.dragBar == kScrollBarHorizontal ? d.dragPart : ScrollPart::None;
    DrawBar(dc, v.vbar, true, d.vertical, d.vertical.position, c->enabled, pressedV);
    DrawBar(dc, v.hbar, false, d.horizontal, d.horizontal.position, c->enabled, pressedH);
    FillSysColor(dc, v.corner, syscolor::ButtonFace);
    if (IsFocused(c))
        DrawFocusFrame(dc, Inset(v.text, -1));
}

void DrawListBox(WindowObject* c, DcHandle dc, const Rect& r)
{
    ControlData& d = DataOf(c);
    FontHandle font = FontOf(c);
    const bool bar = ListNeedsBar(c, r);
    const ViewLayout v = LayoutView(c, r, bar);
    UpdateViewRanges(c, v);
    FillRectColor(dc, Inset(r, 2), c->enabled ? Sys(syscolor::Window) : Sys(syscolor::ButtonFace));
    DrawEdge3D(dc, r, false, true);
    for (int32_t i = 0; i < v.visibleLines; ++i) {
        const int index = d.vertical.position + i;
        if (index >= int(d.items.size()))
            break;
        const Rect row{v.text.left, v.text.top + i * v.lineHeight, v.text.right, v.text.top + (i + 1) * v.lineHeight};
        // An empty selection is -1, which no row index equals.
        const bool selected = index == d.selection;
        if (selected)
            FillSysColor(dc, row, syscolor::Highlight);
        const ColorRef color = !c->enabled ? Sys(syscolor::GrayText)
                               : selected  ? Sys(syscolor::HighlightText)
                                           : Sys(syscolor::WindowText);
        const int32_t h = FontHeightOf(font);
        // Rows are 3 pixels higher than the font, so a 13-pixel font starts 1 pixel below the
        // row's top.
        const int32_t y = row.top + (v.lineHeight - h) / 2;
        DrawText1(dc, font, d.items[size_t(index)].text, Rect{row.left + 2, y, row.right, y + h}, textformat::Left,
                  color);
        if (selected && IsFocused(c))
            DrawFocusFrame(dc, row, syscolor::HighlightText);
    }
    if (bar)
        DrawBar(dc, v.vbar, true, d.vertical, d.vertical.position, c->enabled,
                d.dragBar == kScrollBarVertical ? d.dragPart : ScrollPart::None);
}

void DrawScrollControl(WindowObject* c, DcHandle dc, const Rect& r)
{
    ControlData& d = DataOf(c);
    // During a drag the thumb follows trackPosition, because the bar's own position changes only
    // through SetScrollPosition or SetScrollRange.
    const int32_t shown = d.dragPart == ScrollPart::Thumb ? d.trackPosition : d.bar.position;
    DrawBar(dc, r, c->kind == ControlKind::VScrollBar, d.bar, shown, c->enabled, d.dragPart);
}

// Shows the bitmap set by the program, or else one loaded from the module's resources on the first
// paint that needs it. An image larger than the control is cropped at the right and bottom; a
// smaller one is not stretched.
void DrawBitmapControl(WindowObject* c, DcHandle dc, const Rect& r)
{
    ControlData& d = DataOf(c);
    if (d.bitmap == nullptr && !d.resourceTried) {
        // Set before the attempt, so that a missing or unreadable resource is not looked up again
        // at each paint.
        d.resourceTried = true;
        // The bitmap named by the control's text, among the resources of the
        // dialog's module: a bitmap file (1, 4, 8, 24 or 32 bits a pixel).
        ModuleHandle module = d.module != nullptr ? d.module : ProgramModule();
        ResourceHandle res = FindModuleResource(module, ResName::Number(rt::Bitmap), ResName::Text(c->text.c_str()));
        if (res != nullptr) {
            const auto* bytes = static_cast<const uint8_t*>(ResourceData(module, res));
            const uint32_t size = ResourceSize(module, res);
            // A bitmap file: a 14-byte file header, then the packed image.
            if (bytes != nullptr && size > 14 + kBitmapInfoHeaderSize && bytes[0] == 'B' && bytes[1] == 'M') {
                BitmapInfoHeader header;
                if (ReadBitmapInfoHeader(bytes + 14, size - 14, header)) {
                    // A colour count of zero in the header stands for the full table: an 8-bit
                    // image then has 256 entries. Images above 8 bits have none.
                    const uint32_t colorCount =
                        header.bitCount <= 8 ? (header.colorsUsed != 0 ? header.colorsUsed : (1u << header.bitCount)) : 0;
                    const size_t tableBytes = size_t(std::min<uint32_t>(colorCount, 256)) * 4;
                    // The offset of the pixels is put together byte by byte, least significant
                    // first, which works whatever the resource's alignment.
                    const uint32_t offset = uint32_t(bytes[10]) | (uint32_t(bytes[11]) << 8) |
                                            (uint32_t(bytes[12]) << 16) | (uint32_t(bytes[13]) << 24);
                    // Lengths as 64-bit sums: a huge header size must not wrap round.
                    if (header.size >= kBitmapInfoHeaderSize &&
                        uint64_t(14) + header.size + tableBytes <= uint64_t(size) && offset < size) {
                        std::vector<ColorQuad> table(256);
                        for (size_t i = 0; i < tableBytes / 4; ++i) {
                            const uint8_t* q = bytes + 14 + header.size + i * 4;
                            table[i] = ColorQuad{q[0], q[1], q[2], q[3]};
                        }
                        PackedImage image{&header, table.data(), int(colorCount), bytes + offset, size - offset};
                        d.resourceBitmap = CreateBitmapFromPixels(nullptr, image);
                    }
                }
            }
        }
    }
    BitmapHandle bitmap = d.bitmap != nullptr ? d.bitmap : d.resourceBitmap;
    BitmapFacts facts;
    if (bitmap == nullptr || !QueryBitmap(bitmap, facts))
        return;
    DcHandle source = OpenMemoryContext(nullptr);
    UseBitmap(source, bitmap);
    CopyPixels(dc, r.left, r.top, std::min(facts.width, r.right - r.left), std::min(facts.height, r.bottom - r.top),
               source, 0, 0, rop::Copy);
    UseBitmap(source, nullptr);
    DestroyContext(source);
}

// --- behaviour ---

void Notify(WindowObject* c, uint32_t code)
{
    if (c->parent != nullptr)
        SendWindowMessage(c->parent, msg::Command, MakeParam(uint32_t(c->id), code), reinterpret_cast<intptr_t>(c));
}

void NotifyScroll(WindowObject* c, uint32_t code, int32_t position)
{
    if (c->parent != nullptr)
        SendWindowMessage(c->parent, c->kind == ControlKind::VScrollBar ? msg::VScroll : msg::HScroll,
                          MakeParam(code, uint32_t(position)), reinterpret_cast<intptr_t>(c));
}

// A check box changes its mark before the notice goes out, so the parent's handler reads the new
// state.
void Click(WindowObject* c)
{
    if (c->kind == ControlKind::CheckBox) {
        c->checked = !c->checked;
        Invalidate(c, nullptr, true);
    }
    Notify(c, notify::Clicked);
}

// Thumb and None both fall to EndScroll; thumb drags have notices of their own in ScrollMouse and
// do not pass through here.
uint32_t CodeOf(ScrollPart part)
{
    switch (part) {
    case ScrollPart::LineUp: return scroll::LineUp;
    case ScrollPart::LineDown: return scroll::LineDown;
    case ScrollPart::PageUp: return scroll::PageUp;
    case ScrollPart::PageDown: return scroll::PageDown;
    default: return scroll::EndScroll;
    }
}

// The same size as the painted rectangle but starting at zero, to match mouse points, which are
// relative to the control.
Rect LocalRect(const WindowObject* c)
{
    return Rect{0, 0, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top};
}

// Text views and list boxes scroll themselves.
void ScrollView(WindowObject* c, int bar, ScrollPart part)
{
    // Moves the stored position and leaves the drawing to the next paint. The limits it clamps to
    // are those UpdateViewRanges set at the last paint.
    ControlData& d = DataOf(c);
    ScrollState& s = bar == kScrollBarVertical ? d.vertical : d.horizontal;
    const ViewLayout v = LayoutView(c, LocalRect(c), c->kind == ControlKind::TextView || ListNeedsBar(c, LocalRect(c)));
    // One line vertically, 8 pixels horizontally, in step with the units of the two ranges.
    const int32_t line = bar == kScrollBarVertical ? 1 : 8;
    // A page keeps one line of the old view for context: with 10 visible lines it moves 9.
    const int32_t page = bar == kScrollBarVertical ? std::max(1, v.visibleLines - 1) : std::max(8, (v.text.right - v.text.left) / 2);
    switch (part) {
    case ScrollPart::LineUp: s.position -= line; break;
    case ScrollPart::LineDown: s.position += line; break;
    case ScrollPart::PageUp: s.position -= page; break;
    case ScrollPart::PageDown: s.position += page; break;
    default: break;
    }
    s.position = std::clamp(s.position, s.minimum, s.maximum);
    Invalidate(c, nullptr, false);
}

// Moves the selection, scrolls it into view, repaints and, if asked, tells the parent. Key
// handling relies on the clamp and may pass an index beyond either end; an empty list always ends
// at -1.
void SetListSelection(WindowObject* c, int index, bool notifyParent)
{
    ControlData& d = DataOf(c);
    index = d.items.empty() ? -1 : std::clamp(index, 0, int(d.items.size()) - 1);
    // Choosing the selected row again neither repaints nor sends a notice.
    if (index == d.selection)
        return;
    d.selection = index;
    // Keep the selection in view.
    const ViewLayout v = LayoutView(c, LocalRect(c), ListNeedsBar(c, LocalRect(c)));
    if (index >= 0) {
        if (index < d.vertical.position)
            d.vertical.position = index;
        // Scrolls just enough to make the row the last visible one: with 4 visible lines from
        // position 2, choosing row 6 moves the position to 3.
        if (index >= d.vertical.position + v.visibleLines)
            d.vertical.position = index - v.visibleLines + 1;
    }
    Invalidate(c, nullptr, false);
    // Sent last, when selection and position are already final.
    if (notifyParent)
        Notify(c, notify::SelectionChange);
}

// The built-in bar of a text view or list box under a local point, and its
// layout.
int ViewBarAt(WindowObject* c, Point p, BarLayout& layout)
{
    ControlData& d = DataOf(c);
    const Rect r = LocalRect(c);
    const bool bars = c->kind == ControlKind::TextView || ListNeedsBar(c, r);
    // A result of -1 means no bar was hit, and layout is then left as it was.
    if (!bars)
        return -1;
    const ViewLayout v = LayoutView(c, r, true);
    if (Inside(v.vbar, p)) {
        layout = LayoutBar(v.vbar, true, d.vertical, d.vertical.position);
        return kScrollBarVertical;
    }
    if (c->kind == ControlKind::TextView && Inside(v.hbar, p)) {
        layout = LayoutBar(v.hbar, false, d.horizontal, d.horizontal.position);
        return kScrollBarHorizontal;
    }
    return -1;
}

// The thumb position for a pointer dragging it.
int32_t ThumbPositionAt(const BarLayout& b, const ScrollState& s, Point p, int32_t dragOffset)
{
    // Undoes LayoutBar's sum, with rounding to the nearest step. With a span of 52, a range of 0
    // to 10 and the thumb 26 along, (26 * 10 + 26) / 52 gives 5, the position that put the thumb
    // there.
    const int32_t trackLength = b.vertical ? b.track.bottom - b.track.top : b.track.right - b.track.left;
    const int32_t thumb = b.vertical ? b.thumb.bottom - b.thumb.top : b.thumb.right - b.thumb.left;
    const int32_t span = trackLength - thumb;
    // A thumb that fills the track cannot move, and the division below needs a span above zero.
    if (span <= 0)
        return s.minimum;
    // Taking off dragOffset keeps the grabbed spot of the thumb under the pointer, so the thumb
    // does not jump when a drag starts.
    const int32_t along = (b.vertical ? p.y - b.track.top : p.x - b.track.left) - dragOffset;
    const int64_t range = int64_t(s.maximum) - s.minimum;
    const int64_t value = s.minimum + (int64_t(std::clamp(along, 0, span)) * range + span / 2) / span;
    return int32_t(std::clamp<int64_t>(value, s.minimum, s.maximum));
}

// Shared by all edits that change the text. Caret moves do not come here, so the parent hears only
// of real changes.
void EditChanged(WindowObject* c)
{
    Invalidate(c, nullptr, false);
    Notify(c, notify::EditChange);
}

// An edit box showing the text it selects whole when clicked or focused.
bool ShowsSelectOnFocusText(WindowObject* c)
{
    const ControlData& d = DataOf(c);
    // An empty selectOnFocus turns the feature off. Once the user has changed the text the
    // comparison fails, and a click places the caret normally.
    return c->kind == ControlKind::EditBox && !d.selectOnFocus.empty() && c->text == d.selectOnFocus;
}

// Finds the gap between characters nearest to x by measuring each prefix. With letters 8 wide and
// a target of 11, the distances are 11, 3 and 5, so the caret goes after the first letter. On a
// tie the earlier gap wins.
size_t CaretAt(WindowObject* c, int32_t x)
{
    ControlData& d = DataOf(c);
    FontHandle font = FontOf(c);
    const int32_t target = x - 4 + d.scrollX;
    size_t best = 0;
    int32_t bestDistance = std::abs(target);
    for (size_t i = 1; i <= c->text.size(); ++i) {
        const int32_t distance = std::abs(TextWidth(font, c->text.substr(0, i)) - target);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

intptr_t ButtonMouse(WindowObject* c, uint32_t message, intptr_t lParam)
{
    ControlData& d = DataOf(c);
    const Point p = PointFromParam(lParam);
    switch (message) {
    case msg::LeftButtonDown:
    // A double click counts as another press, so fast clicking on a button loses none.
    case msg::LeftButtonDoubleClick:
        if (TakesFocus(c))
            SetKeyboardFocus(c);
        // With the capture, moves and the release arrive here even when the pointer has left the
        // control.
        SetMouseCapture(c);
        d.tracking = true;
        d.pressed = true;
        Invalidate(c, nullptr, false);
        return 0;
    case msg::MouseMove:
        if (d.tracking) {
            const bool inside = Inside(LocalRect(c), p);
            // The button pops up when the pointer leaves it and goes down again on return; it is
            // repainted only when that changes.
            if (inside != d.pressed) {
                d.pressed = inside;
                Invalidate(c, nullptr, false);
            }
        }
        return 0;
    case msg::LeftButtonUp:
        if (d.tracking) {
            // Read before the state is cleared. It is false when the pointer has left the control,
            // and letting go there cancels the click.
            const bool click = d.pressed;
            // Cleared before the capture is released, so that the CaptureChanged case finds
            // nothing left to undo.
            d.tracking = false;
            d.pressed = false;
            ReleaseMouseCapture();
            Invalidate(c, nullptr, false);
            if (click && IsLiveWindow(c))
                Click(c);
        }
        return 0;
    default: return 0;
    }
}

void StartRepeat(WindowObject* c)
{
    SetWindowTimer(c, kRepeatTimer, kRepeatDelay);
}

// Serves both scroll bar controls and the built-in bars of views. A control only reports to its
// parent and waits for SetScrollPosition, while a view moves its own position. It returns -1 when
// the point is on no bar or usable part of a view, which leaves the press to the caller.
intptr_t ScrollMouse(WindowObject* c, uint32_t message, intptr_t lParam)
{
    ControlData& d = DataOf(c);
    const Point p = PointFromParam(lParam);
    const bool control = IsScrollBar(c->kind);
    BarLayout layout;
    int bar = kScrollBarControl;
    if (control) {
        const int32_t shown = d.dragPart == ScrollPart::Thumb ? d.trackPosition : d.bar.position;
        layout = LayoutBar(LocalRect(c), c->kind == ControlKind::VScrollBar, d.bar, shown);
    } else {
        // Once a bar is held it stays the one in use, even when the pointer has moved off it.
        bar = d.dragBar >= 0 ? d.dragBar : ViewBarAt(c, p, layout);
        if (bar < 0)
            return -1;
        const ViewLayout v = LayoutView(c, LocalRect(c), true);
        const ScrollState& s = bar == kScrollBarVertical ? d.vertical : d.horizontal;
        // Laid out again in any case, because during a drag ViewBarAt was not asked and layout is
        // still blank.
        layout = LayoutBar(bar == kScrollBarVertical ? v.vbar : v.hbar, bar == kScrollBarVertical, s, s.position);
    }
    ScrollState& state = control ? d.bar : (bar == kScrollBarVertical ? d.vertical : d.horizontal);
    switch (message) {
    case msg::LeftButtonDown:
    case msg::LeftButtonDoubleClick: {
        const ScrollPart part = PartAt(layout, p);
        if (part == ScrollPart::None)
            return control ? 0 : -1;
        if (TakesFocus(c))
            SetKeyboardFocus(c);
        SetMouseCapture(c);
        d.tracking = true;
        d.dragPart = part;
        // For a control it stays at -1, which keeps this field a sign that one of a view's
        // built-in bars is held.
        d.dragBar = control ? -1 : bar;
        if (part == ScrollPart::Thumb) {
            // A drag starts from the stored position, so that a press without movement reports no
            // change.
            d.trackPosition = state.position;
            d.dragOffset = layout.vertical ? p.y - layout.thumb.top : p.x - layout.thumb.left;
        } else if (control) {
            // The first step comes at once, and the timer adds the others while the button stays
            // down.
            NotifyScroll(c, CodeOf(part), state.position);
            StartRepeat(c);
        } else {
            ScrollView(c, bar, part);
            StartRepeat(c);
        }
        Invalidate(c, nullptr, false);
        return 0;
    }
    case msg::MouseMove:
        if (d.tracking && d.dragPart == ScrollPart::Thumb) {
            const int32_t position = ThumbPositionAt(layout, state, p, d.dragOffset);
            // Moves that do not reach another position are ignored, which spares the parent
            // repeated notices.
            if (position != d.trackPosition) {
                d.trackPosition = position;
                if (control) {
                    NotifyScroll(c, scroll::ThumbTrack, position);
                } else {
                    state.position = position;
                }
                Invalidate(c, nullptr, false);
            }
        }
        return 0;
    case msg::LeftButtonUp:
        if (d.tracking) {
            // Kept aside, because dragPart is cleared before the notices go out and still decides
            // which are sent.
            const ScrollPart part = d.dragPart;
            d.tracking = false;
            d.dragPart = ScrollPart::None;
            d.dragBar = -1;
            KillWindowTimer(c, kRepeatTimer);
            ReleaseMouseCapture();
            if (control && IsLiveWindow(c)) {
                // The final position comes first and EndScroll last. The window is tested again in
                // between, since the parent may destroy it while handling the first.
                if (part == ScrollPart::Thumb)
                    NotifyScroll(c, scroll::ThumbPosition, d.trackPosition);
                if (IsLiveWindow(c))
                    NotifyScroll(c, scroll::EndScroll, 0);
            }
            if (IsLiveWindow(c))
                Invalidate(c, nullptr, false);
        }
        return 0;
    default: return 0;
    }
}

intptr_t ListMouse(WindowObject* c, uint32_t message, intptr_t lParam)
{
    ControlData& d = DataOf(c);
    const Point p = PointFromParam(lParam);
    BarLayout layout;
    // A held bar gets all messages. Otherwise the bar is looked for only on presses and releases,
    // so plain pointer movement costs no layout work.
    if (d.dragBar >= 0 || (message != msg::MouseMove && ViewBarAt(c, p, layout) >= 0))
        return ScrollMouse(c, message, lParam);
    if (message != msg::LeftButtonDown && message != msg::LeftButtonDoubleClick)
        return 0;
    SetKeyboardFocus(c);
    const ViewLayout v = LayoutView(c, LocalRect(c), ListNeedsBar(c, LocalRect(c)));
    if (p.y >= v.text.top && p.y < v.text.bottom && p.x >= v.text.left && p.x < v.text.right) {
        // Rows count from the first visible one: with position 3 and rows of 16, a point 20 pixels
        // down is in row 4. Points below the last item leave the selection alone.
        const int index = d.vertical.position + (p.y - v.text.top) / v.lineHeight;
        if (index < int(d.items.size()))
            SetListSelection(c, index, true);
        // Sent after the selection is set, so the handler finds the clicked row selected. The
        // selection notice may already have destroyed the window, hence the test.
        if (message == msg::LeftButtonDoubleClick && IsLiveWindow(c))
            Notify(c, notify::DoubleClick);
    }
    return 0;
}

// Takes both typed characters (Char) and editing keys (KeyDown). Paths that change the text end in
// EditChanged, while caret moves only repaint.
intptr_t EditKey(WindowObject* c, uint32_t message, uintptr_t wParam)
{
    ControlData& d = DataOf(c);
    d.caret = std::min(d.caret, c->text.size());
    if (message == msg::Char) {
        // Text is handled in single bytes, so each Char message adds one.
        const uint32_t ch = uint32_t(wParam & 0xFF);
        // 8 is backspace and 127 the delete character. Other control characters are ignored and
        // leave the selection in place.
        if (d.allSelected && (ch == 8 || (ch >= 32 && ch != 127))) {
            // A selected text goes as a whole: typed over, or rubbed out.
            d.allSelected = false;
            c->text.clear();
            d.caret = 0;
            // Backspace is finished once the text is cleared. A printable character goes on to the
            // insertion below, so replacing a selection sends one notice, not two.
            if (ch == 8) {
                EditChanged(c);
                return 0;
            }
        }
        if (ch == 8) {
            if (d.caret > 0) {
                c->text.erase(d.caret - 1, 1);
                --d.caret;
                EditChanged(c);
            }
        } else if (ch >= 32 && ch != 127) {
            c->text.insert(d.caret, 1, char(ch));
            ++d.caret;
            EditChanged(c);
        }
        return 0;
    }
    if (d.allSelected && int(wParam) == vk::Delete) {
        d.allSelected = false;
        c->text.clear();
        d.caret = 0;
        EditChanged(c);
        return 0;
    }
    const int key = int(wParam);
    // These keys end the selection but keep the text, and the next character typed is then
    // inserted at the caret.
    if (key == vk::Left || key == vk::Right || key == vk::Home || key == vk::End)
        d.allSelected = false;
    switch (key) {
    case vk::Left:
        if (d.caret > 0)
            --d.caret;
        break;
    case vk::Right:
        if (d.caret < c->text.size())
            ++d.caret;
        break;
    case vk::Home: d.caret = 0; break;
    case vk::End: d.caret = c->text.size(); break;
    case vk::Delete:
        if (d.caret < c->text.size()) {
            c->text.erase(d.caret, 1);
            EditChanged(c);
            // Returns at once, since EditChanged has already asked for the repaint.
            return 0;
        }
        break;
    // Other keys leave before the repaint below.
    default: return 0;
    }
    Invalidate(c, nullptr, false);
    return 0;
}

intptr_t ViewKey(WindowObject* c, uintptr_t wParam)
{
    ControlData& d = DataOf(c);
    if (c->kind == ControlKind::ListBox) {
        const ViewLayout v = LayoutView(c, LocalRect(c), ListNeedsBar(c, LocalRect(c)));
        int index = d.selection;
        switch (int(wParam)) {
        // With nothing selected, Up picks the first row. Down does the same by itself, as -1 + 1
        // is 0.
        case vk::Up: index = index < 0 ? 0 : index - 1; break;
        case vk::Down: index = index + 1; break;
        case vk::Home: index = 0; break;
        case vk::End: index = int(d.items.size()) - 1; break;
        // Pages overlap by one row. With 10 visible rows, going up from row 3 gives -6, which
        // SetListSelection turns into 0.
        case vk::Prior: index -= v.visibleLines - 1; break;
        case vk::Next: index += v.visibleLines - 1; break;
        default: return 0;
        }
        SetListSelection(c, index, true);
        return 0;
    }
    switch (int(wParam)) {
    case vk::Up: ScrollView(c, kScrollBarVertical, ScrollPart::LineUp); break;
    case vk::Down: ScrollView(c, kScrollBarVertical, ScrollPart::LineDown); break;
    case vk::Prior: ScrollView(c, kScrollBarVertical, ScrollPart::PageUp); break;
    case vk::Next: ScrollView(c, kScrollBarVertical, ScrollPart::PageDown); break;
    case vk::Left: ScrollView(c, kScrollBarHorizontal, ScrollPart::LineUp); break;
    case vk::Right: ScrollView(c, kScrollBarHorizontal, ScrollPart::LineDown); break;
    case vk::Home:
        d.vertical.position = d.vertical.minimum;
        Invalidate(c, nullptr, false);
        break;
    case vk::End:
        d.vertical.position = d.vertical.maximum;
        Invalidate(c, nullptr, false);
        break;
    default: break;
    }
    return 0;
}

} // namespace

// Paints the title bar into a surface of its own. RenderInto takes a plain function pointer, so
// the lambda captures nothing and gets the window through context. The window must have nonClient
// data, which is read without a test.
void DrawCaption(WindowObject* w, ScreenSurface& strip)
{
    RenderInto(
        strip, 0, strip.width, kCaptionHeight,
        [](DcHandle dc, void* context) {
            auto* window = static_cast<WindowObject*>(context);
            const int32_t width = window->nonClient->width;
            const bool active = ActiveWindowObject() == window;
            FillSysColor(dc, Rect{0, 0, width, kCaptionHeight},
                         active ? syscolor::ActiveCaption : syscolor::InactiveCaption);
            const ColorRef textColor = active ? Sys(syscolor::CaptionText) : Sys(syscolor::InactiveCaptionText);
            int32_t right = width - 3;
            if (window->style & ws::SysMenu) {
                // The close box.
                const Rect box{width - 20, 3, width - 4, kCaptionHeight - 3};
                FillSysColor(dc, box, syscolor::ButtonFace);
                DrawEdge3D(dc, box, true, true);
                // Each row of the cross is 2 pixels wide, so its centre is shifted one to the left
                // to look even.
                const int32_t cx = (box.left + box.right) / 2 - 1;
                const int32_t cy = (box.top + box.bottom) / 2;
                for (int32_t i = -3; i <= 3; ++i) {
                    FillRectColor(dc, Rect{cx + i, cy + i, cx + i + 2, cy + i + 1}, Sys(syscolor::ButtonText));
                    FillRectColor(dc, Rect{cx + i, cy - i, cx + i + 2, cy - i + 1}, Sys(syscolor::ButtonText));
                }
                // The title's rectangle ends 3 pixels before the close box; without a box it
                // reaches almost to the edge.
                right = box.left - 3;
            }
            DrawText1(dc, WidgetBoldFont(), window->text,
                      Rect{5, (kCaptionHeight - FontHeightOf(WidgetBoldFont())) / 2, right, kCaptionHeight},
                      textformat::Left, textColor);
        },
        w);
}

// The entry point for painting any control. dc has to be in the client coordinates of the
// top-level window, because that is what RectInTop gives. Hidden and retired controls are skipped.
void DrawControl(WindowObject* c, DcHandle dc)
{
    if (c == nullptr || !c->visible || c->retired)
        return;
    const Rect r = RectInTop(c);
    switch (c->kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: DrawButton(c, dc, r); break;
    case ControlKind::CheckBox: DrawCheckBox(c, dc, r); break;
    case ControlKind::Static:
    case ControlKind::CenteredStatic:
    case ControlKind::RightStatic: DrawStatic(c, dc, r); break;
    case ControlKind::GroupBox: DrawGroupBox(c, dc, r); break;
    case ControlKind::EditBox: DrawEdit(c, dc, r); break;
    case ControlKind::TextView: DrawTextView(c, dc, r); break;
    case ControlKind::ListBox: DrawListBox(c, dc, r); break;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar: DrawScrollControl(c, dc, r); break;
    case ControlKind::Frame: FrameArea(dc, r, BrushOf(Sys(syscolor::ButtonShadow))); break;
    case ControlKind::Bitmap: DrawBitmapControl(c, dc, r); break;
    }
}

// Asked before a press moves the focus to a button or scroll bar. The control has to be a visible,
// enabled child of a kind that has a use for keys.
bool TakesFocus(const WindowObject* c)
{
    if (c == nullptr || !c->visible || !c->enabled || c->parent == nullptr || c->windowClass == nullptr)
        return false;
    const ControlKind k = c->kind;
    return IsButton(k) || k == ControlKind::CheckBox || k == ControlKind::EditBox || k == ControlKind::TextView ||
           k == ControlKind::ListBox || IsScrollBar(k);
}

bool IsInputTransparent(const WindowObject* c)
{
    if (c == nullptr || c->parent == nullptr || c->windowClass == nullptr)
        return false;
    // A window class with a procedure of its own may want the mouse, so only controls run by
    // WidgetProc are passed over.
    if (c->windowClass->proc != WidgetProc)
        return false;
    const ControlKind k = c->kind;
    return IsStaticText(k) || k == ControlKind::GroupBox || k == ControlKind::Frame || k == ControlKind::Bitmap;
}

// Runs a message loop of its own until the button is released, Escape is pressed, the capture is
// lost or the window is gone. start has to be in the same coordinates as the messages' point.
void MoveWindowByDrag(WindowObject* w, Point start)
{
    if (w == nullptr || w->parent != nullptr)
        return;
    ModalScope modal;
    // Each move is worked out from the starting rectangle, not from the last one, so that skipped
    // moves do not add up to an error. Escape also needs it to put the window back.
    const Rect origin = w->rect;
    SetMouseCapture(w);
    WindowMessage m;
    bool quit = false;
    // The dispatched messages may destroy the window or take the capture away, so both are tested
    // each time round.
    while (IsLiveWindow(w) && MouseCapture() == w) {
        if (!GetWindowMessage(m, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        if (m.message == msg::MouseMove && m.window == w) {
            const int32_t dx = m.point.x - start.x;
            const int32_t dy = m.point.y - start.y;
            ChangePlacement(w, Rect{origin.left + dx, origin.top + dy, origin.right + dx, origin.bottom + dy},
                            swp::NoSize | swp::NoZOrder | swp::NoActivate);
        } else if (m.message == msg::LeftButtonUp) {
            break;
        } else if (m.message == msg::KeyDown && m.wParam == uintptr_t(vk::Escape)) {
            ChangePlacement(w, origin, swp::NoSize | swp::NoZOrder | swp::NoActivate);
            // The remaining mouse and key messages are dropped during a drag. Others, such as
            // timers, are still dispatched, so the program goes on running.
            break;
        } else if (!(m.message >= msg::MouseFirst && m.message <= msg::MouseWheel) &&
                   !(m.message >= msg::KeyFirst && m.message <= msg::KeyLast)) {
            DispatchWindowMessage(m);
        }
    }
    // The capture may belong to another window by now, and that one must keep it.
    if (MouseCapture() == w)
        ReleaseMouseCapture();
    // The quit request was taken out of the queue by this loop, so it is posted again with its
    // exit code for the loop outside to end as well.
    if (quit)
        PostQuitRequest(static_cast<int32_t>(static_cast<intptr_t>(m.wParam)));
}

// The window procedure of the controls: sorts messages by kind of control and passes them to the
// functions above. Between messages it keeps nothing but what is in ControlData.
intptr_t WidgetProc(WindowHandle control, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    WindowObject* c = LiveWindow(control);
    if (c == nullptr)
        return 0;
    ControlData& d = DataOf(c);
    const ControlKind k = c->kind;
    const bool mouse = message >= msg::MouseFirst && message <= msg::MouseLast;
    // A disabled control ignores the mouse messages in this range.
    if (mouse && !c->enabled)
        return 0;
    switch (message) {
    case msg::LeftButtonDown:
    case msg::LeftButtonDoubleClick:
    case msg::MouseMove:
    case msg::LeftButtonUp:
        if (IsButton(k) || k == ControlKind::CheckBox)
            return ButtonMouse(c, message, lParam);
        if (IsScrollBar(k))
            return ScrollMouse(c, message, lParam);
        if (k == ControlKind::ListBox)
            return ListMouse(c, message, lParam);
        if (k == ControlKind::TextView) {
            if (message == msg::LeftButtonDown)
                SetKeyboardFocus(c);
            // The result is dropped: a press in the text gives -1 there, but for the sender the
            // message is still handled.
            ScrollMouse(c, message, lParam);
            return 0;
        }
        if (k == ControlKind::EditBox && (message == msg::LeftButtonDown || message == msg::LeftButtonDoubleClick)) {
            SetKeyboardFocus(c);
            // Comes after the focus change, since the SetFocus case may put the caret at the end.
            // Text that is selected whole puts it there again below.
            d.caret = CaretAt(c, PointFromParam(lParam).x);
            if (ShowsSelectOnFocusText(c)) {
                d.caret = c->text.size();
                d.allSelected = true;
            }
            Invalidate(c, nullptr, false);
        }
        return 0;
    case msg::Timer:
        if (wParam == kRepeatTimer) {
            // Replaces the long first wait with the short period. If nothing is held any more, or
            // only the thumb, the timer is stopped just below.
            SetWindowTimer(c, kRepeatTimer, kRepeatPeriod);
            if (!d.tracking || d.dragPart == ScrollPart::None || d.dragPart == ScrollPart::Thumb) {
                KillWindowTimer(c, kRepeatTimer);
                return 0;
            }
            // Repeats the part that was first pressed, wherever the pointer is now. The control
            // reports its own position, which the parent may have changed after the last notice.
            if (IsScrollBar(k))
                NotifyScroll(c, CodeOf(d.dragPart), d.bar.position);
            else if (d.dragBar >= 0)
                ScrollView(c, d.dragBar, d.dragPart);
        }
        return 0;
    case msg::CaptureChanged:
        // Losing the capture to something else drops the press without a click and without any
        // scroll notice. After a normal release tracking is already false, so nothing happens
        // here.
        if (d.tracking) {
            d.tracking = false;
            d.pressed = false;
            d.dragPart = ScrollPart::None;
            d.dragBar = -1;
            KillWindowTimer(c, kRepeatTimer);
            Invalidate(c, nullptr, false);
        }
        return 0;
    case msg::KeyDown:
        if ((IsButton(k) || k == ControlKind::CheckBox) && wParam == uintptr_t(vk::Space)) {
            // Space shows the button pressed and clicks on release. A held key sends further
            // KeyDown messages, which change nothing.
            if (!d.pressed) {
                d.pressed = true;
                Invalidate(c, nullptr, false);
            }
            return 0;
        }
        if (k == ControlKind::EditBox)
            return EditKey(c, message, wParam);
        if (k == ControlKind::ListBox || k == ControlKind::TextView)
            return ViewKey(c, wParam);
        if (IsScrollBar(k)) {
            // The keys only send notices. The bar does not move until the program answers with
            // SetScrollPosition.
            switch (int(wParam)) {
            case vk::Up:
            case vk::Left: NotifyScroll(c, scroll::LineUp, d.bar.position); break;
            case vk::Down:
            case vk::Right: NotifyScroll(c, scroll::LineDown, d.bar.position); break;
            case vk::Prior: NotifyScroll(c, scroll::PageUp, d.bar.position); break;
            case vk::Next: NotifyScroll(c, scroll::PageDown, d.bar.position); break;
            case vk::Home: NotifyScroll(c, scroll::Top, d.bar.position); break;
            case vk::End: NotifyScroll(c, scroll::Bottom, d.bar.position); break;
            default: break;
            }
        }
        return 0;
    case msg::KeyUp:
        // Without tracking, so that a press held by the mouse is not ended by the space bar.
        if ((IsButton(k) || k == ControlKind::CheckBox) && wParam == uintptr_t(vk::Space) && d.pressed && !d.tracking) {
            d.pressed = false;
            Invalidate(c, nullptr, false);
            // Last, because the parent's handler may destroy the control.
            Click(c);
        }
        return 0;
    case msg::Char:
        if (k == ControlKind::EditBox)
            return EditKey(c, message, wParam);
        return 0;
    case msg::Paste:
        if (k == ControlKind::EditBox && lParam != 0) {
            // The text is copied before the first message goes out, so that handlers cannot change
            // it halfway. Each byte then takes the same path as typing, which drops line feeds and
            // other control characters and sends a notice per character.
            const std::string text(reinterpret_cast<const char*>(lParam));
            for (char ch : text) {
                if (!IsLiveWindow(control))
                    break;
                // The cast keeps bytes above 127 from becoming negative numbers in the parameter.
                SendWindowMessage(control, msg::Char, uint8_t(ch), 0);
            }
        }
        return 0;
    case msg::MouseWheel:
        if (k == ControlKind::ListBox || k == ControlKind::TextView) {
            // The upper half holds a signed distance: above zero scrolls up. Each message moves
            // three lines, whatever the distance.
            const int16_t delta = int16_t(HighHalf(wParam));
            for (int i = 0; i < 3; ++i)
                ScrollView(c, kScrollBarVertical, delta > 0 ? ScrollPart::LineUp : ScrollPart::LineDown);
        }
        return 0;
    case msg::SetFocus:
        if (ShowsSelectOnFocusText(c)) {
            d.caret = c->text.size();
            d.allSelected = true;
        }
        return DefaultWindowProc(control, message, wParam, lParam);
    case msg::KillFocus:
        // The release of the space bar will go to the window with the focus, so the button is let
        // up here, without a click.
        if (d.pressed && !d.tracking) {
            d.pressed = false;
            Invalidate(c, nullptr, false);
        }
        return 0;
    default: return DefaultWindowProc(control, message, wParam, lParam);
    }
}

} // namespace winsys

// ---------------------------------------------------------------------------
// Public control operations

namespace {

// The check before all list box and bitmap calls: a live child window run by WidgetProc, of an
// accepted kind. It makes the ControlData if needed, so callers that get a window may use control
// without a test.
WindowObject* ControlOfKind(WindowHandle window, bool (*accept)(ControlKind))
{
    WindowObject* c = LiveWindow(window);
    if (c == nullptr || c->parent == nullptr || c->windowClass == nullptr || c->windowClass->proc != winsys::WidgetProc ||
        !accept(c->kind))
        return nullptr;
    if (!c->control)
        c->control = std::make_unique<ControlData>();
    return c;
}

bool IsList(ControlKind k)
{
    return k == ControlKind::ListBox;
}

void ListChanged(WindowObject* c)
{
    ControlData& d = *c->control;
    // Guards against a selection beyond the end. The scroll range is not touched here; the repaint
    // brings it up to date.
    if (d.selection >= int(d.items.size()))
        d.selection = -1;
    winsys::Invalidate(c, nullptr, false);
}

} // namespace

int ListBoxAddString(WindowHandle listBox, const char* text)
{
    return ListBoxInsertString(listBox, -1, text);
}

// A negative index or one past the end appends, which is how ListBoxAddString works. A null text
// is stored as an empty one. Returns the place where the item ended up, or -1 if the handle is no
// list box.
int ListBoxInsertString(WindowHandle listBox, int index, const char* text)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    if (c == nullptr)
        return -1;
    auto& items = c->control->items;
    if (index < 0 || size_t(index) > items.size())
        index = int(items.size());
    items.insert(items.begin() + index, ListBoxItem{text != nullptr ? text : "", 0});
    // The same item stays selected: with row 2 selected, inserting at 1 moves the selection to 3.
    // No selection is -1 and is never moved.
    if (c->control->selection >= index)
        ++c->control->selection;
    ListChanged(c);
    return index;
}

// Returns the number of items left, or -1 for a bad handle or index. With row 4 selected, deleting
// row 2 moves the selection to 3; deleting the selected row clears it. The parent gets no notice.
int ListBoxDeleteString(WindowHandle listBox, int index)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    if (c == nullptr || index < 0 || size_t(index) >= c->control->items.size())
        return -1;
    auto& items = c->control->items;
    items.erase(items.begin() + index);
    if (c->control->selection == index)
        c->control->selection = -1;
    else if (c->control->selection > index)
        --c->control->selection;
    ListChanged(c);
    return int(items.size());
}

bool ListBoxReset(WindowHandle listBox)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    if (c == nullptr)
        return false;
    c->control->items.clear();
    c->control->selection = -1;
    // The new content of the list then starts at its top.
    c->control->vertical.position = 0;
    ListChanged(c);
    return true;
}

int ListBoxCount(WindowHandle listBox)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    return c != nullptr ? int(c->control->items.size()) : -1;
}

// Returns a copy, which stays good when the list changes. A bad handle or index gives an empty
// string, the same as an item without text.
std::string ListBoxText(WindowHandle listBox, int index)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    if (c == nullptr || index < 0 || size_t(index) >= c->control->items.size())
        return std::string();
    return c->control->items[size_t(index)].text;
}

bool ListBoxSetItemData(WindowHandle listBox, int index, intptr_t data)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    if (c == nullptr || index < 0 || size_t(index) >= c->control->items.size())
        return false;
    c->control->items[size_t(index)].data = data;
    return true;
}

// New items start with 0, so that result can also mean a bad handle or index.
intptr_t ListBoxItemData(WindowHandle listBox, int index)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    if (c == nullptr || index < 0 || size_t(index) >= c->control->items.size())
        return 0;
    return c->control->items[size_t(index)].data;
}

// -1 stands both for no selection and for a handle that is no list box.
int ListBoxSelection(WindowHandle listBox)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    return c != nullptr ? c->control->selection : -1;
}

// Takes -1 to clear the selection, and otherwise only an existing index; others are refused rather
// than clamped.
bool ListBoxSetSelection(WindowHandle listBox, int index)
{
    WindowObject* c = ControlOfKind(listBox, IsList);
    if (c == nullptr || index < -1 || index >= int(c->control->items.size()))
        return false;
    if (index == -1) {
        c->control->selection = -1;
        winsys::Invalidate(c, nullptr, false);
        return true;
    }
    // Passing false keeps changes made by the program from coming back to it as SelectionChange
    // notices.
    winsys::SetListSelection(c, index, false);
    return true;
}

namespace {

// Finds the state behind a bar number, or null when the control has no such bar: a list box, for
// one, has no horizontal bar. owner is written once the window has passed the checks, for the
// caller's repaint.
ScrollState* BarOf(WindowHandle window, int bar, WindowObject** owner)
{
    WindowObject* c = LiveWindow(window);
    if (c == nullptr || c->parent == nullptr || c->windowClass == nullptr || c->windowClass->proc != winsys::WidgetProc)
        return nullptr;
    if (!c->control)
        c->control = std::make_unique<ControlData>();
    *owner = c;
    const bool scrollControl = c->kind == ControlKind::HScrollBar || c->kind == ControlKind::VScrollBar;
    if (bar == kScrollBarControl)
        return scrollControl ? &c->control->bar : nullptr;
    if (c->kind != ControlKind::TextView && c->kind != ControlKind::ListBox)
        return nullptr;
    if (bar == kScrollBarVertical)
        return &c->control->vertical;
    if (bar == kScrollBarHorizontal && c->kind == ControlKind::TextView)
        return &c->control->horizontal;
    return nullptr;
}

} // namespace

bool SetScrollRange(WindowHandle window, int bar, int32_t minimum, int32_t maximum, bool redraw)
{
    WindowObject* owner = nullptr;
    ScrollState* s = BarOf(window, bar, &owner);
    // Only scroll bar controls take a range from outside. UpdateViewRanges works out those of
    // views from their content and would overwrite it.
    if (s == nullptr || bar != kScrollBarControl)
        return false;
    // Limits given the wrong way round are swapped, which keeps minimum at or below maximum, as
    // the clamp below needs.
    s->minimum = std::min(minimum, maximum);
    s->maximum = std::max(minimum, maximum);
    s->position = std::clamp(s->position, s->minimum, s->maximum);
    if (redraw)
        winsys::Invalidate(owner, nullptr, false);
    return true;
}

// On failure both outputs are left as they were.
bool GetScrollRange(WindowHandle window, int bar, int32_t& minimum, int32_t& maximum)
{
    WindowObject* owner = nullptr;
    ScrollState* s = BarOf(window, bar, &owner);
    if (s == nullptr)
        return false;
    minimum = s->minimum;
    maximum = s->maximum;
    return true;
}

// Clamps to the range and returns the position before the change. A failure returns 0, which can
// also be a real position. No scroll notice is sent, so a parent may call this while handling one.
int32_t SetScrollPosition(WindowHandle window, int bar, int32_t position, bool redraw)
{
    WindowObject* owner = nullptr;
    ScrollState* s = BarOf(window, bar, &owner);
    if (s == nullptr)
        return 0;
    const int32_t previous = s->position;
    s->position = std::clamp(position, s->minimum, s->maximum);
    // Built-in bars repaint even without redraw, because moving one also moves the lines on show.
    if (redraw || bar != kScrollBarControl)
        winsys::Invalidate(owner, nullptr, false);
    return previous;
}

int32_t GetScrollPosition(WindowHandle window, int bar)
{
    WindowObject* owner = nullptr;
    ScrollState* s = BarOf(window, bar, &owner);
    return s != nullptr ? s->position : 0;
}

// Null takes the program's bitmap away, and the control then shows the one from its resources, if
// any.
bool SetControlBitmap(WindowHandle control, BitmapHandle bitmap)
{
    WindowObject* c = ControlOfKind(control, [](ControlKind k) { return k == ControlKind::Bitmap; });
    BitmapFacts facts;
    if (c == nullptr || (bitmap != nullptr && !QueryBitmap(bitmap, facts)))
        return false;
    // The control keeps the handle without owning it: the program frees the bitmap and has to keep
    // it alive while it is on show.
    c->control->bitmap = bitmap;
    winsys::Invalidate(c, nullptr, true);
    return true;
}

} // namespace plat
