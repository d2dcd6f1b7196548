#pragma once
// The backend for tests and tools: nothing touches the machine. Its clock
// stands still until the test steps it, and sleeping steps it; its display is
// a fixed description; its input is what the test posts.

#include <deque>

#include "Platform/Backend.h"

namespace plat {

class HeadlessBackend : public Backend {
public:
    const char* Name() const override { return "headless"; }
    uint32_t Milliseconds() override { return m_Now; }
    void Sleep(uint32_t ms) override { m_Now += ms; }

    DisplayInfo Display() override { return m_Display; }
    bool PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out) override;
    void CursorPosition(int32_t& x, int32_t& y) override
    {
        x = m_CursorX;
        y = m_CursorY;
    }

    void SetMilliseconds(uint32_t now) { m_Now = now; }
    void AdvanceMilliseconds(uint32_t ms) { m_Now += ms; }

    void SetDisplay(const DisplayInfo& display) { m_Display = display; }

    // Queues an input message as if the user had acted; mouse messages also
    // move the pointer.
    void PostInput(const InputMessage& message);
    void SetCursorPosition(int32_t x, int32_t y)
    {
        m_CursorX = x;
        m_CursorY = y;
    }
    size_t PendingInputCount() const { return m_Input.size(); }

private:
    uint32_t m_Now = 0;
    DisplayInfo m_Display;
    std::deque<InputMessage> m_Input;
    int32_t m_CursorX = 0;
    int32_t m_CursorY = 0;
};

} // namespace plat
