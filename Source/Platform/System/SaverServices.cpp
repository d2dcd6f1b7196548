/*
 * Hands out two raw service pointers that start null and change only through their setters.
 * Nothing here deletes a service, so whoever installs one keeps it alive and sets null again
 * before destroying it.
 */
#include "Platform/System/SaverServices.h"

namespace plat {

namespace {

// Installed by tests; null means the desktop's, which has none.
SaverPasswordService* s_SaverPasswordService = nullptr;
SystemSaverRegistration* s_SaverRegistration = nullptr;

} // namespace

SaverPasswordService* OpenSaverPasswordService()
{
    return s_SaverPasswordService;
}

void SetSaverPasswordServiceForTesting(SaverPasswordService* service)
{
    s_SaverPasswordService = service;
}

SystemSaverRegistration* SystemSaverRegistrationService()
{
    return s_SaverRegistration;
}

void SetSystemSaverRegistrationForTesting(SystemSaverRegistration* service)
{
    s_SaverRegistration = service;
}

WindowHandle FindDisplaySettingsWindow()
{
    return nullptr;
}

} // namespace plat
