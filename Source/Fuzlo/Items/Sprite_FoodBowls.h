#pragma once
// The six food items a baby is fed from with a spoon: three food bowls
// (oatmeal, applesauce, vegetables) and three jars (banana, carrots, peas).
// They are food containers of ten spoonfuls that never lose portions by
// themselves; each lends its food (the three food textures, its food colour,
// flavour and word wordConcept) to the spoon that dips into it, and plays its
// own grab, drop and spoonful sounds. They differ only in their values
// (FoodItemValues).

#include "Items/Sprite_Food_Container.h"

struct FoodItemValues {
    WordConceptIndex wordConcept;
    int flavour;
    int foodColour;
    bool jar;
};

class Sprite_FoodItem : public Sprite_Food_Container {
public:
    static constexpr int cCapacity = 10;
    static constexpr int cPortions = 5;
    // Sound entries of the item's list by foley kind: first entry, count.
    struct SoundRange {
        int first;
        int count;
    };
    static constexpr SoundRange cBowlGrab{8, 4}, cBowlDrop{0, 8}, cBowlUse{12, 3};
    static constexpr SoundRange cJarGrab{6, 4}, cJarDrop{0, 6}, cJarUse{10, 3};
    static constexpr EFoleySound cFoleyGrab = 0;
    static constexpr EFoleySound cFoleyUse = 5;
    // The food pictures every item lends, in order, with their weights.
    struct LentTexture {
        const char* path;
        int weight;
    };
    static constexpr LentTexture cTextures[3] = {{"\\art\\sprites\\voda\\bowl_d1\\peas.bmp", 30},
        {"\\art\\sprites\\voda\\bowl_d1\\yuchveg.bmp", 10}, {"\\art\\sprites\\voda\\bowl_d1\\carrots.bmp", 10}};

    explicit Sprite_FoodItem(const FoodItemValues& values);

    // Appends the three food pictures to the item's lent textures, in their
    // order and weights (a treat lends the same).
    static void AppendLentTextures(ZuraSprite& item);

    void set_container_parameters() override;
    // The word wordConcept, portions, colour, hold ball and textures every time;
    // the adjectives only for a fresh item.
    void InitToyExtraCode(bool fresh, Host* host) override;
    void PlayFoleySound(EFoleySound kind, EFlavor flavour) override;

    const FoodItemValues& GetFoodValues() const { return m_Values; }

private:
    const FoodItemValues& m_Values;
};

#define CUBBIT_DECLARE_FOOD_ITEM(Name)                                                                             \
    class Name : public Sprite_FoodItem {                                                                        \
    public:                                                                                                      \
        static const FoodItemValues cValues;                                                                     \
        Name() : Sprite_FoodItem(cValues) { set_container_parameters(); }                                        \
    }
CUBBIT_DECLARE_FOOD_ITEM(Sprite_FoodBowl_X1); // oatmeal
CUBBIT_DECLARE_FOOD_ITEM(Sprite_FoodBowl_X2); // applesauce
CUBBIT_DECLARE_FOOD_ITEM(Sprite_FoodBowl_X3); // vegetables
CUBBIT_DECLARE_FOOD_ITEM(Sprite_Jar_X1);      // banana
CUBBIT_DECLARE_FOOD_ITEM(Sprite_Jar_X2);      // carrots
CUBBIT_DECLARE_FOOD_ITEM(Sprite_Jar_X3);      // peas
#undef CUBBIT_DECLARE_FOOD_ITEM
