#pragma once
// The sound demo: the starter sounds played through a sound facade, the
// starter tunes through the music engine, and a picture of the engine's
// slot table. The player plays the foley sounds of the global foley list by
// index, with pan and pitch taken from the pointer's place, loops one of
// them, starts the long ambience (which streams) and mutes or pauses every
// sound of the program; it plays, stops, speeds up, slows down, turns up,
// turns down, mutes and un-mutes the tunes. The scene draws one cell per
// slot (not handed out, stopped, playing, paused, streaming; the older the
// sound, the darker), a status line, a legend, the keys and the music's
// master tempo and volume as bars.
// The demo program shows it in a window on the SDL device; a test runs it
// on the headless device. A fixed script drives the same player for the
// demo's recording mode.

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/XTRect.h"
#include "Sound/XSound.h"

class DirectMusicEngine;
class XDrawPort;

namespace plat {
class HeadlessAudio;
}

constexpr int cSoundDemoWidth = 640;
constexpr int cSoundDemoHeight = 480;

// The list the game's items play their foley sounds from, and the long
// sound of the starter sound module, both relative to the program folder.
constexpr const char* cSoundDemoList = "\\Art\\AutoBuild\\Sounds_Global.txt";
constexpr const char* cSoundDemoAmbience = "ambience.wav";
// The sound module the starter sounds are built into.
constexpr const char* cSoundDemoModule = "\\Resource\\CubbitSnd.dll";
// The folder of the starter tunes, relative to the program folder, and the
// tunes the music keys play, in key order.
constexpr const char* cSoundDemoSongs = "\\Resource\\Songz";
constexpr const char* cSoundDemoTunes[] = {"lullaby.mid", "march.mid", "waltz.mid"};
constexpr int cSoundDemoTuneCount = int(std::size(cSoundDemoTunes));

// The music's master values as the demo steps them: tempo in percent of the
// engine's range (0 slowest, 100 fastest), volume in hundredths of a
// decibel. Both start where the game's world sets them; the volume steps
// down from full to its floor, below which only mute silences.
constexpr double cSoundDemoTempoStart = 50.0;
constexpr double cSoundDemoTempoStep = 10.0;
constexpr double cSoundDemoVolumeFull = 1.0;
constexpr double cSoundDemoVolumeStep = 600.0;
constexpr double cSoundDemoVolumeFloor = -6000.0;

// What a slot of the engine's table holds now.
enum class SlotState { NotHandedOut, Stopped, Playing, Paused, Streaming };

struct SlotView {
    SlotState state = SlotState::NotHandedOut;
    uint32_t age = 0xFFFFFFFFu;
    std::string name;   // the wave's file name without its folder
};

// Every slot of the table, read under the engine's table lock.
std::vector<SlotView> ViewSlots();

// The demo's keys (virtual-key codes).
namespace sounddemo_key {
constexpr uint32_t Loop = 'L';
constexpr uint32_t Ambience = 'A';
constexpr uint32_t Mute = 'M';
constexpr uint32_t Pause = 'P';
constexpr uint32_t StopAll = 'S';
// '1' and onwards play the foley sounds in list order.
constexpr uint32_t FirstFoley = '1';
// F1 and onwards play the starter tunes in the order of cSoundDemoTunes.
constexpr uint32_t FirstTune = 0x70;
constexpr uint32_t StopMusic = 0x73;   // F4
constexpr uint32_t Slower = 0x25;      // left arrow
constexpr uint32_t Faster = 0x27;      // right arrow
constexpr uint32_t Louder = 0x26;      // up arrow
constexpr uint32_t Softer = 0x28;      // down arrow
constexpr uint32_t MuteMusic = 'U';
} // namespace sounddemo_key

class SoundDemoPlayer {
public:
    // Needs the settings objects (NewGlobals). Loads the starter sound
    // module when no sound module is loaded yet (as the program's start-up
    // does) and starts the facade on the global foley list. When the facade
    // cannot start (no sound device: the player is warned once, as in the
    // game; or no list), the demo runs silent and Ready() is false. Once the
    // facade runs, the music engine starts on its device at the game's
    // tempo and volume; when it cannot (no SoundFont: the game's warning
    // shows), the tunes stay silent and MusicReady() is false.
    SoundDemoPlayer();
    ~SoundDemoPlayer();
    SoundDemoPlayer(const SoundDemoPlayer&) = delete;
    SoundDemoPlayer& operator=(const SoundDemoPlayer&) = delete;

    bool Ready() const { return m_Sound.InitOK(); }
    bool MusicReady() const { return m_MusicReady; }

    // The distinct sounds of the list, each at the first index naming it.
    int FoleyCount() const { return static_cast<int>(m_Foley.size()); }
    const std::string& FoleyName(int i) const { return m_Foley[size_t(i)].name; }
    uint32_t FoleyIndex(int i) const { return m_Foley[size_t(i)].index; }

    // Pan from the pointer's x (-100 at the left edge, 100 at the right, in
    // steps of 10) and pitch from its y (a semitone step per 1/24 of the
    // height: an octave up at the top, down at the bottom, the wave's own
    // rate in the middle).
    void SetPointer(int x, int y, int width, int height);
    const XSoundFX& Effects() const { return m_FX; }
    int Semitones() const { return m_Semitones; }

    // Plays foley sound i with the pointer's effects; false when nothing
    // started (an index out of range included).
    bool PlayFoley(int i);
    // Loops the foley sound the loop key plays, or stops it.
    bool ToggleLoop();
    // Starts the ambience looping (it streams while the facade's engine
    // has streams to start), or stops it.
    bool ToggleAmbience();
    void ToggleMute();
    void TogglePause();
    void StopAll();

    // Loads starter tune i from the program's song folder and plays it (a
    // song that does not load plays nothing); false when no tune plays.
    bool PlayTune(int i);
    void StopMusic();
    // Steps the tempo by the tempo step, within 0..100.
    void ChangeTempo(int steps);
    // Steps the volume by the volume step, between the floor and full; a
    // muted song comes back at the floor.
    void ChangeVolume(int steps);
    // Mutes the music, or un-mutes it: the engine brings back the volume it
    // saved at the last mute of a volume above 0 dB.
    void ToggleMusicMute();
    bool MusicPlaying();
    bool MusicMuted() const { return MusicVolume() <= -10000.0; }
    // The tune last started (-1: none yet).
    int Tune() const { return m_Tune; }
    double TempoPercent() const { return m_TempoPercent; }
    // The engine's tempo factor now (1: as written; 0 without music).
    double TempoFactor() const;
    // The engine's master volume now, in hundredths of a decibel.
    double MusicVolume() const;
    DirectMusicEngine* Music() { return m_Music; }

    // Runs the action of a demo key; false for any other key.
    bool HandleKey(uint32_t key);

    bool Muted() const { return m_Muted; }
    bool Paused() const { return m_Paused; }
    bool Looping() { return m_LoopHandle.IsValid(); }
    bool AmbiencePlaying() { return m_AmbienceHandle.IsValid(); }
    uint32_t StreamsStarted() const;
    // The foley sound the loop key plays.
    int LoopFoley() const;

    XSound& Sound() { return m_Sound; }

private:
    struct Foley {
        std::string name;
        uint32_t index = 0;
    };

    XSound m_Sound;
    std::vector<Foley> m_Foley;
    XSoundFX m_FX;
    int m_Semitones = 0;
    bool m_Muted = false;
    bool m_Paused = false;
    DxSHandle m_LoopHandle;
    DxSHandle m_AmbienceHandle;
    DirectMusicEngine* m_Music = nullptr;
    bool m_MusicReady = false;
    int m_Tune = -1;
    double m_TempoPercent = cSoundDemoTempoStart;
};

// The picture of the demo: a port of the demo's size and the screen port.
class SoundDemoScene {
public:
    // Needs the shell settings with mHwndCurrent naming the window to draw
    // in and the shell rectangle set to the window's size. Makes the game
    // palette (from "\Art\palette.bmp" or "\Art\pal.out") and the screen
    // port. Raises the engine's errors.
    SoundDemoScene();
    ~SoundDemoScene();
    SoundDemoScene(const SoundDemoScene&) = delete;
    SoundDemoScene& operator=(const SoundDemoScene&) = delete;

    // Draws the player's state and the slot table into the picture.
    void Draw(SoundDemoPlayer& player);
    // Copies the picture to the window; false when the screen port could
    // not be opened.
    bool ShowFrame();

    XDrawPort& Picture() { return *m_Picture; }

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Picture;
};

// The cell of slot i in the picture.
XRect SoundDemoCell(uint32_t slot);
// The music's master bars: the tempo from 0 to 100 percent and the volume
// from the floor to 0 dB, each filled from its left edge.
XRect SoundDemoTempoBar();
XRect SoundDemoVolumeBar();
// The palette entries of a bar's filled and empty parts.
int SoundDemoBarColour(bool filled);
// The palette entry filling a cell of the state and age.
int SoundDemoCellColour(SlotState state, uint32_t age);

// ---- the fixed script ----

// What a stretch of the run must sound like.
enum class Expect { Sound, Silence, Any };

// One step of the script: an action, then a stretch of time. The recording
// mode steps the headless device through it; the window runs it in real
// time.
struct ScriptStep {
    enum class Action { None, Pointer, Foley, Loop, Ambience, Mute, Pause, Tune, StopMusic };
    Action action = Action::None;
    int x = 0;                 // Pointer: the place, in thousandths of the window
    int y = 0;
    int index = 0;             // Foley: which sound; Tune: which tune
    uint32_t milliseconds = 0;
    Expect expect = Expect::Any;
    // Sound is heard on the left channel only (a sound panned fully left).
    bool leftOnly = false;
    // The stretch lasts until no slot plays any more (milliseconds unused).
    bool untilQuiet = false;
};

// The script: every foley sound with silence after it, one panned fully
// left and one an octave up, the ambience, the loop and a burst of every
// foley sound across the window (three of them played again), pause-all
// and mute-all and their undoing, everything stopped and silence; then the
// march, stopped, and silence once its voices have faded.
std::vector<ScriptStep> SoundDemoScript(int foleyCount);
// Runs a step's action; false when it should have started a sound or a
// tune and did not, or a stopped tune goes on.
bool ApplyScriptStep(SoundDemoPlayer& player, const ScriptStep& step);
// Whether any slot plays (or streams) now.
bool AnySlotPlaying();

// Where a step's stretch lies in the recording, in frames of the device.
struct ScriptSpan {
    size_t step = 0;
    size_t first = 0;
    size_t frames = 0;
};

// Runs the script on the headless device (the current backend's): the
// device's recording holds the run and `spans` tells where each step's
// stretch lies. False, with the reason, when the facade is not ready, a
// sound did not start, the device did not step, or nothing stopped within
// ten seconds where the script waits for quiet.
bool RunSoundDemoScript(plat::HeadlessAudio& audio, SoundDemoPlayer& player, const std::vector<ScriptStep>& script,
                        std::vector<ScriptSpan>& spans, std::string& error);

// A RIFF WAVE image of interleaved 16-bit stereo at the given rate.
std::vector<uint8_t> StereoWaveImage(const std::vector<int16_t>& samples, uint32_t rate);
