/*
 * Plays foley sounds, a streamed ambience and three-part tune control through one player object,
 * and draws what the sound engine's slot table and the music are doing. Keys and pointer reach the
 * player through HandleKey and SetPointer, while a fixed script reaches the same methods through
 * ApplyScriptStep. The picture and the script runner learn what is sounding from ViewSlots, which
 * copies the engine's shared table under its lock. A frame takes two calls in order: Draw fills an
 * off-screen port, then ShowFrame copies it to the screen. RunSoundDemoScript steps a headless
 * device and notes which recorded frames belong to which step, so a caller can hold the recording
 * against the step's expectation.
 */
#include "SoundDemoScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XMemory.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Audio/MusicPerformance.h"
#include "Platform/Audio/SyncEvent.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/headless/HeadlessAudio.h"
#include "Sound/DirectMusicEngine.h"
#include "Sound/Exceptf.h"
#include "support/ScreenPort.h"

namespace {

// The foley sound the loop key plays, when the list has it.
constexpr const char* cLoopSound = "warble.wav";

// Pitch: semitones up or down from the wave's own rate, in tens of Hz.
constexpr int cSemitoneRange = 12;
constexpr double cConvertedRateTens = cWaveConvertRate / 10.0;

// Palette entries of the picture (the starter palette's ramps: 10 + 10 *
// ramp + shade, shade 0 the lightest).
constexpr int cGround = 241;
constexpr int cWhite = 244;
constexpr int cBlack = 245;
// Used both for cells of unused slots and for the unfilled part of the bars.
constexpr int cNotHandedOut = 240;
constexpr int cWarning = 249;
constexpr int cRampStone = 1;
constexpr int cRampYellow = 7;
constexpr int cRampGreen = 9;
constexpr int cRampSky = 11;
// Ages 0 to 7 spread over shades 2 to 9, and older slots stay at 9.
constexpr int cLightestAgeShade = 2;
constexpr int cDarkestAgeShade = 9;

// The table: 10 columns of 8 cells.
constexpr int cColumns = 10;
// Ten cells of 60 with nine gaps of 2 take 618 pixels, so the table runs from x 10 to 628.
constexpr int cTableLeft = 10;
constexpr int cTableTop = 34;
constexpr int cCellWidth = 60;
constexpr int cCellHeight = 30;
constexpr int cCellGap = 2;

// The music's bars, one row each under the keys.
constexpr int cBarLeft = 80;
constexpr int cBarWidth = 250;
constexpr int cBarHeight = 14;
// The warning about missing sound or music is drawn at this height too, in place of the bars.
constexpr int cTempoBarTop = 438;
constexpr int cVolumeBarTop = 458;
constexpr int cBarFilledColour = cFirstRampIndex + cShadesPerRamp * cRampSky + 3;

// How long a stopped song's voices take to fade out.
constexpr uint32_t cMusicFadeMilliseconds = 20;

// The device is stepped this far between two looks at the slot table, so a wait for quiet can
// overrun the end of a sound by up to one such step.
constexpr uint32_t cQuietStepMilliseconds = 20;
// Bounds two waits: device time while sounds ring out, and the wait for woken stream threads.
constexpr uint32_t cQuietLimitMilliseconds = 10000;

// Only a backslash separates folders here. A null path gives an empty name, and a path without a
// backslash comes back whole.
std::string BaseName(const char* path)
{
    if (path == nullptr)
        return {};
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

// Cuts at the last dot, so "a.b.wav" becomes "a.b". Without a dot rfind gives npos, and substr
// then keeps the whole name.
std::string WithoutExtension(const std::string& name)
{
    return name.substr(0, name.rfind('.'));
}

// Reads live engine state, so the caller holds CDxSound::s_CS, as ViewSlots does.
SlotState StateOf(uint32_t index, const CDxSound::CSoundInfo& slot)
{
    if (index >= CDxSound::s_nBuffersUsed || !slot.m_pDSBuff.IsLive())
        return SlotState::NotHandedOut;
    // Tested before the buffer status because a pause stops the buffer: asked the other way round,
    // a paused slot would be shown as stopped.
    if (slot.m_Paused)
        return SlotState::Paused;
    if ((slot.GetStatus() & plat::kBufferPlaying) == 0)
        return SlotState::Stopped;
    return slot.m_eType == CDxSound::eStream ? SlotState::Streaming : SlotState::Playing;
}

// The qualified name calls the XAbstractDraw fill itself, with no virtual dispatch.
void Fill(XDrawPort& port, const XRect& rect, int index)
{
    port.XAbstractDraw::XFillRect(rect, index);
}

// Text is cut to 159 characters and a terminator, which also limits the longer status line built
// in Draw.
void Text(XDrawPort& port, const std::string& text, const XRect& rect, int colour, int sizeCode)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    port.XDrawText(buffer, sizeof buffer, &rect, colour, -1, 0, sizeCode, rect.right - rect.left);
}

// A labelled bar filled from its left edge by `fraction` (0..1), its value
// written after it.
void Bar(XDrawPort& port, const char* label, const XRect& bar, double fraction, const std::string& value)
{
    Text(port, label, XRect(cTableLeft, bar.top - 1, bar.left - 4, bar.bottom + 3), cWhite, 2);
    Fill(port, bar, SoundDemoBarColour(false));
    // The clamp lets callers pass a fraction outside the range, as a muted volume does. On a bar
    // 250 wide, 0.5 fills 125 pixels; at 0 the second fill is skipped and no empty rectangle is
    // drawn.
    const int filled = int(std::lround(std::clamp(fraction, 0.0, 1.0) * (bar.right - bar.left)));
    if (filled > 0)
        Fill(port, XRect(bar.left, bar.top, bar.left + filled, bar.bottom), SoundDemoBarColour(true));
    Text(port, value, XRect(bar.right + 8, bar.top - 1, bar.right + 128, bar.bottom + 3), cWhite, 2);
}

const char* StateName(SlotState state)
{
    switch (state) {
    case SlotState::NotHandedOut:
        return "not handed out";
    case SlotState::Stopped:
        return "stopped";
    case SlotState::Playing:
        return "playing";
    case SlotState::Paused:
        return "paused";
    case SlotState::Streaming:
        return "streaming";
    }
    return "";
}

} // namespace

// Returns a snapshot with one entry per possible slot, used or not, so an entry's position is the
// slot number. Callers can work on it without holding the lock.
std::vector<SlotView> ViewSlots()
{
    std::vector<SlotView> views(CDxSound::eMaxSounds);
    // Stream threads and other callers may change slots meanwhile; holding the lock for the whole
    // loop makes the entries belong to one moment.
    std::lock_guard<std::recursive_mutex> lock(CDxSound::s_CS);
    for (uint32_t i = 0; i < CDxSound::eMaxSounds; ++i) {
        const CDxSound::CSoundInfo& slot = CDxSound::s_aSI[i];
        views[i].state = StateOf(i, slot);
        views[i].age = slot.m_Age;
        // The name is copied into a string of its own while the lock is held, so it does not
        // depend on the slot later.
        views[i].name = BaseName(slot.Name());
    }
    return views;
}

// Paused slots do not count as playing, so a wait for quiet ends even when a paused sound still
// holds its slot.
bool AnySlotPlaying()
{
    for (const SlotView& view : ViewSlots()) {
        if (view.state == SlotState::Playing || view.state == SlotState::Streaming)
            return true;
    }
    return false;
}

// ---- the player ----

SoundDemoPlayer::SoundDemoPlayer()
{
    // The program's start-up loads the sound modules; a demo without that
    // start-up loads the starter one, so sounds are found the same way.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_soundModules.GetSize() == 0) {
        // When the module cannot be loaded nothing is appended and construction carries on.
        if (plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(cSoundDemoModule, true, -1, -1))
            g_ShlGlobals->m_soundModules.Append(module);
    }
    // Leaving here means an empty foley list and no music engine, which is why the music methods
    // check m_Music or m_MusicReady before using it.
    if (!m_Sound.XSoundInit(cSoundDemoList))
        return;
    for (uint32_t i = 0; i < m_Sound.GetNumSounds(); ++i) {
        std::string name;
        try {
            name = BaseName(m_Sound.GetSoundName(i));
        } catch (const Exceptf&) {
            // A skipped sound makes positions in m_Foley differ from the facade's numbers, so each
            // entry stores its own number i beside the name.
            continue;
        }
        // Names are compared without their folders: of two listed sounds with the same file name,
        // the first is kept.
        const bool known = std::any_of(m_Foley.begin(), m_Foley.end(), [&](const Foley& f) { return f.name == name; });
        if (!known)
            m_Foley.push_back({name, i});
    }
    // The music joins the device the facade opened (without a device the
    // facade's warning is the only one). The engine warns itself when it
    // cannot start; the tunes then stay silent and the sounds go on.
    DirectMusicEngine::construct_direct_music_engine(&m_Music);
    // A negative result means failure. Tempo and volume are handed over either way, since the
    // engine object exists even when it could not start.
    m_MusicReady = m_Music->initialize_direct_music_engine("") >= 0;
    m_Music->set_tempo_percent(m_TempoPercent);
    m_Music->set_volume_percent(cSoundDemoVolumeFull);
}

SoundDemoPlayer::~SoundDemoPlayer()
{
    // The engine is shut down before it is destroyed, and both happen before m_Sound goes, because
    // members are destroyed after this body and the music shares the facade's device.
    if (m_Music != nullptr)
        m_Music->shut_down_music_engine();
    DirectMusicEngine::destruct_direct_music_engine(&m_Music);
    // Sounds paused or muted program-wide are left as the demo found them.
    if (m_Paused)
        XSound::XSoundPauseAll(false);
    if (m_Muted)
        XSound::XSoundMuteAll(false);
}

// Stores the effects for sounds started later; those already playing are not touched here. The
// place is clamped to the window, and an empty window is refused because it would divide by zero.
void SoundDemoPlayer::SetPointer(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    x = std::clamp(x, 0, width);
    y = std::clamp(y, 0, height);
    // Rounding to tenths before scaling moves the pan in steps of 10 from -100 to 100. A quarter
    // of the way across gives 2 * 0.25 - 1 = -0.5, so -5 tenths and a pan of -50.
    const long tenths = std::lround(10.0 * (2.0 * x / width - 1.0));
    m_FX.m_Pan = static_cast<int32_t>(tenths * 10);
    // The top edge gives +12 semitones, the middle 0 and the bottom -12. A quarter of the way down
    // gives 12 * (1 - 0.5) = 6.
    m_Semitones = static_cast<int>(std::lround(cSemitoneRange * (1.0 - 2.0 * y / height)));
    // Twelve semitones double the rate and -12 halve it. The middle passes 0 instead of the
    // converted rate.
    m_FX.m_Pitch = m_Semitones == 0
        ? 0
        : static_cast<int32_t>(std::lround(cConvertedRateTens * std::exp2(m_Semitones / double(cSemitoneRange))));
}

// Takes a position in the demo's own list, which FoleyIndex turns into the facade's number. The
// effects are copied so that switching the loop off leaves the pointer's settings as they were.
bool SoundDemoPlayer::PlayFoley(int i)
{
    if (i < 0 || i >= FoleyCount())
        return false;
    XSoundFX fx = m_FX;
    fx.m_Loop = false;
    return m_Sound.XSoundPlay(FoleyIndex(i), fx, this).IsValid();
}

// Falls back to the first sound when the loop sound is not listed. An empty list also gives 0, so
// callers check FoleyCount first.
int SoundDemoPlayer::LoopFoley() const
{
    for (int i = 0; i < FoleyCount(); ++i) {
        if (FoleyName(i) == cLoopSound)
            return i;
    }
    return 0;
}

bool SoundDemoPlayer::ToggleLoop()
{
    // A valid handle is the record that the loop is on, so it is reset after the stop; otherwise
    // the next call would stop again instead of starting. Stopping reports true, while starting
    // reports whether a valid handle came back.
    if (m_LoopHandle.IsValid()) {
        m_Sound.XSoundStop(m_LoopHandle);
        m_LoopHandle = DxSHandle();
        return true;
    }
    if (FoleyCount() == 0)
        return false;
    XSoundFX fx = m_FX;
    m_LoopHandle = m_Sound.XSoundLoop(FoleyIndex(LoopFoley()), fx);
    return m_LoopHandle.IsValid();
}

bool SoundDemoPlayer::ToggleAmbience()
{
    if (m_AmbienceHandle.IsValid()) {
        m_Sound.XSoundStop(m_AmbienceHandle);
        m_AmbienceHandle = DxSHandle();
        return true;
    }
    // MayPlay is asked here because the sound goes straight to the manager and not through the
    // facade's own play call.
    XSound::XSoundManager* manager = m_Sound.GetSoundManager();
    if (manager == nullptr || !m_Sound.MayPlay())
        return false;
    // The ambience is in the sound module but in no list: it is loaded as
    // the facade loads a listed sound, from the list's folder.
    const std::string path = std::string(m_Sound.GetRoot()) + '\\' + cSoundDemoAmbience;
    XMemory block(m_Sound.GetLibraryList());
    if (block.XLoadFromFile(path.c_str(), "rb", 0, false) != eErrNone)
        return false;
    void* image = block.XLock();
    if (image == nullptr)
        return false;
    XSoundFX fx = m_FX;
    fx.m_Loop = true;
    // The Exceptf is caught here so that the unlock below is reached when the sound cannot start;
    // the handle is then reset and the ambience counts as off.
    try {
        m_AmbienceHandle = manager->CacheAndPlaySound(path.c_str(), image, static_cast<uint32_t>(block.GetSize()),
                                                      fx.ToDxSoundFX(), this);
    } catch (const Exceptf& error) {
        CDxSound::dsprintf("Unable to play the ambience because:\n%s", error.Text());
        m_AmbienceHandle = DxSHandle();
    }
    block.XUnlock();
    return m_AmbienceHandle.IsValid();
}

void SoundDemoPlayer::ToggleMute()
{
    // Muting acts on the whole program, so the flag is kept for the destructor to undo it.
    m_Muted = !m_Muted;
    XSound::XSoundMuteAll(m_Muted);
}

void SoundDemoPlayer::TogglePause()
{
    m_Paused = !m_Paused;
    XSound::XSoundPauseAll(m_Paused);
}

// The handles are cleared with the sounds, so that the next loop or ambience key starts again
// instead of stopping something already gone. The music is not stopped here.
void SoundDemoPlayer::StopAll()
{
    m_Sound.XSoundStopAll();
    m_LoopHandle = DxSHandle();
    m_AmbienceHandle = DxSHandle();
}

// The result tells whether the key has a binding, not whether its action worked: a tune key counts
// as handled even when the music could not start.
bool SoundDemoPlayer::HandleKey(uint32_t key)
{
    switch (key) {
    case sounddemo_key::Loop:
        ToggleLoop();
        return true;
    case sounddemo_key::Ambience:
        ToggleAmbience();
        return true;
    case sounddemo_key::Mute:
        ToggleMute();
        return true;
    case sounddemo_key::Pause:
        TogglePause();
        return true;
    case sounddemo_key::StopAll:
        StopAll();
        return true;
    case sounddemo_key::StopMusic:
        StopMusic();
        return true;
    case sounddemo_key::Slower:
        ChangeTempo(-1);
        return true;
    case sounddemo_key::Faster:
        ChangeTempo(1);
        return true;
    case sounddemo_key::Softer:
        ChangeVolume(-1);
        return true;
    case sounddemo_key::Louder:
        ChangeVolume(1);
        return true;
    case sounddemo_key::MuteMusic:
        ToggleMusicMute();
        return true;
    default:
        break;
    }
    if (key >= sounddemo_key::FirstTune && key < sounddemo_key::FirstTune + cSoundDemoTuneCount) {
        PlayTune(int(key - sounddemo_key::FirstTune));
        return true;
    }
    // The lower bound is tested first because the subtraction is unsigned and would wrap. With six
    // sounds, FirstFoley + 2 plays position 2, while FirstFoley + 6 is not taken.
    if (key >= sounddemo_key::FirstFoley && key <= '9' && int(key - sounddemo_key::FirstFoley) < FoleyCount()) {
        PlayFoley(int(key - sounddemo_key::FirstFoley));
        return true;
    }
    return false;
}

// Success is read from the engine afterwards, not from the load call. The tune is remembered even
// if it did not start, and the picture then names it as stopped.
bool SoundDemoPlayer::PlayTune(int i)
{
    if (!m_MusicReady || i < 0 || i >= cSoundDemoTuneCount)
        return false;
    const char* program = g_ShlGlobals != nullptr ? g_ShlGlobals->m_programFolder : "";
    const std::string folder = std::string(program) + cSoundDemoSongs;
    m_Music->load_music_file(folder.c_str(), cSoundDemoTunes[i]);
    m_Music->play();
    m_Tune = i;
    return m_Music->is_playing();
}

void SoundDemoPlayer::StopMusic()
{
    if (m_Music != nullptr)
        m_Music->stop();
}

void SoundDemoPlayer::ChangeTempo(int steps)
{
    // The percentage is kept here, held between 0 and 100, and changes even when there is no
    // engine to receive it.
    m_TempoPercent = std::clamp(m_TempoPercent + steps * cSoundDemoTempoStep, 0.0, 100.0);
    if (m_Music != nullptr)
        m_Music->set_tempo_percent(m_TempoPercent);
}

void SoundDemoPlayer::ChangeVolume(int steps)
{
    if (m_Music == nullptr || steps == 0)
        return;
    // Volumes are hundredths of a decibel, with 0 as full and the floor below it. Anything above 0
    // is treated as 0, so a step down from full starts at the right place.
    const double now = std::min(MusicVolume(), 0.0);
    double volume;
    if (now < cSoundDemoVolumeFloor) {
        // Muted: only turning up brings it back, at the floor.
        if (steps < 0)
            return;
        volume = cSoundDemoVolumeFloor;
    } else {
        volume = std::clamp(now + steps * cSoundDemoVolumeStep, cSoundDemoVolumeFloor, 0.0);
    }
    // Reaching the top passes cSoundDemoVolumeFull, not the computed 0.
    m_Music->set_volume_percent(volume >= 0.0 ? cSoundDemoVolumeFull : volume);
}

void SoundDemoPlayer::ToggleMusicMute()
{
    if (m_Music == nullptr)
        return;
    // The engine's own state decides the direction, so no separate flag can drift from it when
    // ChangeVolume ends a mute.
    if (MusicMuted())
        m_Music->un_mute();
    else
        m_Music->mute();
}

bool SoundDemoPlayer::MusicPlaying()
{
    return m_Music != nullptr && m_Music->is_playing();
}

double SoundDemoPlayer::TempoFactor() const
{
    const plat::MusicPerformance* performance = m_Music != nullptr ? m_Music->GetPerformanceForTesting() : nullptr;
    // A factor of 0 means there is no performance to ask.
    return performance != nullptr ? performance->TempoFactor() : 0.0;
}

double SoundDemoPlayer::MusicVolume() const
{
    return m_Music != nullptr ? m_Music->GetVolumeForTesting() : cSoundDemoVolumeFull;
}

uint32_t SoundDemoPlayer::StreamsStarted() const
{
    const XSound::XSoundManager* manager = m_Sound.GetSoundManager();
    return manager != nullptr ? manager->GetStreamsStarted() : 0;
}

// ---- the picture ----

XRect SoundDemoCell(uint32_t slot)
{
    // Slots fill rows from the left. Slot 23 is column 3 of row 2, so left is 10 + 3 * 62 = 196
    // and top is 34 + 2 * 32 = 98.
    const int left = cTableLeft + int(slot % cColumns) * (cCellWidth + cCellGap);
    const int top = cTableTop + int(slot / cColumns) * (cCellHeight + cCellGap);
    return XRect(left, top, left + cCellWidth, top + cCellHeight);
}

XRect SoundDemoTempoBar()
{
    return XRect(cBarLeft, cTempoBarTop, cBarLeft + cBarWidth, cTempoBarTop + cBarHeight);
}

XRect SoundDemoVolumeBar()
{
    return XRect(cBarLeft, cVolumeBarTop, cBarLeft + cBarWidth, cVolumeBarTop + cBarHeight);
}

int SoundDemoBarColour(bool filled)
{
    return filled ? cBarFilledColour : cNotHandedOut;
}

int SoundDemoCellColour(SlotState state, uint32_t age)
{
    int ramp = 0;
    switch (state) {
    case SlotState::NotHandedOut:
        return cNotHandedOut;
    case SlotState::Stopped:
        ramp = cRampStone;
        break;
    case SlotState::Playing:
        ramp = cRampGreen;
        break;
    case SlotState::Paused:
        ramp = cRampYellow;
        break;
    case SlotState::Streaming:
        ramp = cRampSky;
        break;
    }
    const uint32_t steps = cDarkestAgeShade - cLightestAgeShade;
    // The age is limited while still unsigned, so a huge one cannot turn negative in the cast. A
    // playing slot of age 3 gets shade 5, which is entry 10 + 10 * 9 + 5 = 105.
    const int shade = cLightestAgeShade + int(std::min(age, steps));
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}

SoundDemoScene::SoundDemoScene()
{
    // The screen port is made before the picture, the reverse of the destructor's order, since it
    // owns the contexts and tables the picture draws with.
    m_Screen = testsupport::MakeScreenPort();
    const XRect all(0, 0, cSoundDemoWidth, cSoundDemoHeight);
    m_Picture = std::make_unique<XDrawPort>();
    m_Picture->XInitPort(&all, 8, false, true, true);
}

SoundDemoScene::~SoundDemoScene()
{
    m_Picture.reset();
    // The screen port goes last: it owns the drawing contexts and tables.
    m_Screen.reset();
}

// Repaints the whole picture from current state, so nothing carries over from the last frame.
// Nothing reaches the screen until ShowFrame.
void SoundDemoScene::Draw(SoundDemoPlayer& player)
{
    XDrawPort& port = *m_Picture;
    Fill(port, XRect(0, 0, cSoundDemoWidth, cSoundDemoHeight), cGround);

    char status[200];
    const XSoundFX& fx = player.Effects();
    std::snprintf(status, sizeof status, "Sound slots    pan %d    pitch %+d semitones    streams started %u of %u%s%s",
                  int(fx.m_Pan), player.Semitones(), player.StreamsStarted(), CDxSound::eMaxSoundThreads,
                  player.Muted() ? "    MUTED" : "", player.Paused() ? "    PAUSED" : "");
    Text(port, status, XRect(cTableLeft, 8, cSoundDemoWidth - cTableLeft, 28), cWhite, 2);

    // One snapshot serves the whole table, so a cell's colour, ink and name agree with each other.
    const std::vector<SlotView> slots = ViewSlots();
    for (uint32_t i = 0; i < slots.size(); ++i) {
        const XRect cell = SoundDemoCell(i);
        const int colour = SoundDemoCellColour(slots[i].state, slots[i].age);
        Fill(port, cell, colour);
        // The remainder gives back the shade: ages 0 to 2 land on shades 2 to 4 and take black
        // ink, older ones white. Unused cells are excluded because their entry 240 lies outside
        // the ramps, yet (240 - 10) % 10 = 0 would pass as light.
        const bool light = slots[i].state != SlotState::NotHandedOut && (colour - cFirstRampIndex) % cShadesPerRamp < 5;
        const int ink = light ? cBlack : cWhite;
        Text(port, std::to_string(i), XRect(cell.left + 3, cell.top + 1, cell.right - 2, cell.top + 15), ink, 0);
        if (slots[i].state != SlotState::NotHandedOut)
            Text(port, WithoutExtension(slots[i].name), XRect(cell.left + 3, cell.top + 15, cell.right - 2, cell.bottom - 1),
                 ink, 0);
    }

    // The legend: a swatch per state, at the age of a new sound.
    const int legendTop = SoundDemoCell(CDxSound::eMaxSounds - 1).bottom + 12;
    int x = cTableLeft;
    for (SlotState state : {SlotState::NotHandedOut, SlotState::Stopped, SlotState::Playing, SlotState::Paused,
                            SlotState::Streaming}) {
        Fill(port, XRect(x, legendTop, x + 14, legendTop + 14), SoundDemoCellColour(state, 0));
        Text(port, StateName(state), XRect(x + 20, legendTop, x + 120, legendTop + 16), cWhite, 0);
        x += 120;
    }
    Text(port, "darker: older (other sounds played since)", XRect(cTableLeft, legendTop + 18, 400, legendTop + 34), cWhite, 0);

    const int keysTop = legendTop + 40;
    // Number keys stop at 9, so further sounds are not offered.
    const int playable = std::min(player.FoleyCount(), 9);
    std::string foley = playable > 1 ? "1-" + std::to_string(playable) + ": play" : "1: play";
    std::string loop = "L: loop";
    if (playable > 0) {
        for (int i = 0; i < playable; ++i)
            foley += ' ' + WithoutExtension(player.FoleyName(i));
        loop += ' ' + WithoutExtension(player.FoleyName(player.LoopFoley()));
    }
    Text(port, foley, XRect(cTableLeft, keysTop, cSoundDemoWidth - cTableLeft, keysTop + 18), cWhite, 2);
    Text(port, loop + "   A: ambience (streams)   M: mute all   P: pause all",
         XRect(cTableLeft, keysTop + 18, cSoundDemoWidth - cTableLeft, keysTop + 36), cWhite, 2);
    Text(port, "S: stop all   Esc: quit   pointer: left/right pans, up/down changes the pitch",
         XRect(cTableLeft, keysTop + 36, cSoundDemoWidth - cTableLeft, keysTop + 54), cWhite, 2);
    std::string tunes = "F1-F" + std::to_string(cSoundDemoTuneCount) + ": play";
    for (const char* tune : cSoundDemoTunes)
        tunes += ' ' + WithoutExtension(tune);
    Text(port, tunes + "   F4: stop the music   U: mute/un-mute it",
         XRect(cTableLeft, keysTop + 54, cSoundDemoWidth - cTableLeft, keysTop + 72), cWhite, 2);
    Text(port, "Left/Right: slower/faster   Down/Up: softer/louder",
         XRect(cTableLeft, keysTop + 72, cSoundDemoWidth - cTableLeft, keysTop + 90), cWhite, 2);

    // Readiness of the sounds is tested first, because without them the music is not ready either
    // and the wrong reason would be shown. The return skips the bars and the tune line.
    if (!player.Ready() || !player.MusicReady()) {
        const char* why = !player.Ready() ? "No sound device could be opened: the demo is silent."
                                          : "The music could not start: the tunes are silent.";
        Text(port, why, XRect(cTableLeft, cTempoBarTop, cSoundDemoWidth - cTableLeft, cTempoBarTop + 18), cWarning, 2);
        return;
    }
    char value[80];
    std::snprintf(value, sizeof value, "%.0f%%  (x%.3f)", player.TempoPercent(), player.TempoFactor());
    Bar(port, "tempo", SoundDemoTempoBar(), player.TempoPercent() / 100.0, value);
    const double volume = player.MusicVolume();
    if (player.MusicMuted())
        std::snprintf(value, sizeof value, "muted");
    else
        std::snprintf(value, sizeof value, "%+.1f dB", std::min(volume, 0.0) / 100.0);
    // Full volume fills the bar, half the floor fills half of it, and a muted volume below the
    // floor goes negative and is clamped to empty by Bar. The label turns -600 into "-6.0 dB".
    Bar(port, "volume", SoundDemoVolumeBar(), 1.0 - std::min(volume, 0.0) / cSoundDemoVolumeFloor, value);
    std::string tune = "music: ";
    if (player.Tune() < 0)
        tune += "none yet";
    else
        tune += WithoutExtension(cSoundDemoTunes[player.Tune()]) + (player.MusicPlaying() ? " playing" : " stopped");
    const XRect tempo = SoundDemoTempoBar();
    Text(port, tune, XRect(tempo.right + 130, tempo.top - 1, cSoundDemoWidth - cTableLeft, tempo.bottom + 3), cWhite, 2);
}

bool SoundDemoScene::ShowFrame()
{
    // A nonzero result means the port did not open, so there is nothing to close. After a
    // successful open, the close below must follow the copy.
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    const XRect all(0, 0, cSoundDemoWidth, cSoundDemoHeight);
    m_Picture->XCopyBits(m_Screen.get(), &all, &all, eBrushType_Copy);
    XDrawPort::CloseScreenDrawPort();
    return true;
}

// ---- the script ----

std::vector<ScriptStep> SoundDemoScript(int foleyCount)
{
    using A = ScriptStep::Action;
    std::vector<ScriptStep> script;
    // Script positions are thousandths of the window, so 500, 500 is the middle: no pan and no
    // pitch change.
    auto pointer = [&](int x, int y) { script.push_back({A::Pointer, x, y, 0, 0, Expect::Any, false, false}); };
    auto foley = [&](int i, uint32_t ms, bool leftOnly = false) {
        script.push_back({A::Foley, 0, 0, i, ms, Expect::Sound, leftOnly, false});
    };
    auto act = [&](A action, uint32_t ms, Expect expect) { script.push_back({action, 0, 0, 0, ms, expect, false, false}); };
    // Two steps, because the wait still contains the end of the sound and so can expect nothing
    // definite; only the 250 ms after it must be silent.
    auto quietThenSilence = [&] {
        script.push_back({A::None, 0, 0, 0, 0, Expect::Any, false, true});
        act(A::None, 250, Expect::Silence);
    };

    pointer(500, 500);
    act(A::None, 200, Expect::Silence);
    for (int i = 0; i < foleyCount; ++i) {
        foley(i, 60);
        quietThenSilence();
    }
    // The far left gives a pan of -100, so the recording should have sound on the left side alone.
    pointer(0, 500);
    foley(0, 60, true);
    quietThenSilence();
    // The top edge raises the pitch by the full 12 semitones.
    pointer(500, 0);
    foley(0, 60);
    quietThenSilence();

    pointer(500, 500);
    act(A::Ambience, 1000, Expect::Sound);
    act(A::Loop, 300, Expect::Sound);
    // A burst across the window, each sound in a slot of its own; then the
    // first ones again, found in the table, which ages the others.
    auto burst = [&](int i) {
        // With six sounds, number 2 sits at x = 1000 * 2 / 5 = 400 and y = 250 + 200 = 450. A
        // single sound goes in the middle, which also avoids dividing by zero.
        pointer(foleyCount > 1 ? 1000 * i / (foleyCount - 1) : 500, 250 + 100 * (i % 6));
        foley(i, 40);
    };
    for (int i = 0; i < foleyCount; ++i)
        burst(i);
    for (int i = 0; i < std::min(foleyCount, 3); ++i)
        burst(i);
    // The loop and the ambience are still running here, so there is something to hear again once
    // the pause and the mute are undone. Each toggle comes twice to leave both off.
    act(A::Pause, 500, Expect::Silence);
    act(A::Pause, 400, Expect::Sound);
    act(A::Mute, 400, Expect::Silence);
    act(A::Mute, 300, Expect::Sound);
    // These second calls stop the loop and the ambience; without them the wait for quiet would run
    // into its limit.
    act(A::Loop, 0, Expect::Any);
    act(A::Ambience, 0, Expect::Any);
    quietThenSilence();

    // The march for a second and a half, then stopped: its voices fade
    // within a few milliseconds, and silence follows.
    script.push_back({A::Tune, 0, 0, 1, 1500, Expect::Sound, false, false});
    act(A::StopMusic, cMusicFadeMilliseconds, Expect::Any);
    act(A::None, 300, Expect::Silence);
    return script;
}

// Returns false when a sound or tune did not start, or when the music did not stop. Steps that
// cannot fail return true.
bool ApplyScriptStep(SoundDemoPlayer& player, const ScriptStep& step)
{
    using A = ScriptStep::Action;
    switch (step.action) {
    case A::None:
        return true;
    case A::Pointer:
        player.SetPointer(step.x * cSoundDemoWidth / 1000, step.y * cSoundDemoHeight / 1000, cSoundDemoWidth,
                          cSoundDemoHeight);
        return true;
    case A::Foley:
        return player.PlayFoley(step.index);
    case A::Tune:
        return player.PlayTune(step.index);
    case A::StopMusic:
        player.StopMusic();
        return !player.MusicPlaying();
    case A::Loop: {
        // Read before the toggle, which changes it. An invalid handle counts as a failure only
        // when the step meant to start the sound.
        const bool starting = !player.Looping();
        return player.ToggleLoop() || !starting;
    }
    case A::Ambience: {
        const bool starting = !player.AmbiencePlaying();
        return player.ToggleAmbience() || !starting;
    }
    case A::Mute:
        player.ToggleMute();
        return true;
    case A::Pause:
        player.TogglePause();
        return true;
    }
    return false;
}

// Stops at the first failure with a message in error; spans then holds the steps finished before
// it.
bool RunSoundDemoScript(plat::HeadlessAudio& audio, SoundDemoPlayer& player, const std::vector<ScriptStep>& script,
                        std::vector<ScriptSpan>& spans, std::string& error)
{
    spans.clear();
    if (!player.Ready()) {
        error = "the sound facade could not start (no device, or no foley list)";
        return false;
    }
    audio.ClearRecording();
    for (size_t s = 0; s < script.size(); ++s) {
        const ScriptStep& step = script[s];
        // Both counts are taken before the action, so that a stream started by it shows up as an
        // increase.
        const uint32_t streams = player.StreamsStarted();
        const int waiting = plat::WaitingThreads();
        // Stream threads woken by the action (a pause stops their buffers,
        // which signals them) see the state it left before the script goes
        // on: a pause undone before its stream saw it would end the stream.
        plat::BeginWakeTracking();
        const bool applied = ApplyScriptStep(player, step);
        plat::EndWakeTracking();
        if (!applied) {
            error = "step " + std::to_string(s) + (step.action == ScriptStep::Action::StopMusic
                                                       ? ": the music did not stop"
                                                       : ": the sound or tune did not start");
            return false;
        }
        if (!plat::WaitForWokenThreads(cQuietLimitMilliseconds)) {
            error = "step " + std::to_string(s) + ": the stream threads did not wait again";
            return false;
        }
        // A new stream thread is tracked by the steps once it waits for its
        // first block; wait for it so its refills land where they belong.
        if (player.StreamsStarted() > streams) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (plat::WaitingThreads() <= waiting) {
                if (std::chrono::steady_clock::now() > until) {
                    error = "step " + std::to_string(s) + ": the stream thread did not start";
                    return false;
                }
                std::this_thread::yield();
            }
        }
        // Taken after the thread waits and before the device is stepped, so the span covers just
        // the frames this step produces.
        const size_t first = audio.RecordedFrames();
        if (!step.untilQuiet) {
            // A step of 0 ms leaves the device alone and gets a span without frames.
            if (step.milliseconds != 0 && !audio.StepMilliseconds(step.milliseconds)) {
                error = "step " + std::to_string(s) + ": the device did not step";
                return false;
            }
        } else {
            uint32_t waited = 0;
            while (AnySlotPlaying()) {
                // The limit counts device time, not real time: at most 10000 / 20 = 500 steps
                // before the slots still sounding are listed in the error.
                if (waited >= cQuietLimitMilliseconds || !audio.StepMilliseconds(cQuietStepMilliseconds)) {
                    error = "step " + std::to_string(s) + ": the sounds did not end:";
                    const std::vector<SlotView> views = ViewSlots();
                    for (size_t i = 0; i < views.size(); ++i)
                        if (views[i].state == SlotState::Playing || views[i].state == SlotState::Streaming)
                            error += ' ' + views[i].name + " (slot " + std::to_string(i) + ')';
                    return false;
                }
                waited += cQuietStepMilliseconds;
            }
        }
        spans.push_back({s, first, audio.RecordedFrames() - first});
    }
    return true;
}

// Expects interleaved left and right samples, and writes a 44-byte header followed by the data.
std::vector<uint8_t> StereoWaveImage(const std::vector<int16_t>& samples, uint32_t rate)
{
    constexpr uint16_t cChannels = 2;
    constexpr uint16_t cBytesPerFrame = cChannels * 2;
    // Counts bytes over both channels, so 100 frames are 200 samples and 400 bytes. The size field
    // has 32 bits, which bounds the length of a recording.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> image;
    plat::ByteWriter out(image);
    out.Chars("RIFF");
    // Leaves out the first 8 bytes, the tag and this field. For 400 data bytes it is 436, in an
    // image of 444.
    out.U32(4 + 8 + 16 + 8 + dataBytes);
    out.Chars("WAVEfmt ");
    out.U32(16);
    out.U16(plat::kPcmFormatTag);
    out.U16(cChannels);
    out.U32(rate);
    out.U32(rate * cBytesPerFrame);
    out.U16(cBytesPerFrame);
    out.U16(16);
    out.Chars("data");
    out.U32(dataBytes);
    for (int16_t sample : samples)
        out.I16(sample);
    return image;
}
