#pragma once
// The CD audio engine. Only its creation and deletion exist so far; CD audio
// playback arrives with the sound subsystem.

class CDEngine {
public:
    // Creates an engine into *engine.
    static void construct_cd_engine(CDEngine** engine);
    // Deletes *engine when it is not null and nulls it.
    static void destruct_cd_engine(CDEngine** engine);
};
