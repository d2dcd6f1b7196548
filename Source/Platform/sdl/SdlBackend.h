#pragma once
// The backend of the real program, over SDL2.

#include <map>
#include <memory>
#include <string>

#include "Platform/Backend.h"

struct SDL_Window;

namespace plat {

class SdlBackend : public Backend {
public:
    // Starts SDL; on failure returns null and says why in `error`.
    static std::unique_ptr<SdlBackend> Create(std::string& error);
    ~SdlBackend() override;

    const char* Name() const override { return "sdl"; }
    uint32_t Milliseconds() override;
    void Sleep(uint32_t ms) override;
    DisplayInfo Display() override;
    bool PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out) override;
    void CursorPosition(int32_t& x, int32_t& y) override;
    int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style) override;
    void RunDialog(const DialogView& dialog) override;
    bool KeyIsDown(int virtualKey) override;
    bool HasFocus() override;
    bool OpenNativeWindow(WindowHandle window, const char* title) override;
    void CloseNativeWindow(WindowHandle window) override;
    void Present(WindowHandle window, const Rect* rects, int count) override;

private:
    SdlBackend() = default;

    // The SDL window of each open window with a surface.
    std::map<WindowHandle, SDL_Window*> m_Windows;
};

// Creates the SDL backend and makes it current; false (with the reason) when
// SDL cannot start.
bool InstallSdlBackend(std::string& error);

} // namespace plat
