/*
 * Swaps a newly loaded film strip into a sprite, turning a load error into a traced warning and a
 * null result.
 */
#include "World/OnceOnlyArt.h"

#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ZuraSprite.h"
#include "Sound/CDxSound.h"

Filmstrip* LoadOnceOnlyFilmstrip(ZuraSprite& sprite, const char* path)
{
    auto* strip = new Filmstrip(sprite.GetLibraryList());
    try {
        strip->LoadFilmstrip(path);
    } catch (ErrorType code) {
        XApex::ClearError();
        CDxSound::dsprintf("#### WARNING: %s not loaded (error %d); %s draws nothing", path,
            static_cast<int>(code), sprite.GetSName());
        delete strip;
        return nullptr;
    }
    // Reached only after a good load: a failure leaves the earlier strip in place.
    delete sprite.GetFilmstrip();
    sprite.SetFilmstrip(strip);
    strip->SetCurIndex(0);
    return strip;
}
