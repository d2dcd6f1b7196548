// A pillow package: "\Resource\Voda\Snowcush.toy" and, built from this same
// file under its own class name, "\Resource\Voda\Skycush.toy". Its one item
// is the program's pillow with the package's art and banner and the
// adjectives of a new pillow; it carries no sound list (the pillow plays the
// global foley). The build names the class (CUBBIT_PILLOW_CLASS) and the
// art tag of the banner table's fixed path (CUBBIT_PILLOW_TAG).

#include <cstdio>

#include "Items/ItemHostHelpers.h"
#include "Items/Sprite_Pill.h"
#include "Objects/ToyModuleEntries.h"

#define CUBBIT_PILLOW_TEXT(x) #x
#define CUBBIT_PILLOW_NAME(x) CUBBIT_PILLOW_TEXT(x)

class CUBBIT_PILLOW_CLASS : public Sprite_Pill {
public:
    void InitToyResources() override
    {
        char tag[cNameSize];
        GetResourceTag(tag, sizeof tag);
        char strip[cPathSize];
        char away[cPathSize];
        char sounds[cPathSize];
        char banners[cPathSize];
        // The tag's checks (no separator, no "..", paths that fit) are the
        // toys' own; the strips are "<tag>\<tag>.flm" and "<tag>_Away.flm".
        if (MakeResourcePaths(tag, strip, away, sounds, banners))
            itemhost::TakeStrips(*this, strip, away);
        GetBannerDataFromFile("\\Art\\Sprites\\Voda\\" CUBBIT_PILLOW_NAME(CUBBIT_PILLOW_TAG) "\\BEvent_" CUBBIT_PILLOW_NAME(
                                  CUBBIT_PILLOW_TAG) ".txt",
                              GetBEvent());
    }

    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (fresh)
            SetStarterAdjectives();
    }
};

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, CUBBIT_PILLOW_CLASS)
