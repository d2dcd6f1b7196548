/*
 * Messages that reach a window of either registered class go to RecorderProc, which appends them
 * to one static log, offers them to OnMessage and then falls back to a computed answer or the
 * default procedure. Tests read the log back through Log, FirstOf, LastOf and Numbers. The log and
 * OnMessage outlive a single test, so SetUp and TearDown both reset them, and a derived fixture
 * that overrides either one must call the base version. The module helpers stand apart: they pack
 * bytes into a file and load it as data.
 */
#pragma once
// Shared by the window-system tests: a recorder window class that logs
// every message it gets, a fixture that gives each test a fresh headless
// backend and takes away what the test left behind, and small input makers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Input/Input.h"
#include "Platform/NativeWindows.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"

namespace plat::test {

struct Logged {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

inline std::vector<Logged>& LogStore()
{
    static std::vector<Logged> s_Log;
    return s_Log;
}

// What a test adds to the recorder: a non-zero answer is the procedure's
// result; 0 leaves the message to the default procedure.
inline std::function<intptr_t(WindowHandle, uint32_t, uintptr_t, intptr_t)> OnMessage;

// The numbers of the logged messages, in order, among those of interest.
inline std::vector<uint32_t> Numbers(const std::vector<Logged>& log, std::initializer_list<uint32_t> interesting)
{
    // Repeats in the log are kept: messages 5, 7, 5 with 5 of interest give 5, 5.
    std::vector<uint32_t> out;
    for (const Logged& m : log)
        for (uint32_t n : interesting)
            if (m.message == n)
                out.push_back(m.message);
    return out;
}

constexpr const char* kRecorderClass = "TestRecorder";
constexpr const char* kDoubleClickClass = "TestRecorderClicks";

inline intptr_t RecorderProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Logging comes before any handling, so messages sent from inside the handler or the default
    // procedure appear after the one that caused them.
    LogStore().push_back(Logged{window, message, wParam, lParam});
    if (OnMessage) {
        // A copy: the handler may replace itself.
        auto handler = OnMessage;
        // Zero falls through, so a handler cannot force a zero result where the code below answers
        // otherwise.
        if (intptr_t result = handler(window, message, wParam, lParam))
            return result;
    }
    // The answer depends on wParam, so a sender can check that the result came back: wParam 7
    // yields 70.
    if (message >= msg::User || message == 0x85B)
        return intptr_t(wParam) * 10;
    return DefaultWindowProc(window, message, wParam, lParam);
}

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Backend = &InstallHeadlessBackend();
        WindowClassDef recorder;
        recorder.name = kRecorderClass;
        recorder.proc = RecorderProc;
        recorder.background = 15;
        RegisterWindowClass(recorder);
        // The definition is reused, so the second class keeps the same procedure and background
        // and differs only in name and style.
        recorder.name = kDoubleClickClass;
        recorder.style = cs::DoubleClicks;
        RegisterWindowClass(recorder);
        LogStore().clear();
        OnMessage = nullptr;
    }

    void TearDown() override
    {
        // Dropped first, so that messages caused by the cleanup below cannot run a handler whose
        // captures may refer to locals of the finished test.
        OnMessage = nullptr;
        if (MenuTrackingActive())
            EndMenuTracking();
        ReleaseMouseCapture();
        for (WindowHandle w : TopLevelWindows())
            DestroyWindowObject(w);
        // Cleared after the windows are destroyed, because their procedure can still log until
        // then.
        LogStore().clear();
    }

    HeadlessBackend& Backend() { return *m_Backend; }
    static std::vector<Logged>& Log() { return LogStore(); }

    WindowHandle MakeWindow(const char* title, uint32_t style = ws::Popup, Rect rect = Rect{0, 0, 100, 100},
                            const char* className = kRecorderClass, WindowHandle owner = nullptr,
                            MenuHandle menu = nullptr)
    {
        // The rectangle holds edges, while creation takes a size: {10, 20, 110, 70} becomes
        // position 10, 20 and size 100 by 50. A failed creation marks the test failed but still
        // returns null to the caller.
        WindowHandle w = CreateWindowOf(className, title, style | ws::Visible, 0, rect.left, rect.top,
                                        rect.right - rect.left, rect.bottom - rect.top, owner, menu, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Null if nothing matches. The pointer goes into the log's vector, so use it before another
    // message is logged or the log is cleared.
    static const Logged* FirstOf(uint32_t message)
    {
        for (const Logged& m : Log())
            if (m.message == message)
                return &m;
        return nullptr;
    }

    static const Logged* LastOf(uint32_t message)
    {
        for (auto it = Log().rbegin(); it != Log().rend(); ++it)
            if (it->message == message)
                return &*it;
        return nullptr;
    }

    InputMessage Key(uint32_t message, int virtualKey)
    {
        InputMessage m;
        m.message = message;
        m.key = uint32_t(virtualKey);
        return m;
    }

    static InputMessage Mouse(uint32_t message, int32_t x, int32_t y)
    {
        InputMessage m;
        m.message = message;
        m.x = x;
        m.y = y;
        return m;
    }

    // Takes what waits in the queue (input included) through the loop.
    void Pump()
    {
        // Posted before the loop starts, so that the loop has a reason to return.
        PostQuitRequest(0);
        RunMessageLoop();
    }

    void NativeFocusChangedForTest(WindowHandle window) { NativeFocusChanged(window); }

    // A data module holding one resource, written below the test's sandbox.
    ModuleHandle ModuleWithResource(int type, int id, const std::vector<uint8_t>& bytes)
    {
        return ModuleWithResources({{ResKey::Number(uint32_t(type)), ResKey::Number(uint32_t(id)), bytes}});
    }

    struct Resource {
        ResKey type;
        ResKey name;
        std::vector<uint8_t> bytes;
    };
    ModuleHandle ModuleWithResources(const std::vector<Resource>& resources)
    {
        // Created on first use and kept as a member, so the module files share one sandbox for the
        // rest of the test.
        if (!m_Sandbox)
            m_Sandbox = std::make_unique<TestSandbox>("window-system");
        ResourcePackWriter writer;
        std::string error;
        for (const Resource& r : resources)
            if (!writer.Add(r.type, r.name, r.bytes, error))
                return nullptr;
        std::vector<uint8_t> file = writer.Build();
        // Takes the size before the trailer is appended, so a 500-byte pack is recorded as 500.
        const std::vector<uint8_t> trailer = MakePackTrailer(0, uint32_t(file.size()));
        file.insert(file.end(), trailer.begin(), trailer.end());
        // The counter rises first, giving module1.pack, then module2.pack, so a later module does
        // not overwrite an earlier one.
        const std::filesystem::path path = m_Sandbox->Root() / ("module" + std::to_string(++m_Modules) + ".pack");
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // flushed before the load below opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        return LoadModuleAsData(path.string());
    }

private:
    HeadlessBackend* m_Backend = nullptr;
    std::unique_ptr<TestSandbox> m_Sandbox;
    int m_Modules = 0;
};

} // namespace plat::test
