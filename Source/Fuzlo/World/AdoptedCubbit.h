#pragma once
// New and adopted babies: the game frame's check that sends away, takes in,
// brings out and creates babies, the making of one new baby and the putting
// on of one item of the generator profile.

#include <cstdint>
#include <string>

class BabySprite;
class CPhotoGeneratorData;
struct NewBabyChoice;

// The scripts and sound list every baby starts with.
extern const char* const c_BabyScript;
extern const char* const c_BabyScriptSet;
extern const char* const c_BabySoundList;

// A found baby's adoption through its three dialogs (the notice, the
// naming, the pledge), one a frame, beside the pending adoption of the
// shell globals: the step reached (0 none; 1 to 3 the dialog asked for),
// how that dialog ended (1 accepted, 0 not, -1 not shown yet or refused
// while another dialog was up), whether the birth is of twins and which is
// being named, and the new baby's fatness (0 to 100, 50 neutral).
struct FoundBabyAdoption {
    int32_t step = 0;
    int32_t result = -1;
    bool twins = false;
    bool namingSecondTwin = false;
    int32_t fatness = 50;
};
extern FoundBabyAdoption g_FoundBabyAdoption;

// Once per full game frame: leaves the babies alone while the program shuts
// down; in the screen saver brings an adopted baby for a visit now and then;
// started as the screen saver outside its area saves every adopted baby;
// sends babies away while more than three are adopted; otherwise takes in
// babies dropped into the adopted-babies folder (once the player went
// through each one's dialogs) and brings out the adopted
// babies that are not out yet, or makes a new baby (two for twins) when
// there is none.
void CheckForAdoptedCubbit();

// Makes one new baby in the current area, dressed as the generator profile
// draws it, adds it to the adopted tables and saves it; `adopted` becomes its
// adopted flag. A profile that cannot be read raises error 6 with "baby.dat"
// after the baby joined the world; nothing is saved then. A new baby whose
// choice says twins sets the pending second-baby flag.
void CreateBaby(bool adopted);

// Makes the profile's clothing item of that name and puts it on the baby's
// nearest empty slot; false when the name is empty or unknown, or the item
// cannot be made as a clothing item. True once the item was made, whether a
// slot was free or not.
bool DressBabyFromProfile(std::string name, BabySprite* baby, CPhotoGeneratorData* profile);

// Tests: the new baby's choice from a function of theirs instead of the
// generator; nullptr restores the generator.
using NewBabyChooser = NewBabyChoice (*)(const CPhotoGeneratorData&);
void SetNewBabyChooserForTesting(NewBabyChooser chooser);
