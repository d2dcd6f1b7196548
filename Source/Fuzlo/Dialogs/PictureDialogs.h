#pragma once
// Two small services of the dialog layer: the check for an adopted baby
// that ran away (the player is told, its file goes to the runaway folder
// and it leaves the adopted tables), and the picture chooser of a picture
// frame.

#include <cstdint>
#include <string>

class Sprite_Pict;
template <class P>
class XTSmartPtr;

// The runaway folder under the program folder.
extern const char* const c_RunawayFolder;

// False when the adopted baby with the session identifier ran away: the
// runaway dialog tells the player (unless another dialog is up), its file
// moves into the runaway folder under its name or the first numbered name
// not taken, and the baby leaves both adopted tables. A move that fails
// says why (warning 40) and leaves the file and the tables; still false.
// True for a baby that is here, or an identifier of no adopted baby.
bool ThisPetIsStillHere(int16_t sessionID);

// The runaway check of every adopted baby, at start-up once the adopted
// folder is loaded and before the world is built.
void CheckForRunawayBabies();

// The runaway dialog's text: the format's "%s" in turn the name, the breed,
// the name and the name.
std::string RunawayText(const char* format, const char* name, const char* breed);

// The Open dialog for a frame's picture: it starts in the folder of the
// frame's picture, or the folder of the last picture chosen, or "BabyPix";
// a choice is loaded into the frame when it still exists. Refused while
// another dialog is up.
void DoLoadPictureDialog(XTSmartPtr<Sprite_Pict*> frame);

// The folder of the last picture chosen (empty until one is).
const std::string& PictureFolderMemory();
void ForgetPictureFolderForTesting();
