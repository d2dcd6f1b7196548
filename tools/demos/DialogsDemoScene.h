#pragma once
// The dialogs demo's scene: the game's own dialogs of a new family member
// and of the Help menu, one after another over the starter playroom in the
// game's main window (the room drawn behind every dialog), each answered by whoever is at the dialogs (the scripted user of a
// headless test, or the demo's timed answers on screen):
// About and the web confirmation; a pet's care alert with three, six and
// twelve babies adopted; a fixture kitten's naming and pledge; growing up
// without and with a duplicate name; the birth of a kitten and of a puppy;
// the user-name dialog; the ordering sequence of Help > How To Order.
// Needs the shell settings with the main window, the program's resources
// and the starter content in the program folder (the growing-up and birth
// dialogs save their pets there: the demo runs in a folder of its own).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Handles.h"

class XDrawPort;
class XStage;

// How the user answers one dialog: texts typed into fields, then a button
// pressed (0 closes the dialog).
struct DialogsDemoAnswer {
    std::map<int, std::string> texts;
    int press = 0;
    // Answered no sooner than this (0: after the usual pause).
    uint32_t afterMilliseconds = 0;
};

struct DialogsDemoStep {
    const char* what;
    // The answers of the dialogs the step shows, in order.
    std::vector<DialogsDemoAnswer> answers;
};

constexpr int cDialogsDemoWidth = 1024;
constexpr int cDialogsDemoHeight = 768;

class DialogsDemoScene {
public:
    // Fills `program` from `starter` (the build's program folder) with what
    // the room and the dialogs read: the art, the modules and the figures.
    // Throws std::runtime_error naming a missing piece.
    static void PrepareProgramFolder(const std::filesystem::path& starter, const std::filesystem::path& program);

    // Throws std::runtime_error when the playroom's module makes no room.
    DialogsDemoScene();
    ~DialogsDemoScene();
    DialogsDemoScene(const DialogsDemoScene&) = delete;
    DialogsDemoScene& operator=(const DialogsDemoScene&) = delete;

    // The game's main window, which the dialogs belong to.
    plat::WindowHandle Owner() const;
    // Draws the playroom's objects over its picture; false when the screen
    // port could not be opened.
    bool ShowFrame();
    XStage& Stage() { return *m_Stage; }

    static const std::vector<DialogsDemoStep>& Steps();
    // Prepares step i's babies and opens its dialogs; answers what the step
    // left behind (the names written, the dialog's result).
    std::string Run(size_t i);

    // Adopted babies with pictures of their own, and none.
    void AdoptPet(const char* name, int loadType, bool female);
    void ForgetPets();

private:
    void AdoptUntil(int count);

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
};
