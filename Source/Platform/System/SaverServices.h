#pragma once
// The desktop's screen-saver services the screen-saver area asks for:
//
// - The screen-saver password: a routine that asks the player for the
//   desktop's lock password and answers whether it was given. This desktop
//   has none, so OpenSaverPasswordService answers null and the saver ends
//   without a password. Tests install a service of their own.
// - The registration of a program as the system's screen saver (the boot
//   value naming the saver, the saver switched on, the settings page
//   opened). This desktop has none either: SystemSaverRegistrationService
//   answers null. Tests install one that records the requests.
// - The desktop's display-settings window, asked for before registering:
//   there is none here.
//
// The services live on the main thread.

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Handles.h"

namespace plat {

// Asks for the password with `window` as the owner of what it shows; true
// when the right password was given, or none is set.
using SaverPasswordRoutine = std::function<bool(WindowHandle window)>;

class SaverPasswordService {
public:
    virtual ~SaverPasswordService() = default;
    // The routine; empty when the service has none.
    virtual SaverPasswordRoutine FindRoutine() = 0;
};

// The desktop's password service; null when there is none (always here,
// unless a test installed one).
SaverPasswordService* OpenSaverPasswordService();
// Installs a service in place of the desktop's (null: the desktop's again).
void SetSaverPasswordServiceForTesting(SaverPasswordService* service);

class SystemSaverRegistration {
public:
    virtual ~SystemSaverRegistration() = default;
    // Names `saverPath` as the program the desktop starts as its saver;
    // false when it could not be written.
    virtual bool SetBootSaver(const std::string& saverPath) = 0;
    // Switches the desktop's screen saver on; false when refused.
    virtual bool SwitchSaverOn() = 0;
    // Opens the desktop's screen-saver settings page; the result is in the
    // convention of ShellOpen (above 32 success, else a se:: code).
    virtual intptr_t OpenSaverSettings(WindowHandle owner) = 0;
};

// The desktop's registration service; null when there is none (always here,
// unless a test installed one).
SystemSaverRegistration* SystemSaverRegistrationService();
void SetSystemSaverRegistrationForTesting(SystemSaverRegistration* service);

// What the saver's failure messages call the missing registration service.
constexpr const char* kNoSaverRegistrationText = "the desktop's screen-saver registration (not available here)";

// The desktop's display-settings window when one is open; none here.
WindowHandle FindDisplaySettingsWindow();

} // namespace plat
