/*
 * Gives six spoon-fed food items their shared behaviour, with the differences held in one
 * FoodItemValues record per class. The constructor sets the capacity and bite timing,
 * InitToyExtraCode then fills in word, adjectives, portions and textures, and PlayFoleySound picks
 * sounds by whether the item is a jar. An item keeps a reference to its record, not a copy, so the
 * record must outlive it; the static cValues do.
 */
#include "Items/Sprite_FoodBowls.h"

#include <cstdio>

#include "Foundation/FuzloMath.h"
#include "Objects/ToyModuleEntries.h"

const FoodItemValues Sprite_FoodBowl_X1::cValues{eWordConceptIndex_oatmeal, 2, 192, false};
const FoodItemValues Sprite_FoodBowl_X2::cValues{eWordConceptIndex_applesauce, 2, 199, false};
const FoodItemValues Sprite_FoodBowl_X3::cValues{eWordConceptIndex_veggie, 2, 138, false};
const FoodItemValues Sprite_Jar_X1::cValues{eWordConceptIndex_banana, 0, 160, true};
const FoodItemValues Sprite_Jar_X2::cValues{eWordConceptIndex_carrots, 0, 209, true};
const FoodItemValues Sprite_Jar_X3::cValues{eWordConceptIndex_peas, 0, 152, true};

// A virtual call made here reaches this class's version, not one in a class derived from it. The
// concrete constructors therefore call set_container_parameters again, when their own type is in
// place.
Sprite_FoodItem::Sprite_FoodItem(const FoodItemValues& values) : Sprite_Food_Container(false), m_Values(values)
{
    set_container_parameters();
}

void Sprite_FoodItem::set_container_parameters()
{
    m_capacity = cCapacity;
    m_rushBiteBase = cRushBiteBase;
    m_rushBiteRange = cRushBiteRange;
    m_biteBase = cBiteBase;
    m_biteRange = cBiteRange;
}

void Sprite_FoodItem::InitToyExtraCode(bool fresh, Host*)
{
    SetWordConceptIndex(m_Values.wordConcept);
    // The random rolls are made once, for a fresh item; running them again would change the mass
    // and friction of an item already in use.
    if (fresh) {
        SetAdjValue(eAdjVoda, cItemType);
        SetAdjValue(eAdjColor, 0);
        SetAdjValue(eAdjFlavor, m_Values.flavour);
        SetAdjValue(eAdjSize, 100);
        SetAdjValue(eAdjMass, 90 + rand2(0, 10));
        SetAdjValue(eAdjFriction, 28 + rand2(0, 4));
        SetAdjValue(eAdjTasty, 90 + rand2(0, 10));
        SetAdjValue(eAdjEdible, 75 + rand2(0, 10));
        SetAdjValue(eAdjFatty, 5 + rand2(0, 10));
        SetAdjValue(eAdjBounce, 15 + rand2(0, 10));
        SetAdjValue(eAdjBadNoisy, 15 + rand2(0, 10));
    }
    // A jar is held at the baby's second hand.
    if (m_Values.jar)
        m_holdAtSecondHand = 1;
    // With 5 portions, each one lost adds 20 percent to the eaten size that the container's
    // RunAlways works out.
    m_totalPortions = cPortions;
    m_FoodColor = m_Values.foodColour;
    AppendLentTextures(*this);
}

// Nothing is cleared first, so each call adds three more entries to whatever the item already
// lends.
void Sprite_FoodItem::AppendLentTextures(ZuraSprite& item)
{
    for (const LentTexture& texture : cTextures) {
        TextureToLendOut& lent = item.m_LentTextures.Append();
        std::snprintf(lent.name, sizeof lent.name, "%s", texture.path);
        lent.weight = texture.weight;
    }
}

void Sprite_FoodItem::PlayFoleySound(EFoleySound kind, EFlavor flavour)
{
    const SoundRange* range = nullptr;
    if (kind == cFoleyGrab)
        range = m_Values.jar ? &cJarGrab : &cBowlGrab;
    else if (kind == cFoleyDrop)
        range = m_Values.jar ? &cJarDrop : &cBowlDrop;
    else if (kind == cFoleyUse)
        range = m_Values.jar ? &cJarUse : &cBowlUse;
    if (range == nullptr) {
        Sprite_Food_Container::PlayFoleySound(kind, flavour);
        return;
    }
    // The upper end is the count minus 1, so a range of {8, 4} picks from entries 8 to 11 and does
    // not run into the next kind's sounds.
    PlaySoundIndex(range->first + rand2(0, range->count - 1), false, 100, 0, 0);
}

// A concrete item has three parts to keep in step: its declaration in the header, its cValues
// above and its entry here.
CUBBIT_ITEM_ENTRIES(Sprite_FoodBowl_X1)
CUBBIT_ITEM_ENTRIES(Sprite_FoodBowl_X2)
CUBBIT_ITEM_ENTRIES(Sprite_FoodBowl_X3)
CUBBIT_ITEM_ENTRIES(Sprite_Jar_X1)
CUBBIT_ITEM_ENTRIES(Sprite_Jar_X2)
CUBBIT_ITEM_ENTRIES(Sprite_Jar_X3)
