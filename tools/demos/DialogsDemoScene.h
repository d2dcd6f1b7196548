#pragma once
// The dialogs demo's scene: the game's own dialogs of a new family member
// and of the Help menu, one after another over the game's main window,
// each answered by whoever is at the dialogs (the scripted user of a
// headless test, or the demo's timed answers on screen):
// About and the web confirmation; a pet's care alert with three, six and
// twelve babies adopted; a fixture kitten's naming and pledge; growing up
// without and with a duplicate name; the birth of a kitten and of a puppy;
// the user-name dialog; the ordering sequence of Help > How To Order.
// Needs the globals (NewGlobals) and the program's resources.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/Handles.h"

// How the user answers one dialog: texts typed into fields, then a button
// pressed (0 closes the dialog).
struct DialogsDemoAnswer {
    std::map<int, std::string> texts;
    int press = 0;
};

struct DialogsDemoStep {
    const char* what;
    // The answers of the dialogs the step shows, in order.
    std::vector<DialogsDemoAnswer> answers;
};

class DialogsDemoScene {
public:
    DialogsDemoScene();
    ~DialogsDemoScene();
    DialogsDemoScene(const DialogsDemoScene&) = delete;
    DialogsDemoScene& operator=(const DialogsDemoScene&) = delete;

    // The game's main window (null when it could not be opened).
    plat::WindowHandle Owner() const { return m_Owner; }

    static const std::vector<DialogsDemoStep>& Steps();
    // Prepares step i's babies and opens its dialogs; answers what the step
    // left behind (the names written, the dialog's result).
    std::string Run(size_t i);

private:
    void AdoptUntil(int count);
    void AdoptPet(const char* name, int loadType, bool female);
    void ForgetPets();

    plat::WindowHandle m_Owner = nullptr;
    // The main window the scene stood in for, given back at the end.
    plat::WindowHandle m_PreviousMain = nullptr;
    plat::WindowHandle m_PreviousCurrent = nullptr;
    bool m_MadePalette = false;
};
