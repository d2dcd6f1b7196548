#pragma once
// The game module. Stand-in until the world is built: it builds a world of
// four areas ("Playroom", "Fullscreen", "Screen Saver" and "Limbo", where
// objects marked for deletion wait for the end of the frame), carries out
// the area changes that are asked for, counts frames, runs the current
// room's passes and depth sort, draws the stage with the room's objects and
// then deletes the marked objects. A test may derive from it to watch the
// frames.

class PetModule {
public:
    PetModule() = default;
    // Ends the world.
    virtual ~PetModule();
    PetModule(const PetModule&) = delete;
    PetModule& operator=(const PetModule&) = delete;

    // Registers the behaviours, builds the world and enters the saved area.
    virtual void InitPetModule();
    // One frame of the game: a pending area change ends the frame; else the
    // frame counters, the world's frame (Oberon::Run), the stage's frame
    // with the current room's objects and the deletion of marked objects.
    virtual void DoDrawFrame();

    int GetFramesDrawn() const { return m_FramesDrawn; }

protected:
    int m_FramesDrawn = 0;
};
