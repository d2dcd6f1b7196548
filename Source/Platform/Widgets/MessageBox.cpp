// The layer's message boxes: a dialog built in code with the style's icon,
// text and buttons, drawn by the widgets like every dialog.

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Draw/Font.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Widgets.h"
#include "Platform/WindowSystem/Display.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

namespace {

constexpr int32_t kMargin = 11;
constexpr int32_t kIconSize = 32;
constexpr int32_t kButtonWidth = 75;
constexpr int32_t kButtonHeight = 23;
constexpr int32_t kButtonGap = 6;
// Passed to WrapText as the width at which lines break. With an icon the text starts at 55, so a
// full 420 line makes the box 55 + 420 + 14 = 489 wide.
constexpr int32_t kTextLimit = 420;

struct ButtonDef {
    int id;
    const char* label;
};

// The order is the left-to-right order on screen and also what the default-button index counts.
// The list must not be empty: RunMessageBoxWindow uses size() - 1 and back() without a check.
std::vector<ButtonDef> ButtonsOf(uint32_t style)
{
    switch (style & mb::TypeMask) {
    case mb::OkCancel: return {{kIdOk, "OK"}, {kIdCancel, "Cancel"}};
    case mb::AbortRetryIgnore: return {{kIdAbort, "&Abort"}, {kIdRetry, "&Retry"}, {kIdIgnore, "&Ignore"}};
    case mb::YesNoCancel: return {{kIdYes, "&Yes"}, {kIdNo, "&No"}, {kIdCancel, "Cancel"}};
    case mb::YesNo: return {{kIdYes, "&Yes"}, {kIdNo, "&No"}};
    case mb::RetryCancel: return {{kIdRetry, "&Retry"}, {kIdCancel, "Cancel"}};
    default: return {{kIdOk, "OK"}};
    }
}

// What Escape and the close box answer: Cancel where there is one, OK in a
// box with OK alone, nothing otherwise (0).
int EscapeAnswer(uint32_t style)
{
    const std::vector<ButtonDef> buttons = ButtonsOf(style);
    if (buttons.size() == 1)
        return buttons[0].id;
    // Yes/No and Abort/Retry/Ignore have no Cancel and fall through to 0, which callers take as
    // "this box cannot be dismissed without choosing".
    for (const ButtonDef& b : buttons)
        if (b.id == kIdCancel)
            return kIdCancel;
    return 0;
}

// Draws within the kIconSize square whose top left corner is x, y. An icon value without a case
// draws nothing.
void DrawIcon(DcHandle dc, int32_t x, int32_t y, uint32_t icon)
{
    // Kept so that the context's own brush and pen can be selected again before the temporary ones
    // are destroyed; a context must not be left holding a destroyed object.
    BrushHandle previousBrush = ContextBrush(dc);
    PenHandle previousPen = ContextPen(dc);
    auto disc = [&](ColorRef fill, ColorRef outline) {
        BrushHandle b = MakeSolidBrush(fill);
        PenHandle p = MakePen(PenStyle::Solid, 1, outline);
        UseBrush(dc, b);
        UsePen(dc, p);
        DrawOval(dc, x, y, x + kIconSize, y + kIconSize);
        UseBrush(dc, previousBrush);
        UsePen(dc, previousPen);
        DestroyBrush(b);
        DestroyPen(p);
    };
    // Centres the text across the icon square, with dy moving the top of its rectangle down.
    // Without a font the glyph is skipped and the disc stays blank.
    auto glyph = [&](const char* text, ColorRef color, int32_t dy) {
        FontSpec spec;
        spec.face = "MS Sans Serif";
        spec.height = 24;
        spec.weight = 700;
        FontHandle font = CreateTextFont(spec);
        if (font == nullptr)
            return;
        FontHandle previous = UseFont(dc, font);
        SetContextTextColor(dc, color);
        SetContextBackMode(dc, kBackgroundTransparent);
        DrawTextInRect(dc, text, -1, Rect{x, y + dy, x + kIconSize, y + kIconSize}, textformat::Center);
        UseFont(dc, previous);
        DestroyFont(font);
    };
    switch (icon) {
    case mb::IconStop:
        disc(RgbColor(208, 32, 32), RgbColor(128, 0, 0));
        // Draws a cross as two diagonals of 14 slices, each 3 wide and 1 high. At i = 0 they start
        // at (9, 9) and (9, 22), at i = 13 they reach (22, 22) and (22, 9), so they meet in the
        // middle.
        for (int32_t i = 0; i < 14; ++i) {
            winsys::FillRectColor(dc, Rect{x + 9 + i, y + 9 + i, x + 12 + i, y + 10 + i}, RgbColor(255, 255, 255));
            winsys::FillRectColor(dc, Rect{x + 9 + i, y + 22 - i, x + 12 + i, y + 23 - i}, RgbColor(255, 255, 255));
        }
        break;
    case mb::IconExclamation: {
        BrushHandle b = MakeSolidBrush(RgbColor(255, 220, 0));
        PenHandle p = MakePen(PenStyle::Solid, 1, RgbColor(0, 0, 0));
        UseBrush(dc, b);
        UsePen(dc, p);
        const Point triangle[] = {{x + kIconSize / 2, y + 1}, {x + kIconSize - 1, y + kIconSize - 2},
                                  {x + 1, y + kIconSize - 2}};
        DrawPoly(dc, triangle, 3);
        UseBrush(dc, previousBrush);
        UsePen(dc, previousPen);
        DestroyBrush(b);
        DestroyPen(p);
        // The bar of the exclamation mark, with its dot two rows below.
        winsys::FillRectColor(dc, Rect{x + 15, y + 10, x + 18, y + 22}, RgbColor(0, 0, 0));
        winsys::FillRectColor(dc, Rect{x + 15, y + 24, x + 18, y + 27}, RgbColor(0, 0, 0));
        break;
    }
    case mb::IconInformation:
        disc(RgbColor(255, 255, 255), RgbColor(0, 0, 160));
        winsys::FillRectColor(dc, Rect{x + 14, y + 7, x + 18, y + 11}, RgbColor(0, 0, 192));
        winsys::FillRectColor(dc, Rect{x + 14, y + 13, x + 18, y + 26}, RgbColor(0, 0, 192));
        break;
    case mb::IconQuestion:
        disc(RgbColor(255, 255, 255), RgbColor(0, 0, 160));
        glyph("?", RgbColor(0, 0, 192), 2);
        break;
    default: break;
    }
}

// The box's handler: the buttons end it with their ids.
intptr_t MessageBoxProc(WindowHandle box, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // RunMessageBoxWindow stores the style in the window's user data before the window is opened,
    // so the handler needs no other state.
    const uint32_t style = static_cast<uint32_t>(GetWindowUserData(box));
    switch (message) {
    case msg::InitDialog: return 0;
    case msg::Paint: {
        const uint32_t icon = style & mb::IconMask;
        if (icon != 0) {
            PaintInfo paint;
            DcHandle dc = BeginWindowPaint(box, paint);
            if (dc != nullptr)
                DrawIcon(dc, kMargin, kMargin, icon);
            EndWindowPaint(box, paint);
        }
        return 1;
    }
    case msg::Command: {
        int id = int(LowHalf(wParam));
        // A Cancel command can arrive though the box has no such button. It is then translated: an
        // OK box answers kIdOk, while a Yes/No box gets 0 and stays open.
        if (id == kIdCancel && GetDialogItem(box, kIdCancel) == nullptr)
            id = EscapeAnswer(style);
        if (id != 0)
            EndModalDialog(box, id);
        return 1;
    }
    case msg::Close: {
        // With an answer of 0 the message still counts as handled, so the box stays open.
        const int id = EscapeAnswer(style);
        if (id != 0)
            EndModalDialog(box, id);
        return 1;
    }
    default: return 0;
    }
}

} // namespace

// Runs the box modally and returns the chosen button's id, or 0 if the window could not be made or
// opened. The shown callback, if given, runs once the box is visible and before its message loop,
// and may itself end the box.
int RunMessageBoxWindow(WindowHandle owner, const char* text, const char* caption, uint32_t style,
                        void (*shown)(WindowHandle box, void* context), void* context)
{
    winsys::EnsureBuiltInClasses();
    FontHandle font = winsys::WidgetFont();
    FontMetrics metrics;
    GetFontMetrics(font, metrics);
    const int32_t lineHeight = std::max(1, metrics.height);
    const std::vector<std::string> lines = winsys::WrapText(font, text != nullptr ? text : "", kTextLimit);
    int32_t textWidth = 0;
    for (const std::string& l : lines)
        textWidth = std::max(textWidth, winsys::TextWidth(font, l));
    const int32_t textHeight = int32_t(lines.size()) * lineHeight;
    const bool icon = (style & mb::IconMask) != 0;
    // The text starts at 11 + 32 + 12 = 55 beside an icon, otherwise at 14.
    const int32_t textLeft = icon ? kMargin + kIconSize + 12 : kMargin + 3;
    const std::vector<ButtonDef> buttons = ButtonsOf(style);
    const int32_t buttonsWidth = int32_t(buttons.size()) * kButtonWidth + (int32_t(buttons.size()) - 1) * kButtonGap;
    // The widest of text, button row and the minimum of 180 wins. Three buttons take 3 * 75 + 2 *
    // 6 = 237, so they need 261; a lone OK with short text gets 180.
    const int32_t width = std::max({textLeft + textWidth + 14, buttonsWidth + 2 * 12, 180});
    // Icon and text share one band as tall as the taller of them. A single 13-high line beside an
    // icon gives 32, and a height of 11 + 32 + 14 + 23 + 11 = 91.
    const int32_t content = std::max(icon ? kIconSize : 0, textHeight);
    const int32_t height = kMargin + content + 14 + kButtonHeight + kMargin;

    const int escape = EscapeAnswer(style);
    // The system menu is left out when there is no escape answer, matching the handler, which
    // ignores Close in that case.
    const uint32_t windowStyle = ws::Popup | ws::Caption | (escape != 0 ? ws::SysMenu : 0);
    Rect around;
    // Without a usable owner rectangle the box is centred on the display instead.
    if (!GetWindowScreenRect(owner, around)) {
        DisplayInfo display = GetDisplayInfo();
        around = Rect{0, 0, display.width, display.height};
    }
    const int32_t outerHeight = height + kCaptionHeight;
    Rect rect;
    rect.left = around.left + (around.right - around.left - width) / 2;
    rect.top = around.top + (around.bottom - around.top - outerHeight) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + outerHeight;
    WindowObject* ownerWindow = LiveWindow(owner);
    if (ownerWindow != nullptr && ownerWindow->retired)
        ownerWindow = nullptr;
    WindowObject* box = winsys::MakeWindow(winsys::FindClass(winsys::kDialogClass), caption != nullptr ? caption : "",
                                           windowStyle, (style & mb::TopMost) ? wsx::TopMost : 0, rect, ownerWindow,
                                           nullptr);
    if (box == nullptr)
        return 0;
    box->isDialog = true;
    box->proc = MessageBoxProc;
    box->font = font;
    box->userData = static_cast<intptr_t>(style);
    winsys::SurfacesFollowRect(box);

    // Makes a visible child of the box and gives it its id, kind, font and control data. Returns
    // null on failure, which the callers below tolerate.
    auto control = [&](ControlKind kind, int id, const std::string& label, const Rect& r) {
        WindowObject* c = winsys::MakeWindow(winsys::FindClass(kind == ControlKind::Static ? winsys::kStaticClass
                                                                                          : winsys::kButtonClass),
                                             label.c_str(), ws::Child | ws::Visible, 0, r, box, nullptr);
        if (c == nullptr)
            return static_cast<WindowObject*>(nullptr);
        c->id = id;
        c->kind = kind;
        c->font = font;
        c->control = std::make_unique<ControlData>();
        return c;
    };
    // Centres the text in the band: one 13-high line beside an icon starts at 11 + (32 - 13) / 2 =
    // 20.
    const int32_t textTop = kMargin + (content - textHeight) / 2;
    control(ControlKind::Static, -1, text != nullptr ? text : "",
            Rect{textLeft, textTop, textLeft + std::max(textWidth, 1) + 1, textTop + textHeight});
    size_t defaultIndex = 0;
    if ((style & mb::DefaultButtonMask) == mb::DefaultButton2)
        defaultIndex = 1;
    else if ((style & mb::DefaultButtonMask) == mb::DefaultButton3)
        defaultIndex = 2;
    // A style may name a button the box lacks: DefaultButton3 with OK and Cancel gives index 1,
    // the last one.
    defaultIndex = std::min(defaultIndex, buttons.size() - 1);
    // In a box 261 wide, three buttons start at 12, 93 and 174, leaving 12 at the right too.
    int32_t x = (width - buttonsWidth) / 2;
    const int32_t y = height - kMargin - kButtonHeight;
    WindowObject* defaultButton = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        WindowObject* b = control(i == defaultIndex ? ControlKind::DefPushButton : ControlKind::PushButton,
                                  buttons[i].id, buttons[i].label, Rect{x, y, x + kButtonWidth, y + kButtonHeight});
        if (i == defaultIndex)
            defaultButton = b;
        x += kButtonWidth + kButtonGap;
    }
    box->savedFocus = defaultButton;

    WindowHandle handle = box;
    // This comes before the owner is disabled, so a failure here has only the box to discard.
    if (!winsys::OpenNative(box)) {
        winsys::DiscardWindow(box);
        return 0;
    }
    WindowObject* ownerTop = winsys::TopLevelOf(ownerWindow);
    bool reenable = false;
    // Only an owner that was enabled is disabled and later restored. One already disabled, say by
    // another modal box, is left as it was.
    if (ownerTop != nullptr && ownerTop->enabled) {
        EnableWindowInput(ownerTop, false);
        reenable = true;
    }
    ShowOrHideWindow(handle, show::Show);
    if (shown != nullptr && IsLiveWindow(handle))
        shown(handle, context);
    // The callback may already have ended or destroyed the box, and then there is nothing to wait
    // for.
    if (IsLiveWindow(handle) && !DialogEnded(handle))
        RunDialogUntilEnded(handle);
    WindowObject* live = LiveWindow(handle);
    // If the box vanished without a result, the escape answer stands in, or the last button where
    // there is none: No for Yes/No, Ignore for Abort/Retry/Ignore.
    int answer = live != nullptr && live->ended ? int(live->result) : (escape != 0 ? escape : buttons.back().id);
    // The owner may have been destroyed while the loop ran, hence the check. It is enabled before
    // the box goes, so it can take input again by then.
    if (reenable && IsLiveWindow(ownerTop))
        EnableWindowInput(ownerTop, true);
    if (IsLiveWindow(handle))
        DestroyWindowObject(handle);
    return answer;
}

} // namespace plat
