#pragma once
// The photo engine. Only its creation and deletion exist so far; the photo
// shoot arrives with the dialogs.

#include <cstdint>

#include "Platform/Handles.h"

// What a requested photo shows.
enum EPhotoType : int32_t {
    ePhotoType_Normal = 0,
};

class BabyPhotos {
public:
    // Opens the (modeless) photo-shoot dialog. Stand-in: counts the photos
    // asked for.
    void DoPhotoDialog(EPhotoType type, plat::WindowHandle parent);
    int32_t GetPhotosAsked() const { return m_PhotosAsked; }

    // Creates an engine into *engine.
    static void construct_baby_photo_engine(BabyPhotos** engine);
    // Deletes *engine when it is not null and nulls it.
    static void destruct_baby_photo_engine(BabyPhotos** engine);

private:
    int32_t m_PhotosAsked = 0;
};
