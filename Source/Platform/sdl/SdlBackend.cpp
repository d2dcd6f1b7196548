#include "Platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/Gdi.h"
#include "Platform/Input.h"

namespace plat {

std::unique_ptr<SdlBackend> SdlBackend::Create(std::string& error)
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend());
}

SdlBackend::~SdlBackend()
{
    for (auto& [handle, window] : m_Windows)
        SDL_DestroyWindow(window);
    SDL_Quit();
}

bool SdlBackend::OpenNativeWindow(WindowHandle handle, const char* title)
{
    const ScreenSurface* surface = WindowSurface(handle);
    if (surface == nullptr)
        return false;
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, surface->width,
                                          surface->height, SDL_WINDOW_SHOWN);
    if (window == nullptr)
        return false;
    m_Windows[handle] = window;
    const Rect all{0, 0, surface->width, surface->height};
    Present(handle, &all, 1);
    return true;
}

void SdlBackend::CloseNativeWindow(WindowHandle handle)
{
    auto it = m_Windows.find(handle);
    if (it == m_Windows.end())
        return;
    SDL_DestroyWindow(it->second);
    m_Windows.erase(it);
}

// Copies the rectangles of our 32-bit surface into the window's own surface
// (SDL converts when its format differs) and shows just those rectangles.
void SdlBackend::Present(WindowHandle handle, const Rect* rects, int count)
{
    auto it = m_Windows.find(handle);
    ScreenSurface* surface = WindowSurface(handle);
    if (it == m_Windows.end() || surface == nullptr || rects == nullptr || count <= 0)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(it->second);
    if (target == nullptr)
        return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels.data(), surface->width, surface->height,
                                                             32, surface->pitch * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr)
        return;
    std::vector<SDL_Rect> shown;
    shown.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top};
        if (r.w <= 0 || r.h <= 0)
            continue;
        SDL_Rect d = r;
        if (SDL_BlitSurface(source, &r, target, &d) == 0)
            shown.push_back(d);
    }
    SDL_FreeSurface(source);
    if (!shown.empty())
        SDL_UpdateWindowSurfaceRects(it->second, shown.data(), int(shown.size()));
}

uint32_t SdlBackend::Milliseconds()
{
    return MonotonicMilliseconds();
}

void SdlBackend::Sleep(uint32_t ms)
{
    SDL_Delay(ms);
}

DisplayInfo SdlBackend::Display()
{
    DisplayInfo info;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        info.width = mode.w;
        info.height = mode.h;
    }
    // Drawing happens in our own 32-bit surfaces whatever the screen's mode.
    info.bitsPerPixel = 32;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        info.workLeft = usable.x;
        info.workTop = usable.y;
        info.workRight = usable.x + usable.w;
        info.workBottom = usable.y + usable.h;
    } else {
        info.workLeft = info.workTop = 0;
        info.workRight = info.width;
        info.workBottom = info.height;
    }
    return info;
}

namespace {

// The message number an SDL input event stands for; 0 for other events.
uint32_t MessageOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN: return msg::KeyDown;
    case SDL_KEYUP: return msg::KeyUp;
    case SDL_MOUSEMOTION: return msg::MouseMove;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        bool twice = down && e.button.clicks >= 2;
        if (e.button.button == SDL_BUTTON_LEFT)
            return twice ? msg::LeftButtonDoubleClick : down ? msg::LeftButtonDown : msg::LeftButtonUp;
        if (e.button.button == SDL_BUTTON_RIGHT)
            return twice ? msg::RightButtonDoubleClick : down ? msg::RightButtonDown : msg::RightButtonUp;
        return twice ? msg::MiddleButtonDoubleClick : down ? msg::MiddleButtonDown : msg::MiddleButtonUp;
    }
    default: return 0;
    }
}

} // namespace

bool SdlBackend::PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out)
{
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL);
    for (int i = 0; i < n; ++i) {
        uint32_t m = MessageOf(events[i]);
        if (m == 0 || m < first || m > last)
            continue;
        if (out != nullptr) {
            out->message = m;
            out->key = 0;
            if (events[i].type == SDL_KEYDOWN || events[i].type == SDL_KEYUP)
                out->key = static_cast<uint32_t>(events[i].key.keysym.sym);
            SDL_GetGlobalMouseState(&out->x, &out->y);
        }
        if (remove) {
            // Take out exactly this event: drain the input events and put
            // back all but it, in order.
            SDL_Event all[64];
            int m2 = SDL_PeepEvents(all, 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL);
            int skip = i;
            for (int j = 0; j < m2; ++j)
                if (j != skip)
                    SDL_PushEvent(&all[j]);
        }
        return true;
    }
    return false;
}

void SdlBackend::CursorPosition(int32_t& x, int32_t& y)
{
    SDL_GetGlobalMouseState(&x, &y);
}

namespace {

uint32_t IconFlags(uint32_t style)
{
    switch (style & mb::IconMask) {
    case mb::IconStop: return SDL_MESSAGEBOX_ERROR;
    case mb::IconExclamation: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

int SdlBackend::ShowMessageBox(WindowHandle, const char* text, const char* caption, uint32_t style)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    switch (style & mb::TypeMask) {
    case mb::OkCancel:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdOk, "OK"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"}};
        break;
    case mb::YesNo:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "Yes"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdNo, "No"}};
        break;
    default:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdOk, "OK"}};
        break;
    }
    SDL_MessageBoxData data{};
    data.flags = IconFlags(style);
    data.title = caption;
    data.message = text;
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = buttons.back().buttonid;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return buttons.back().buttonid;
    return pressed < 0 ? buttons.back().buttonid : pressed;
}

// Until the window system draws dialogs itself, a dialog is shown as a
// message box: its title, its static texts and its visible push buttons.
// Check boxes cannot be shown this way and stay as the handler set them.
void SdlBackend::RunDialog(const DialogView& view)
{
    std::string message;
    std::vector<SDL_MessageBoxButtonData> buttons;
    std::vector<std::string> labels;
    std::vector<int> ids;
    for (WindowHandle control : DialogControls(view.dialog)) {
        ControlKind kind = ControlKindOf(control);
        if (kind == ControlKind::Static) {
            if (!message.empty())
                message += "\n";
            message += GetWindowLabel(control);
        } else if ((kind == ControlKind::PushButton || kind == ControlKind::DefPushButton) && IsWindowShown(control)) {
            labels.push_back(GetWindowLabel(control));
            ids.push_back(GetControlId(control));
        }
    }
    for (size_t i = 0; i < ids.size(); ++i)
        buttons.push_back({0, ids[i], labels[i].c_str()});
    std::string title = GetWindowLabel(view.dialog);
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (!buttons.empty() && SDL_ShowMessageBox(&data, &pressed) == 0 && pressed >= 0)
        SendDialogMessage(view.dialog, msg::Command, static_cast<uintptr_t>(pressed), 0);
    if (!DialogEnded(view.dialog))
        SendDialogMessage(view.dialog, msg::Close, 0, 0);
    if (!DialogEnded(view.dialog))
        EndModalDialog(view.dialog, kIdCancel);
}

namespace {

// The keys (at most two, 0 for none) that stand for a virtual-key code.
struct KeyScancodes {
    SDL_Scancode first = SDL_SCANCODE_UNKNOWN;
    SDL_Scancode second = SDL_SCANCODE_UNKNOWN;
};

KeyScancodes ScancodesOf(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'))};
    if (virtualKey >= '1' && virtualKey <= '9')
        return {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'))};
    if (virtualKey >= 0x70 && virtualKey <= 0x7B) // F1 to F12
        return {static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (virtualKey - 0x70))};
    switch (virtualKey) {
    case '0': return {SDL_SCANCODE_0};
    case 0x08: return {SDL_SCANCODE_BACKSPACE};
    case 0x09: return {SDL_SCANCODE_TAB};
    case 0x0D: return {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
    case 0x10: return {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
    case 0x11: return {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL};
    case 0x12: return {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT};
    case 0x1B: return {SDL_SCANCODE_ESCAPE};
    case 0x20: return {SDL_SCANCODE_SPACE};
    case 0x21: return {SDL_SCANCODE_PAGEUP};
    case 0x22: return {SDL_SCANCODE_PAGEDOWN};
    case 0x23: return {SDL_SCANCODE_END};
    case 0x24: return {SDL_SCANCODE_HOME};
    case 0x25: return {SDL_SCANCODE_LEFT};
    case 0x26: return {SDL_SCANCODE_UP};
    case 0x27: return {SDL_SCANCODE_RIGHT};
    case 0x28: return {SDL_SCANCODE_DOWN};
    case 0x2D: return {SDL_SCANCODE_INSERT};
    case 0x2E: return {SDL_SCANCODE_DELETE};
    default: return {};
    }
}

} // namespace

bool SdlBackend::KeyIsDown(int virtualKey)
{
    SDL_PumpEvents();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const KeyScancodes keys = ScancodesOf(virtualKey);
    auto down = [&](SDL_Scancode code) {
        return code != SDL_SCANCODE_UNKNOWN && static_cast<int>(code) < count && state[code] != 0;
    };
    return down(keys.first) || down(keys.second);
}

bool SdlBackend::HasFocus()
{
    // SDL reports a keyboard focus only for windows of this program.
    return SDL_GetKeyboardFocus() != nullptr;
}

bool InstallSdlBackend(std::string& error)
{
    auto backend = SdlBackend::Create(error);
    if (!backend)
        return false;
    InstallBackend(std::move(backend));
    return true;
}

} // namespace plat
