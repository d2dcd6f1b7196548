#pragma once
// The CD audio engine: plays tracks of an audio CD through the platform's CD
// audio service (device type "cdaudio", positions in tracks-minutes-seconds-
// frames). The shell settings own one engine for the whole run; nothing in
// the game opens it, and this system has no CD device, so every command
// fails there.
//
// Every command that fails closes the device, without a report; later
// commands then fail too. The queries answer -1 and the seeks do nothing.

#include <cstdint>

#include "Platform/Audio/CdAudio.h"

class CDEngine {
public:
    // Makes an engine into *engine (null when it cannot be allocated).
    static void construct_cd_engine(CDEngine** engine);
    // Deletes *engine and nulls it; the device is not closed.
    static void destruct_cd_engine(CDEngine** engine);

    // Opens the device (its result is not checked: a failed open leaves the
    // identifier 0) and sets the tracks-minutes-seconds-frames format.
    void initialize();
    // Plays on from the current position.
    void play();
    // Plays from the start of the track to the start of the next one
    // (track + 1, modulo 256).
    void play_track(int track);
    // Plays from the start of track `from` to the start of track `to`.
    void play_from_to(int from, int to);
    void stop();
    // Resumes when paused, pauses otherwise; the flag follows either way.
    void pause();
    // Stops, then closes the device.
    void shutdown();

    int get_total_length();
    int get_track_length();
    int get_absolute_play_time();
    int get_relative_play_time();
    int get_number_of_tracks();

    void seek_track(int track);
    void seek_absolute_time(int time);
    void seek_relative_time(int time);

    uint32_t DeviceId() const { return m_DeviceID; }
    bool IsPaused() const { return m_bPaused != 0; }

private:
    CDEngine();

    // A command's result: a failure closes the device.
    void Check(uint32_t result);
    void PlayTracks(uint32_t from, uint32_t to);

    uint32_t m_DeviceID = 0;
    plat::CdOpenParams m_OpenParms;
    plat::CdSetParams m_SetParms;
    plat::CdPlayParams m_PlayParms;
    int32_t m_bPaused = 0;
};
