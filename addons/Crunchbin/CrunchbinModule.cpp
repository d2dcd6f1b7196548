// The Crunchbin package "\Resource\Voda\Crunchbin.toy": a box of animal
// crackers that always holds one cracker, and the four crackers (item 1 the
// elephant, 2 the rhino, 3 the tiger, 4 the zebra). Taking the cracker out
// makes the box ask its own package for another, chosen at random, so a
// renamed package yields none. A cracker lends its food colour and the
// three food pictures to what a baby makes of it.
//
// Sounds of the box's list: 0 to 3 landing, 4 and 5 grabbing.

#include "Items/Sprite_TBox.h"
#include "Items/TreatPackage.h"
#include "Objects/ToyModuleEntries.h"

namespace {

constexpr const char* cPackagePath = "\\Resource\\Voda\\Crunchbin.toy";
constexpr const char* cArtFolder = "Crunchbin_X1";
constexpr int cFirstGrabSound = 4;
constexpr int cGrabSounds = 2;
constexpr int cDropSounds = 4;

class Sprite_Crunchbin_X1 : public treatpackage::TreatBox<Sprite_TBox, cFirstGrabSound, cGrabSounds, cDropSounds> {
public:
    Sprite_Trea* NewNewTrea() override { return treatpackage::NewTreat(cPackagePath, rand2(1, 4)); }
};

// Cracker n (1 to 4): "Cracker_X<n>" in the box's art folder.
template <int N>
class Sprite_Cracker : public Sprite_Trea {
public:
    void InitToyResources() override
    {
        char name[16];
        std::snprintf(name, sizeof name, "Cracker_X%d", N);
        treatpackage::LoadTreatArt(*this, cArtFolder, name);
    }
    void InitToyExtraCode(bool fresh, Host*) override
    {
        treatpackage::SetUpTreat(*this, fresh, eWordConceptIndex_cracker);
    }
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
};

using Sprite_Cracker_X1 = Sprite_Cracker<1>;
using Sprite_Cracker_X2 = Sprite_Cracker<2>;
using Sprite_Cracker_X3 = Sprite_Cracker<3>;
using Sprite_Cracker_X4 = Sprite_Cracker<4>;

constexpr moduleentries::PackageClassTable c_ClassName = {
    {"Sprite_Crunchbin_X1", "Sprite_Cracker_X1", "Sprite_Cracker_X2", "Sprite_Cracker_X3", "Sprite_Cracker_X4"},
    0x11000000};

} // namespace

CUBBIT_MODULE_VERSION_AND_LOAD_INFO(c_ClassName.m_Version)
CUBBIT_CLASSES_SPRITE_AND_FILMSTRIP(
    Sprite_Crunchbin_X1, Sprite_Cracker_X1, Sprite_Cracker_X2, Sprite_Cracker_X3, Sprite_Cracker_X4)
