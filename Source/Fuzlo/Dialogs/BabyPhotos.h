#pragma once
// The photo engine. Only its creation and deletion exist so far; the photo
// shoot arrives with the dialogs.

class BabyPhotos {
public:
    // Creates an engine into *engine.
    static void construct_baby_photo_engine(BabyPhotos** engine);
    // Deletes *engine when it is not null and nulls it.
    static void destruct_baby_photo_engine(BabyPhotos** engine);
};
