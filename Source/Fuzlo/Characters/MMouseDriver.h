#pragma once
// Client of the cursor-speed driver, which slows the cursor down while the
// player holds a baby, helps it to stand or tickles it. The shell globals
// make and delete it; start-up opens it, and the application switches it on
// and off as the program's window gains and loses activation. Without the
// driver (absent, refusing) the client stays closed, every operation
// returns at once and the cursor keeps its normal speed.
//
// Operations answer the status: 1 when the last device call failed, else 0.
// The last parameter and the scale follow successful calls only.
//
// Main thread only.

#include <cstdint>

class MMouseDriver {
public:
    // The driver's name, and the room for the device path built from it.
    static constexpr const char* cDefaultName = "MMouse.VxD";
    static constexpr int cPathSize = 260;
    // The device-control codes.
    static constexpr uint32_t cCodeQuery = 1;
    static constexpr uint32_t cCodeParameter = 2;
    static constexpr uint32_t cCodeSpeed = 3;
    static constexpr uint32_t cCode4 = 4;
    static constexpr uint32_t cCode5 = 5;
    static constexpr uint32_t cCodeActivate = 6;
    static constexpr uint32_t cCodeDeactivate = 7;

    MMouseDriver() = default;
    // Closes an open handle; a failed close writes the error's text to the
    // debug output.
    ~MMouseDriver();

    MMouseDriver(const MMouseDriver&) = delete;
    MMouseDriver& operator=(const MMouseDriver&) = delete;

    bool IsOpen() const { return m_handle != 0; }

    // Opens "\\.\" and the name (the default name when null) and queries the
    // driver (code 1). A driver that is not found or refuses leaves the
    // client closed, with its message on the debug output, and answers 0.
    int32_t Open(const char* name);
    // Code 2 with the value.
    int32_t SetParameter(const int32_t* value);
    // Code 3 with the base speed times the factor, truncated; a factor
    // above 1.0 is not sent (the cursor is only ever slowed).
    int32_t SetSpeedScale(const float* factor);
    int32_t SendCode4(const int32_t* value);
    int32_t SendCode5(const int32_t* value);
    // Codes 6 and 7, only while open.
    void Activate();
    void Deactivate();
    // Deactivate, parameter 0, scale 1.0.
    void Reset();

    intptr_t GetHandle() const { return m_handle; }
    int32_t GetStatus() const { return m_status; }
    uint32_t GetQueriedValue() const { return m_queried; }
    int32_t GetBaseSpeed() const { return m_baseSpeed; }
    const int32_t* GetLastParameter() const { return m_lastParameter; }
    float GetScale() const { return m_scale; }

private:
    // Sends one code with its buffers and sets the status; true when the
    // device call succeeded.
    bool Send(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize);

    intptr_t m_handle = 0;         // the open device; 0 when closed
    int32_t m_status = 0;          // 1: the last device call failed
    uint32_t m_queried = 0;        // written by the driver on code 1
    int32_t m_baseSpeed = 0xFFFF;  // the speed a scale factor multiplies
    int32_t m_lastParameter[3] = {}; // the value last sent with code 2
    float m_scale = 1.0f;          // the factor last sent with code 3
};
