#pragma once
// The pet demo's scene: the demo room (a room module with two mouse holes in
// its skirting, the open toy chest with two toys) and three dogs of the demo
// breed (a plug-in deriving from DogSprite), a grown mother, her pup and a
// grown father, in a program folder prepared for it. A fixed script covers
// and uncovers the holes by the player's option, lets the pup grow up and
// back, picks the mother up with a right click and lets her go, tries the
// pick-up on the pup in states 12 and 65 (the odds by state: 10 and 20 in
// 100), takes the mother's head shot with the pup at its side, has the
// mother mark a mouse hole (her marker and the point beside it shown as
// crosses) and knock a toy out of the chest, mates her with the father,
// moves the clock on two days and delivers her pup (named after the breed,
// adopted, announced to the birth dialog stand-in, then shown at her side
// in her head shot), and runs the fail-safe on a dog in a state gone wrong.
// Every frame the dogs bump the toys near them. A label over each dog names
// its state and its pick-up odds, and a panel shows the last head shot.
// Keys of the program do the same steps by hand. The demo program shows it
// in a window; a test runs it with the headless backend.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoBreed.h"
#include "DemoScript.h"
#include "Foundation/XTRect.h"

class DownloadArea;
class PetDemoBreeds;
class PetDemoCross;
class PetDemoHeadShotPanel;
class PetDemoLabel;
class PetSprite;
class XDrawPort;
class XStage;
class ZuraSprite;

// The demo room's picture is 1024 x 768: the stage and the window.
constexpr int cPetDemoWidth = 1024;
constexpr int cPetDemoHeight = 768;

class PetDemoScene {
public:
    using Segment = DemoScript<PetDemoScene>::Segment;

    // The program-folder paths of the demo's plug-ins.
    static constexpr const char* cBreedModule = demobreed::cModule;
    static constexpr const char* cRoomModule = "\\Resource\\Area\\LairRoom.env";
    // The breed's name: its module's file name, its catalogue name and its
    // tag, and the newborns' names before their numbers.
    static constexpr const char* cBreedName = demobreed::cName;
    // Where the dogs stand at the start.
    static const XPoint cMotherPoint;
    static const XPoint cPupPoint;
    static const XPoint cFatherPoint;
    // The chest's kind and the toys in it.
    static constexpr const char* cChestKind = "Frog";
    static constexpr const char* cToyModules[2] = {"\\Resource\\Voda\\Chirpet.toy", "\\Resource\\Voda\\Nubbin.toy"};
    // The mother's age (grown) and the age steps of the pup's growth.
    static constexpr int cMotherAge = 100;
    static constexpr int cAgeStep = 8;
    // Right presses tried on the pup in each of the states 12 and 65.
    static constexpr int cOddsTries = 20;

    // Fills `program` with what the scene reads: the breed's files
    // (demobreed::PrepareFolder), from `starter` (the program folder of the
    // build, bin/) the sprites, the chest and its toys, and from the demo's
    // own folder (`demo`) the room. Throws std::runtime_error naming a
    // missing piece.
    static void PrepareProgramFolder(const std::filesystem::path& starter, const std::filesystem::path& demo,
        const std::filesystem::path& program);

    // Needs the shell settings with the main window (1024 by 768) and the
    // program folder prepared as above. Seeds the project's generator with
    // `seed` before the scene is built, and again at the start of every
    // segment. Throws std::runtime_error when a plug-in does not load or
    // makes no dog.
    explicit PetDemoScene(uint32_t seed = 69);
    ~PetDemoScene();
    PetDemoScene(const PetDemoScene&) = delete;
    PetDemoScene& operator=(const PetDemoScene&) = delete;

    // One step of the script (none once it is over: the mouse is then the
    // player's), then one world frame with the mouse.
    void Step();
    // Draws the room's objects over its picture. False when the screen port
    // could not be opened.
    bool ShowFrame();

    // ---- what the script and the keys do ----

    void SetMouse(const XPoint& at, bool left, bool right);
    // Flips the player's "Cover Mouse Hole" option; the room shows it at its
    // next update.
    void ToggleCovered();
    // The pet's age moved by `by` (kept within 0 to 100) and its figure
    // grown or shrunk to it.
    void StepAge(PetSprite& pet, int by);
    // The mother's head shot renewed from her pose as she stands, with the
    // pup's at its side.
    void TakeHeadShot();
    // The mother's head shot (taken first) written as an 8-bit BMP file;
    // false when it could not be written.
    bool WriteHeadShot(const std::filesystem::path& file);
    // The mother (her dependent let go) mates with the father: both get a
    // genome and the breedable age, the mother is adopted under her session
    // identifier so her record can be saved. False when they do not conceive.
    bool Mate();
    // The clock moved on two days from the conception and the pup delivered
    // next to its mother, its birth message handed to the shell's window
    // procedure (the birth dialog stand-in), then set as her dependent and
    // shown in her head shot. Null when nothing was due.
    PetSprite* Deliver();
    // The mother moves her mouse-hole marker to a hole and finds the point
    // beside it; the crosses show both. False when there was no hole.
    bool WatchMouseHole();
    // The mother swats at the open toy chest: it is pushed, and a toy may
    // fall out into the room. The number of toys that were knocked out.
    int KnockToyOffChest();
    // The pet's state machine set directly, as a behaviour would.
    void SetState(PetSprite& pet, int state);
    // Both dogs recover from their states.
    void FailSafeAll();
    // The labels and the caption show text or not (frame checksums leave
    // text out).
    void SetShowText(bool show);

    // ---- what the test looks at ----

    XStage& Stage() { return *m_Stage; }
    DownloadArea& Room() { return *m_Room; }
    PetSprite& Mother() { return *m_Mother; }
    PetSprite& Pup() { return *m_Pup; }
    PetSprite& Father() { return *m_Father; }
    // The toys of the chest, in it or knocked out.
    const std::vector<ZuraSprite*>& Toys() const { return m_Toys; }
    // The delivered pup, null before the birth.
    PetSprite* Newborn() { return m_Newborn; }
    // The births announced through the shell's window procedure.
    int BirthsAnnounced() const { return m_Births; }
    XPoint MarkerPoint() const;
    XPoint PointNearHole() const { return m_NearHole; }
    // Picked up: right presses over the pup that lifted it, by state.
    int PupLiftsInState(int state) const;
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }
    std::vector<const char*> SegmentNames() const { return m_Script.Names(); }
    // The pick-up odds the label shows for the pet's state, in 100.
    static int PickUpOdds(int state);

    // Counted by the script's odds segments.
    void NoteLift(int state) { ++m_Lifts[state == 12 ? 0 : 1]; }

private:
    PetSprite& MakeDog(int item, const XPoint& at, int age);
    void UpdateLabels();
    void AddOverlay(ZuraSprite& sprite, const char* name);
    void ReadyToBreed(PetSprite& pet);

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Room = nullptr;
    PetSprite* m_Mother = nullptr;
    PetSprite* m_Pup = nullptr;
    PetSprite* m_Father = nullptr;
    PetSprite* m_Newborn = nullptr;
    std::vector<PetDemoLabel*> m_Labels;
    PetDemoHeadShotPanel* m_Panel = nullptr;
    PetDemoCross* m_Crosses[2] = {nullptr, nullptr};
    std::unique_ptr<PetDemoBreeds> m_Breeds;
    std::vector<ZuraSprite*> m_Toys;
    XPoint m_NearHole{-1, -1};
    int64_t m_Conceived = 0;
    bool m_ClockMoved = false;
    int m_Births = 0;
    DemoScript<PetDemoScene> m_Script;
    XPoint m_Mouse{cPetDemoWidth / 2, cPetDemoHeight - 60};
    bool m_Left = false;
    bool m_Right = false;
    bool m_ShowText = true;
    int m_Frame = 0;
    int m_Lifts[2] = {0, 0};
    uint32_t m_Seed = 0;
};
