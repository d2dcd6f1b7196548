#pragma once
// The backend for tests and tools: nothing touches the machine. Its clock
// stands still until the test steps it, and sleeping steps it.

#include "Platform/Backend.h"

namespace plat {

class HeadlessBackend : public Backend {
public:
    const char* Name() const override { return "headless"; }
    uint32_t Milliseconds() override { return m_Now; }
    void Sleep(uint32_t ms) override { m_Now += ms; }

    void SetMilliseconds(uint32_t now) { m_Now = now; }
    void AdvanceMilliseconds(uint32_t ms) { m_Now += ms; }

private:
    uint32_t m_Now = 0;
};

} // namespace plat
