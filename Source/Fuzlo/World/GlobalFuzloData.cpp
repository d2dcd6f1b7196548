#include "World/GlobalFuzloData.h"

#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"

ErrorType InitGlobalFuzloData()
{
    // Made again from scratch when they exist already.
    DeleteGlobalFuzloData();
    XCursor::theirCursor = new XCursor;
    XCursor::theirCursor->InitCursor();
    InitMath();
    XDrawPort::theirScreenDrawPort = new XDrawPort;
    g_Stage = new XStage;
    XDrawPort::theirScreenDrawPort->XInitScreenPort();
    g_Stage->InitStage(true, true);
    // The window keeps what was copied to it: a frame copies only what it
    // changed.
    g_Stage->SetCopyOnlyChanges(true);
    return eErrNone;
}

void DeleteGlobalFuzloData()
{
    delete g_Stage;
    g_Stage = nullptr;
    // The screen port's destructor clears theirScreenDrawPort itself.
    delete XDrawPort::theirScreenDrawPort;
    XDrawPort::theirScreenDrawPort = nullptr;
    delete XCursor::theirCursor;
    XCursor::theirCursor = nullptr;
    // The objects' shared foley list lets go of the sound device while the
    // device is still there.
    ZuraSprite::s_Sound.XSoundRelease();
    ZuraSprite::s_SoundInit = false;
}
