#pragma once
// The game module. Stand-in until the world is built: it keeps the stage
// and counts frames; a test may derive from it to watch the frames.

class PetModule {
public:
    PetModule() = default;
    virtual ~PetModule() = default;
    PetModule(const PetModule&) = delete;
    PetModule& operator=(const PetModule&) = delete;

    // Registers the behaviours, builds the world and enters the saved area.
    virtual void InitPetModule();
    // One frame of the game: here, the stage's frame with no sprites.
    virtual void DoDrawFrame();

    int GetFramesDrawn() const { return m_FramesDrawn; }

protected:
    int m_FramesDrawn = 0;
};
