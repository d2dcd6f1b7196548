#pragma once
// The recogniser back end of the speech layer: PocketSphinx with its US
// English model, when the build found it (CUBBIT_HAVE_POCKETSPHINX).
//
// Audio comes from an audio source (16 kHz mono 16-bit samples): the
// capture device of the SDL backend, which fills a bounded ring from SDL's
// audio thread, or a file (tests). A worker thread of the layer reads the
// source while the microphone is on, posts the input's level (its RMS
// mapped to 0..10) four times a second, and decodes each utterance against
// the vocabulary last enabled: a one-rule grammar (JSGF) whose alternatives
// are the vocabulary's phrases, a phrase of several words staying one
// alternative. A recognised phrase is posted as a WordsRecognised
// notification carrying the phrase's text as the vocabulary gave it.
//
// Connecting answers "not installed" when the model files are missing or
// the source does not open. Words whose pronunciation the model's
// dictionary lacks are missing words of the definition and left out.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Speech/SpeechKit.h"

namespace plat {

// 16 kHz mono 16-bit samples from somewhere.
class SpeechAudioSource {
public:
    static constexpr int cSampleRate = 16000;
    virtual ~SpeechAudioSource() = default;
    virtual bool Open() = 0;
    // Up to `count` samples into `out`, waiting at most about 100 ms for
    // them; 0 when none came in that time, -1 when the source has ended.
    virtual int Read(int16_t* out, int count) = 0;
    virtual void Close() = 0;
    // While nobody listens the reader stops reading: a capture device
    // closes (its thread would wake for every block) and takes input again
    // when listening resumes (false when it cannot). A file keeps its place.
    virtual bool Pause(bool paused) { return true; }
};

// A WAV file (PCM, 16-bit, mono, any rate: resampled to 16 kHz) read as a
// source, then the source ends. Refuses anything else when opened.
std::unique_ptr<SpeechAudioSource> MakeWaveFileSpeechSource(const std::string& path);

// Where the model lives: its acoustic model folder and pronunciation
// dictionary. Empty texts: the packaged model's places, or those of the
// folder the environment's CUBBIT_SPEECH_MODEL names.
struct SpeechModelPaths {
    std::string acousticModel;
    std::string dictionary;
};
SpeechModelPaths DefaultSpeechModelPaths();

// Whether the recogniser was built in.
bool SpeechRecogniserBuiltIn();

// The recogniser back end on a source made when it connects; null when the
// recogniser is not built in.
std::unique_ptr<SpeechBackend> MakeRecogniserSpeechBackend(
    std::function<std::unique_ptr<SpeechAudioSource>()> makeSource, SpeechModelPaths model = {});

// Holds the models' loads back: a recogniser connected while the hold is on
// answers at once as always, and its model begins to load when the hold is
// lifted (a connection that ends before loads nothing). The game holds them
// from its start to its first frame, so that the load takes no processor
// time or memory before the room shows.
void HoldSpeechModelLoads();
void ReleaseSpeechModelLoads();

// The capture device's source factory, set by the backend that has one
// (SDL); none by default.
// The recogniser's library is loaded by this name in place of the packaged
// one's (empty: the packaged one) from the next model's load on: for tests
// of a library that does not load.
void SetSpeechRecogniserLibraryForTesting(std::string name);

// Called on the loader's thread each time a model's load has ended (loaded
// or not), before its notification is posted: for tests that must know the
// load is over. An empty function removes it.
void SetSpeechModelLoadEndedHookForTesting(std::function<void(bool loaded)> hook);

void SetSpeechCaptureFactory(std::function<std::unique_ptr<SpeechAudioSource>()> factory);
// The back end the game starts with: the recogniser when it is built in,
// its model files are there and a capture source opens; else none.
std::unique_ptr<SpeechBackend> ChooseStartUpSpeechBackend();

} // namespace plat
