#pragma once
// What the character tests share: a state machine that logs its Dispatch
// calls, and the shell globals bound to a data module built from a resource
// script, so the state-name tables a test writes stand for the program's
// own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Characters/StateMachine.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "rescomp/Script.h"
#include "support/TestSandbox.h"

namespace chartest {

// One Dispatch call: the state it ran and the flags it saw.
struct DispatchCall {
    int state;
    bool entering;
    bool leaving;
    bool operator==(const DispatchCall&) const = default;
};

// A machine that records each call; `onDispatch` may act from inside one.
class LoggingMachine : public StateMachine {
public:
    void Dispatch(bool entering, bool leaving) override
    {
        m_Calls.push_back(DispatchCall{GetCurState(), entering, leaving});
        if (m_OnDispatch)
            m_OnDispatch(entering, leaving);
    }

    std::vector<DispatchCall> m_Calls;
    std::function<void(bool, bool)> m_OnDispatch;
};

// The shell globals, their program module a data module compiled from a
// script (files it names written first into the sandbox).
class ProgramResources {
public:
    explicit ProgramResources(TestSandbox& sandbox) : m_Sandbox(sandbox) {}
    ~ProgramResources()
    {
        if (m_Module != nullptr)
            plat::ReleaseModule(m_Module);
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(Folder());
        std::ofstream(Folder() / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Compiles the script into a data module and makes it the program's.
    void Install(const std::string& script)
    {
        std::filesystem::create_directories(Folder());
        std::vector<uint8_t> pack = rescomp::CompileScriptText(script, "names.rcs", Folder().string());
        const std::vector<uint8_t> trailer = plat::MakePackTrailer(0, static_cast<uint32_t>(pack.size()));
        pack.insert(pack.end(), trailer.begin(), trailer.end());
        const std::filesystem::path path = m_Sandbox.Root() / ("names" + std::to_string(++m_Count) + ".pack");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
        plat::ModuleHandle module = plat::LoadModuleAsData(path.string());
        ASSERT_NE(module, nullptr) << plat::LastModuleError();
        if (g_ShlGlobals == nullptr)
            NewGlobals(module);
        g_ShlGlobals->m_hInstance = module;
        if (m_Module != nullptr)
            plat::ReleaseModule(m_Module);
        m_Module = module;
    }

private:
    std::filesystem::path Folder() const { return m_Sandbox.Root() / "names-src"; }

    TestSandbox& m_Sandbox;
    plat::ModuleHandle m_Module = nullptr;
    int m_Count = 0;
};

} // namespace chartest
