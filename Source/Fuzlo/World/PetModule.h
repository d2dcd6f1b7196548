#pragma once
// The game module: the layer between the application shell and the world.
// The application makes one at start-up and deletes it at shut-down; the
// shell runs DoDrawFrame once per frame tick. Everything it works on is
// global, the frame bookkeeping in the shell globals.
//
// The world is still built here from four stand-in areas ("Playroom",
// "Fullscreen", "Screen Saver" and "Limbo") until the world's own start-up
// builds it from the room modules. DoDrawFrame stays overridable while the
// shell's tests derive from the module to watch frames.

class PetModule {
public:
    // Keeps g_MouseSprite at exactly five empty slots.
    PetModule();
    // Ends the world and empties the mouse slots.
    virtual ~PetModule();
    PetModule(const PetModule&) = delete;
    PetModule& operator=(const PetModule&) = delete;

    // Builds the world and enters the saved area.
    virtual void InitPetModule();
    // One game frame. An ErrorType 7 (a figure's animation file failed to
    // load) abandons the frame and puts that figure into its fail-safe; any
    // other error frees the queued modules and goes on to the shell.
    virtual void DoDrawFrame();
    // The voice poll: turns what the speech session heard into events and
    // keeps the microphone as the player last set it.
    void HandleVoiceRec();
    // Tests: the voice poll's run-long state back to its start.
    static void ResetVoicePollForTesting();

    int GetFramesDrawn() const { return m_FramesDrawn; }

protected:
    int m_FramesDrawn = 0;

private:
    void RunFrame();
    static void RecoverFromAnimationFileError();
};
