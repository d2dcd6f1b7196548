#include "Dialogs/BabyPhotos.h"

void BabyPhotos::DoPhotoDialog(EPhotoType, plat::WindowHandle)
{
    ++m_PhotosAsked;
}

void BabyPhotos::construct_baby_photo_engine(BabyPhotos** engine)
{
    *engine = new BabyPhotos;
}

void BabyPhotos::destruct_baby_photo_engine(BabyPhotos** engine)
{
    delete *engine;
    *engine = nullptr;
}
