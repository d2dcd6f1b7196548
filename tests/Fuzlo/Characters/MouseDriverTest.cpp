// The cursor-speed driver client against the headless backend's scripted
// device: absent, refusing, failing every call, or recording every call.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Characters/MMouseDriver.h"
#include "Platform/Input/DeviceControl.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/headless/HeadlessBackend.h"

namespace {

// Checks MMouseDriver by what reaches the device: the headless backend records each call as a
// code, its input bytes and an output size, and the tests compare those records whole and in
// order. DriverCall and DriverWord build the expected records. Debug text arrives through a hook
// that appends to one list shared by the tests, so SetUp empties the list before it sets the hook.
// A test picks the device's script before it opens a client, then reads the calls, the client's
// stored values and the slowing in force on the pointer.
std::vector<std::string>& DriverDebugLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void NoteDriverDebug(const char* text)
{
    // The text is copied into a string, so the line stays readable after the caller's buffer is
    // gone.
    DriverDebugLines().emplace_back(text);
}

// Splits the value low byte first, as the records hold it: 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> DriverWord(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// The defaults describe a call that passes nothing either way, so DriverCall(6) is code 6 with no
// input and no room for output.
plat::DeviceCallRecord DriverCall(uint32_t code, std::vector<uint8_t> in = {}, uint32_t outSize = 0)
{
    plat::DeviceCallRecord call;
    call.code = code;
    call.in = std::move(in);
    call.outSize = outSize;
    return call;
}

class MouseDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        DriverDebugLines().clear();
        plat::SetDebugOutputHookForTesting(NoteDriverDebug);
    }
    // Takes the hook off again; left in place, it would go on collecting output written after the
    // test.
    void TearDown() override { plat::SetDebugOutputHookForTesting(nullptr); }

    // The debug output as one text.
    static std::string Debug()
    {
        std::string all;
        for (const std::string& line : DriverDebugLines())
            all += line;
        return all;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
};

TEST_F(MouseDriverTest, OpeningTheDefaultDeviceQueriesIt)
{
    m_Backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    MMouseDriver driver;
    // Before opening, the client already reports full speed and a scale of 1.
    EXPECT_EQ(driver.GetBaseSpeed(), 0xFFFF);
    EXPECT_EQ(driver.GetScale(), 1.0f);
    EXPECT_EQ(driver.Open(nullptr), 0);
    EXPECT_TRUE(driver.IsOpen());
    EXPECT_EQ(driver.GetQueriedValue(), plat::kCursorSpeedVersion);
    // Opening makes exactly one call, code 1 with no input and four bytes of output, which is
    // where the queried value comes from.
    EXPECT_EQ(m_Backend->DeviceCalls(), std::vector<plat::DeviceCallRecord>{DriverCall(1, {}, 4)});
    EXPECT_EQ(Debug(), "");
    // Names are taken as the device's name ignoring case; nothing else opens.
    MMouseDriver named;
    EXPECT_EQ(named.Open("mmouse.vxd"), 0);
    EXPECT_TRUE(named.IsOpen());
}

TEST_F(MouseDriverTest, EachFailureToOpenWritesItsMessageAndLeavesTheClientClosed)
{
    struct Case {
        plat::CursorSpeedScript script;
        const char* name;
        const char* message;
    };
    // The table below keeps a pointer into this string, so it has to live as long as the table
    // does.
    const std::string overlong(400, 'x');
    const Case cases[] = {
        {plat::CursorSpeedScript::Absent, nullptr, "File Not Found, MMouse.VxD\n"},
        {plat::CursorSpeedScript::Refusing, nullptr, "MMouse.VxD is claiming to not support DeviceIoControl.\n"},
        // Names of no device never reach the backend.
        {plat::CursorSpeedScript::Recording, "..\\etc\\passwd", "File Not Found, MMouse.VxD\n"},
        {plat::CursorSpeedScript::Recording, "MMouse.VxD\\x", "File Not Found, MMouse.VxD\n"},
        {plat::CursorSpeedScript::Recording, overlong.c_str(), "File Not Found, MMouse.VxD\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Debug() joins the lines collected so far, so without this the messages of earlier cases
        // would spoil the exact comparison.
        DriverDebugLines().clear();
        m_Backend->SetCursorSpeedScript(c.script);
        m_Backend->ClearDeviceCalls();
        MMouseDriver driver;
        // Open returns 0 here although nothing was opened; IsOpen is what tells the two outcomes
        // apart.
        EXPECT_EQ(driver.Open(c.name), 0);
        EXPECT_FALSE(driver.IsOpen());
        EXPECT_EQ(Debug(), c.message);
        // Every call of a closed client returns at once.
        const int32_t value = 5;
        const float slow = 0.4f;
        EXPECT_EQ(driver.SetParameter(&value), 0);
        EXPECT_EQ(driver.SetSpeedScale(&slow), 0);
        EXPECT_EQ(driver.SendCode4(&value), 0);
        EXPECT_EQ(driver.SendCode5(&value), 0);
        driver.Activate();
        driver.Deactivate();
        driver.Reset();
        EXPECT_TRUE(m_Backend->DeviceCalls().empty());
        EXPECT_EQ(driver.GetScale(), 1.0f);
        EXPECT_EQ(driver.GetLastParameter()[0], 0);
        EXPECT_EQ(plat::CursorSlowFactor(), 1.0);
    }
}

TEST_F(MouseDriverTest, FactorsUpToOneSendTheTruncatedProduct)
{
    m_Backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    MMouseDriver driver;
    driver.Open(nullptr);
    struct Case {
        float factor;
        bool sent;
        uint32_t speed;
    };
    // The speed sent is 65535 times the factor, cut to a whole number: 0.4 gives 26214. Exactly 1
    // is still sent, while 1.0001 sends nothing and yet returns 0.
    const Case cases[] = {{0.4f, true, 26214}, {1.0f, true, 65535}, {0.0f, true, 0}, {1.5f, false, 0},
        {1.0001f, false, 0}};
    for (const Case& c : cases) {
        m_Backend->ClearDeviceCalls();
        EXPECT_EQ(driver.SetSpeedScale(&c.factor), 0);
        if (c.sent)
            EXPECT_EQ(m_Backend->DeviceCalls(), std::vector<plat::DeviceCallRecord>{DriverCall(3, DriverWord(c.speed))});
        else
            EXPECT_TRUE(m_Backend->DeviceCalls().empty()) << c.factor;
    }
    // The last one sent is in force.
    EXPECT_EQ(driver.GetScale(), 0.0f);
}

TEST_F(MouseDriverTest, TheCacheFollowsSuccessfulCallsOnly)
{
    m_Backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    MMouseDriver working;
    working.Open(nullptr);
    const float slow = 0.6f;
    const int32_t value = 42;
    EXPECT_EQ(working.SetSpeedScale(&slow), 0);
    EXPECT_EQ(working.SetParameter(&value), 0);
    EXPECT_EQ(working.GetScale(), 0.6f);
    EXPECT_EQ(working.GetLastParameter()[0], 42);
    EXPECT_EQ(working.GetLastParameter()[2], 42);
    // 0.6 is sent as 39321, and 39321 / 65535 is about 0.6, so the pointer's factor lies just
    // under the bound.
    EXPECT_LT(plat::CursorSlowFactor(), 0.61);

    m_Backend->SetCursorSpeedScript(plat::CursorSpeedScript::Failing);
    {
        MMouseDriver failing;
        // A failed query returns 1 but leaves the client open, so the calls below do reach the
        // device and fail there.
        EXPECT_EQ(failing.Open(nullptr), 1); // the query failed
        EXPECT_TRUE(failing.IsOpen());
        EXPECT_EQ(failing.SetSpeedScale(&slow), 1);
        EXPECT_EQ(failing.SetParameter(&value), 1);
        EXPECT_EQ(failing.GetScale(), 1.0f);
        EXPECT_EQ(failing.GetLastParameter()[0], 0);
        EXPECT_EQ(failing.SendCode4(&value), 1);
        // Emptied as the last step of the block, so what is left afterwards was written by the
        // destructor.
        DriverDebugLines().clear();
    }
    // Its close failed too: the error's text, on a line of its own.
    EXPECT_EQ(Debug(), plat::DeviceErrorText(plat::deverr::DeviceNotFunctioning) + "\n");
}

TEST_F(MouseDriverTest, ActivationResetAndTheOtherCodesSendTheirBuffers)
{
    m_Backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    {
        MMouseDriver driver;
        driver.Open(nullptr);
        m_Backend->ClearDeviceCalls();
        const int32_t four = 0x01020304;
        // As an unsigned word -2 is 0xFFFFFFFE, so the bytes sent are FE FF FF FF.
        const int32_t five = -2;
        driver.Activate();
        driver.SendCode4(&four);
        driver.SendCode5(&five);
        driver.Reset();
        driver.Deactivate();
        // Reset accounts for three calls in this order: 7, then 2 with a zero word, then 3 with
        // full speed. The last 7 is Deactivate's own.
        const std::vector<plat::DeviceCallRecord> expected = {DriverCall(6), DriverCall(4, DriverWord(0x01020304)), DriverCall(5, DriverWord(0xFFFFFFFE)),
            DriverCall(7), DriverCall(2, DriverWord(0)), DriverCall(3, DriverWord(65535)), DriverCall(7)};
        EXPECT_EQ(m_Backend->DeviceCalls(), expected);
        m_Backend->ClearDeviceCalls();
    }
    // Destruction closes the device.
    EXPECT_EQ(m_Backend->DeviceCalls(), std::vector<plat::DeviceCallRecord>{DriverCall(0)});
}

TEST_F(MouseDriverTest, TheHandlingSequencesSlowAndRestoreThePointer)
{
    m_Backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    MMouseDriver driver;
    driver.Open(nullptr);
    const float held = 0.4f, helped = 0.3f, tickled = 0.6f, normal = 1.0f;
    struct Sequence {
        const char* name;
        const float* slow; // null: nothing while it lasts
        double factor;     // the slowing in force meanwhile
    };
    // The factors show truncation, not rounding: 65535 times 0.3 is about 19660.5 and is sent as
    // 19660.
    const Sequence sequences[] = {{"held", &held, 26214.0 / 65535}, {"helped to stand", &helped, 19660.0 / 65535},
        {"try to walk", nullptr, 1.0}};
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        m_Backend->ClearDeviceCalls();
        if (s.slow != nullptr)
            driver.SetSpeedScale(s.slow);
        EXPECT_DOUBLE_EQ(plat::CursorSlowFactor(), s.factor);
        driver.SetSpeedScale(&normal);
        driver.Deactivate();
        EXPECT_EQ(plat::CursorSlowFactor(), 1.0);
        std::vector<plat::DeviceCallRecord> expected;
        if (s.slow != nullptr)
            expected.push_back(DriverCall(3, DriverWord(static_cast<uint32_t>(65535 * static_cast<double>(*s.slow)))));
        expected.push_back(DriverCall(3, DriverWord(65535)));
        expected.push_back(DriverCall(7));
        EXPECT_EQ(m_Backend->DeviceCalls(), expected);
    }
    // Tickling slows only when the stored scale is not already 0.6: the
    // first frame sends, the next ones see the cache.
    m_Backend->ClearDeviceCalls();
    for (int frame = 0; frame < 3; ++frame) {
        // An exact comparison of floats works because a successful call stores the very value it
        // was given. Three frames therefore send 39321 once.
        if (driver.GetScale() != tickled)
            driver.SetSpeedScale(&tickled);
    }
    driver.SetSpeedScale(&normal);
    driver.Deactivate();
    const std::vector<plat::DeviceCallRecord> tickle = {DriverCall(3, DriverWord(39321)), DriverCall(3, DriverWord(65535)), DriverCall(7)};
    EXPECT_EQ(m_Backend->DeviceCalls(), tickle);
}

} // namespace
