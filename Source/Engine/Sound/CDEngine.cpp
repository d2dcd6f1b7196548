/*
 * Drives CD playback by sending commands to the platform's current CD audio service under the
 * device identifier that initialize stores. Results of the playing commands go through Check,
 * which closes the device on failure. The parameter blocks are members reused from call to call,
 * and m_bPaused is the engine's own record, which decides whether pause sends a pause or a resume.
 * Call initialize before playing, as it supplies both the identifier and the time format.
 */
#include "Sound/CDEngine.h"

#include <new>

namespace {

const char c_DeviceType[] = "cdaudio";

} // namespace

CDEngine::CDEngine()
{
    m_OpenParms.deviceType = c_DeviceType;
    m_SetParms.timeFormat = plat::kCdTimeFormatTmsf;
}

void CDEngine::construct_cd_engine(CDEngine** engine)
{
    *engine = new (std::nothrow) CDEngine;
}

void CDEngine::destruct_cd_engine(CDEngine** engine)
{
    // Deleting null does nothing, so an engine whose allocation failed may be passed here too.
    delete *engine;
    *engine = nullptr;
}

void CDEngine::Check(uint32_t result)
{
    if (result != plat::cderr::Ok)
        plat::CurrentCdAudio().Close(m_DeviceID);
}

void CDEngine::initialize()
{
    m_OpenParms.deviceType = c_DeviceType;
    plat::CurrentCdAudio().Open(m_OpenParms);
    m_DeviceID = m_OpenParms.deviceId;
    m_SetParms.timeFormat = plat::kCdTimeFormatTmsf;
    Check(plat::CurrentCdAudio().SetTimeFormat(m_DeviceID, m_SetParms));
}

void CDEngine::play()
{
    // Flags 0 name neither From nor To, so positions left in m_PlayParms by an earlier PlayTracks
    // are not requested.
    const uint32_t result = plat::CurrentCdAudio().Play(m_DeviceID, 0, m_PlayParms);
    Check(result);
    if (result == plat::cderr::Ok)
        m_bPaused = 0;
}

void CDEngine::PlayTracks(uint32_t from, uint32_t to)
{
    m_PlayParms.from = plat::CdTrackPosition(from);
    m_PlayParms.to = plat::CdTrackPosition(to);
    const uint32_t result =
        plat::CurrentCdAudio().Play(m_DeviceID, plat::cdplay::From | plat::cdplay::To, m_PlayParms);
    Check(result);
    // A failed play leaves the paused flag as it was.
    if (result == plat::cderr::Ok)
        m_bPaused = 0;
}

// Track 5 plays from 5 to 6; track 255 gets 0 as its end.
void CDEngine::play_track(int track)
{
    // Track numbers are bytes of a position: the next track wraps at 256.
    // Unsigned throughout, so the largest track number wraps too.
    PlayTracks(static_cast<uint32_t>(track), (static_cast<uint32_t>(track) + 1u) % 256u);
}

void CDEngine::play_from_to(int from, int to)
{
    PlayTracks(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
}

void CDEngine::stop()
{
    Check(plat::CurrentCdAudio().Stop(m_DeviceID));
}

void CDEngine::pause()
{
    if (m_bPaused != 0) {
        Check(plat::CurrentCdAudio().Resume(m_DeviceID));
        m_bPaused = 0;
    } else {
        Check(plat::CurrentCdAudio().Pause(m_DeviceID));
        m_bPaused = 1;
    }
}

void CDEngine::shutdown()
{
    stop();
    // A close that fails is not closed again.
    plat::CurrentCdAudio().Close(m_DeviceID);
}

int CDEngine::get_total_length()
{
    return -1;
}

int CDEngine::get_track_length()
{
    return -1;
}

int CDEngine::get_absolute_play_time()
{
    return -1;
}

int CDEngine::get_relative_play_time()
{
    return -1;
}

int CDEngine::get_number_of_tracks()
{
    return -1;
}

void CDEngine::seek_track(int) {}
void CDEngine::seek_absolute_time(int) {}
void CDEngine::seek_relative_time(int) {}
