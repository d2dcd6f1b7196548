#pragma once
// The game module: the layer between the application shell and the world.
// The application makes one at start-up and deletes it at shut-down; the
// shell runs DoDrawFrame once per frame tick. The module holds no data:
// everything it works on is global, the frame bookkeeping in the shell
// globals, and only its destructor is virtual.

#include <functional>

class PetModule {
public:
    // Keeps g_MouseSprite at exactly five empty slots.
    PetModule();
    // Ends the world, then empties the mouse slots, the word dictionary and
    // the voice focus, finalises the behaviours and frees the baby records.
    virtual ~PetModule();
    // A copy would end the world a second time when it is destroyed.
    PetModule(const PetModule&) = delete;
    PetModule& operator=(const PetModule&) = delete;

    // Registers the behaviours, builds the world on the freshly constructed
    // world manager, then has every sprite of the world save what it holds
    // once. Errors (a missing built-in room) go on to the caller.
    void InitPetModule();
    // One game frame. An ErrorType 7 (a figure's animation file failed to
    // load) abandons the frame and puts that figure into its fail-safe; any
    // other error frees the queued modules and goes on to the shell.
    void DoDrawFrame();
    // The voice poll: turns what the speech session heard into events and
    // keeps the microphone as the player last set it.
    void HandleVoiceRec();
    // Tests: the voice poll's run-long state back to its start.
    static void ResetVoicePollForTesting();
    // After error 7: the character of the current room whose animation data
    // the loader marked goes through its fail-safe, the mark and the error
    // are cleared (public so that tests can drive it alone).
    static void RecoverFromAnimationFileError();

private:
    void RunFrame();
};

// Tests of the shell: while one of these lives, each game frame runs its
// function in place of the frame's body (the world is not touched), so a
// test can watch or steer the frames the shell drives.
class GameFrameStandInForTesting {
public:
    explicit GameFrameStandInForTesting(std::function<void()> frame);
    ~GameFrameStandInForTesting();
    GameFrameStandInForTesting(const GameFrameStandInForTesting&) = delete;
    GameFrameStandInForTesting& operator=(const GameFrameStandInForTesting&) = delete;
};
