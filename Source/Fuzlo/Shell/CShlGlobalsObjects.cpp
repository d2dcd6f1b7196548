// The game objects the shell settings hold: the mouse driver, made with the
// settings, and the photo engine, made when they load (CShlGlobalsLoad.cpp);
// both end with them.

#include "Characters/MMouseDriver.h"
#include "Dialogs/BabyPhotos.h"
#include "Foundation/CShlGlobals.h"

void CShlGlobals::MakeGameObjects()
{
    m_mouseDriver = new MMouseDriver;
}

void CShlGlobals::EndGameObjects()
{
    BabyPhotos::destruct_baby_photo_engine(&m_pBabyPhotoEngine);
    delete m_mouseDriver;
    m_mouseDriver = nullptr;
}
