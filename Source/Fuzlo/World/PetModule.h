#pragma once
// The game module. Stand-in until the game module is built: it builds a
// world of four areas ("Playroom", "Fullscreen", "Screen Saver" and
// "Limbo", where objects that are in no room wait), carries out the area
// changes that are asked for, counts frames and runs the world's frame. A
// test may derive from it to watch the frames.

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
    // frame counters and the world's frame (Oberon::Run: passes, drawing,
    // deletion sweep).
    virtual void DoDrawFrame();

    int GetFramesDrawn() const { return m_FramesDrawn; }

protected:
    int m_FramesDrawn = 0;
};
