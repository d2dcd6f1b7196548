#pragma once
// Client of the cursor-speed driver, which slows the cursor down while the
// player holds a baby's hand. The driver service is not there yet: the
// client starts without a driver handle and never opens one.

#include <cstdint>

class MMouseDriver {
public:
    static constexpr intptr_t cNoDriver = 0;

    MMouseDriver() = default;
    // Closes the driver handle when one is open.
    ~MMouseDriver();

    MMouseDriver(const MMouseDriver&) = delete;
    MMouseDriver& operator=(const MMouseDriver&) = delete;

    bool IsOpen() const { return m_driverHandle != cNoDriver; }

    // Opens the driver (the default one when the name is null). No driver
    // exists here, so the client stays closed.
    void Open(const char* name);
    // Device codes 6 and 7, sent only while the driver is open.
    void Activate();
    void Deactivate();

    intptr_t m_driverHandle = cNoDriver;
    uint32_t m_baseSpeed = 0xffff;
    double m_scale = 1.0;
};
