#include "Sound/DirectMusicEngine.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Platform/Audio/MusicPerformance.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ProgramStrings.h"
#include "Sound/CDxSound.h"

namespace {

constexpr int cCaptionBadFolder = 5569;
constexpr int cCaptionGeneral = 5570;
constexpr int cPrologSorry = 5513;
constexpr uint32_t cErrorIcon = 0x10;
constexpr int cMusicErrorTextSize = 256;

void MusicLog(const char* text)
{
    CDxSound::dsprintf("%s", text);
}

// Warning 96 with the description of the result.
void ShowGeneralError(int32_t result)
{
    char text[cMusicErrorTextSize];
    DirectMusicEngine::get_direct_x_error_string(result, text, cMusicErrorTextSize);
    WarnErr::WarningMessageString(eErrMidiGeneral, text, cCaptionGeneral, cPrologSorry, cErrorIcon);
}

// Reports a failed start: without a sound device the sound engine gives the
// player its own notice, which can be switched off; a second box about the
// music on top of it would stop every start. Only the trace says so.
void ReportMusicStartFailure(int32_t result)
{
    if (result == plat::kMusicNoAudioDevice)
        CDxSound::dsprintf("music: not started, no sound device");
    else
        ShowGeneralError(result);
}

// Copies at most size - 1 characters and a terminator.
void CopyBounded(char* out, const char* text, size_t size)
{
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

} // namespace

DirectMusicEngine::DirectMusicEngine()
{
    plat::SetMusicLogSink(MusicLog);
}

DirectMusicEngine::~DirectMusicEngine() = default;

void DirectMusicEngine::construct_direct_music_engine(DirectMusicEngine** engine)
{
    *engine = new DirectMusicEngine;
}

void DirectMusicEngine::destruct_direct_music_engine(DirectMusicEngine** engine)
{
    delete *engine;
    *engine = nullptr;
}

int32_t DirectMusicEngine::initialize_direct_music_engine(const char* folder)
{
    if (folder != nullptr && folder[0] != '\0' && !plat::SetCurrentFolder(folder)) {
        WarnErr::WarningMessageString(eErrMidiDirectory, folder, cCaptionBadFolder, cPrologSorry, cErrorIcon);
        return cFail;
    }
    // Our objects need no component system started: that step cannot fail.
    m_pLoader = std::make_unique<plat::MusicLoader>();
    m_pPerformance = std::make_unique<plat::MusicPerformance>();
    const int32_t result = initialize_synthesizer();
    return result < 0 ? result : 0;
}

int32_t DirectMusicEngine::initialize_synthesizer()
{
    m_SynthesizerDue = false;
    int32_t result = m_pPerformance->Init();
    // Loading the synthesizer library and reading the SoundFont were a large
    // part of the program's start: here the SoundFont's file is only looked
    // for (a missing one is told at once); both are done when the first
    // song plays.
    if (result >= 0)
        result = m_pPerformance->CheckSoundFont(plat::MusicSoundFontPath());
    if (result < 0) {
        ReportMusicStartFailure(result);
        return result;
    }
    m_SynthesizerDue = true;
    return 0;
}

int32_t DirectMusicEngine::start_synthesizer()
{
    m_SynthesizerDue = false;
    int32_t result = m_pPerformance->LoadSoundFont(plat::MusicSoundFontPath());
    if (result >= 0)
        result = m_pPerformance->AddToMixer();
    if (result < 0) {
        ReportMusicStartFailure(result);
        return result;
    }
    return 0;
}

void DirectMusicEngine::load_music_file(const char* folder, const char* name)
{
    if (!m_pLoader)
        return;
    char searchFolder[cPathSize];
    char fileName[cPathSize];
    CopyBounded(searchFolder, folder, sizeof searchFolder);
    CopyBounded(fileName, name, sizeof fileName);
    m_pLoader->SetSearchFolder(searchFolder);
    m_pSegment = m_pLoader->LoadFile(fileName);
    set_repeats(0);
}

void DirectMusicEngine::load_music_resource(int id)
{
    m_pSegment.reset();
    if (!m_pLoader || !m_pPerformance)
        return;
    plat::ModuleHandle module = plat::ProgramModule();
    plat::ResourceHandle resource =
        plat::FindModuleResource(module, plat::ResName::Text("MIDI"), plat::ResName::Number(id));
    const auto* data = static_cast<const uint8_t*>(plat::ResourceData(module, resource));
    if (data == nullptr) {
        CDxSound::dsprintf("music: no MIDI resource %d", id);
        return;
    }
    m_pSegment = m_pLoader->LoadMemory({data, plat::ResourceSize(module, resource)},
                                       "MIDI resource " + std::to_string(id));
    set_repeats(0);
}

void DirectMusicEngine::play()
{
    if (!m_pPerformance)
        return;
    if (m_SynthesizerDue)
        start_synthesizer();
    if (m_pSegment)
        m_pPerformance->Play(*m_pSegment);
    if (g_ShlGlobals != nullptr && !g_ShlGlobals->m_playSoundEffects)
        mute();
}

void DirectMusicEngine::stop()
{
    if (m_pPerformance)
        m_pPerformance->Stop();
}

bool DirectMusicEngine::is_playing()
{
    return m_pPerformance && m_pSegment && m_pPerformance->IsPlaying(*m_pSegment);
}

void DirectMusicEngine::set_repeats(int repeats)
{
    if (m_pSegment)
        m_pSegment->SetRepeats(repeats);
}

int DirectMusicEngine::get_repeats()
{
    return m_pSegment ? m_pSegment->Repeats() : -1;
}

int32_t DirectMusicEngine::get_total_length()
{
    return m_pSegment ? m_pSegment->Length() : -1;
}

int32_t DirectMusicEngine::get_start_time()
{
    return m_pSegment ? m_pSegment->StartTime() : -1;
}

void DirectMusicEngine::set_start_time(int32_t time)
{
    if (m_pSegment)
        m_pSegment->SetStartTime(time);
}

void DirectMusicEngine::set_tempo_percent(double percent)
{
    m_TempoPercent = percent;
    const double factor = 1.75 * percent / 100.0 + 0.25;
    if (m_pPerformance)
        m_pPerformance->SetTempoFactor(static_cast<float>(factor));
}

void DirectMusicEngine::set_volume_percent(double volume)
{
    m_Volume = volume;
    // Truncated toward zero; values past the 32-bit range (and not-a-number,
    // as silence) are clamped first, so the conversion is always defined.
    int32_t level;
    if (std::isnan(volume))
        level = -10000;
    else if (volume >= double(INT32_MAX))
        level = INT32_MAX;
    else if (volume <= double(INT32_MIN))
        level = INT32_MIN;
    else
        level = static_cast<int32_t>(volume);
    if (m_pPerformance)
        m_pPerformance->SetMasterVolume(level);
}

void DirectMusicEngine::mute()
{
    if (m_Volume > 0.0)
        m_SavedVolume = m_Volume;
    set_volume_percent(-10000.0);
}

void DirectMusicEngine::un_mute()
{
    set_volume_percent(m_SavedVolume);
}

int32_t DirectMusicEngine::shut_down_music_engine()
{
    m_pSegment.reset();
    if (m_pPerformance)
        m_pPerformance->CloseDown();
    m_pPerformance.reset();
    m_pLoader.reset();
    return 0;
}

const char* DirectMusicEngine::get_direct_x_error_string(int32_t result, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return buffer;
    plat::LoadProgramString(plat::MusicResultEntry(result), buffer, size);
    return buffer;
}
