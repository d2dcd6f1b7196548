#pragma once
// Test doubles of the desktop's screen-saver services: a password service
// that answers from a script, and a registration service that records what
// it is asked. Each installs itself for its lifetime.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Platform/System/SaverServices.h"

class ScriptedPasswordService : public plat::SaverPasswordService {
public:
    ScriptedPasswordService() { plat::SetSaverPasswordServiceForTesting(this); }
    ~ScriptedPasswordService() override { plat::SetSaverPasswordServiceForTesting(nullptr); }

    plat::SaverPasswordRoutine FindRoutine() override
    {
        if (!m_HasRoutine)
            return {};
        return [this](plat::WindowHandle window) {
            ++m_Dialogs;
            m_Owners.push_back(window);
            if (m_During)
                m_During();
            if (m_Answers.empty())
                return true;
            const bool answer = m_Answers.front();
            m_Answers.pop_front();
            return answer;
        };
    }

    bool m_HasRoutine = true;
    // The answers of the dialogs in turn; accepted once they run out.
    std::deque<bool> m_Answers;
    // Runs while a dialog is up.
    std::function<void()> m_During;
    int m_Dialogs = 0;
    std::vector<plat::WindowHandle> m_Owners;
};

class RecordingSaverRegistration : public plat::SystemSaverRegistration {
public:
    RecordingSaverRegistration() { plat::SetSystemSaverRegistrationForTesting(this); }
    ~RecordingSaverRegistration() override { plat::SetSystemSaverRegistrationForTesting(nullptr); }

    bool SetBootSaver(const std::string& saverPath) override
    {
        m_Calls.push_back("boot " + saverPath);
        return true;
    }
    bool SwitchSaverOn() override
    {
        m_Calls.push_back("switch on");
        return true;
    }
    intptr_t OpenSaverSettings(plat::WindowHandle) override
    {
        m_Calls.push_back("settings");
        return m_OpenResult;
    }

    std::vector<std::string> m_Calls;
    intptr_t m_OpenResult = 33;
};
