#pragma once
// The sound writer: synthesises a sound from a small text description and
// writes it as a RIFF WAVE file (PCM, or IMA or MS ADPCM encoded through
// libsndfile), and writes sound lists.
//
// A sound, one statement per line; '#' starts a comment; times in seconds:
//
//   rate N                samples per second, 1000 to 192000 (default 22050)
//   channels N            1 to 8 (default 1)
//   bits N                PCM sample size, 8 or 16 (default 16)
//   encoding E            pcm (default), ima (IMA ADPCM) or msadpcm
//
//   tone FREQ DUR [OPTIONS]          a tone
//   sweep FROM TO DUR [OPTIONS]      a tone gliding linearly between two
//                                    frequencies
//   noise DUR [OPTIONS]              white noise
//   silence DUR                      nothing for a while
//   layer                            a new layer: the sounds that follow start
//                                    again at time 0 and are mixed with the
//                                    earlier layers
//
// Within a layer each sound starts where the one before it ended. OPTIONS:
//   amp A                 peak level, 0 to 1 (default 0.5)
//   wave W                sine (default), square, triangle or saw
//   env A D S R           envelope: attack and decay times, sustain level
//                         (0 to 1), release time at the end
//   vibrato RATE DEPTH    frequency wobble: RATE per second, DEPTH a fraction
//                         of the frequency (0 to 1)
//   pan P                 -1 (left) to 1 (right), for two channels and more
//                         (odd channels count as left, even as right)
//   seed N                noise generator start (default 1)
// The mix is clipped to full scale.
//
// File layout for test fixtures (the default is "fmt ", then "data"):
//   datafirst             "data" before "fmt "
//   extra ID "TEXT"       an extra chunk (ID of 4 characters, such as LIST)
//                         holding the text's bytes, between the two chunks;
//                         an odd-length text gives an odd chunk and its pad
//
// A sound list, one statement per line:
//   root TEXT             the sounds' folder (the rest of the line, may be
//                         empty); first
//   sound NAME [times N]  one entry (N equal entries)
//   newline lf|crlf       line ends of the list written (default lf)
//
// Every value is range-checked; an error names its line.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

class SoundGenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Encoding { Pcm, ImaAdpcm, MsAdpcm };
enum class Shape { Sine, Square, Triangle, Saw };
enum class SourceKind { Tone, Sweep, Noise, Silence };

struct Envelope {
    double attack = 0;
    double decay = 0;
    double sustain = 1;
    double release = 0;
};

// One sound of the timeline.
struct Source {
    SourceKind kind = SourceKind::Tone;
    double from = 0;     // frequency (tone, sweep start)
    double to = 0;       // sweep end
    double start = 0;    // time in the mix
    double duration = 0;
    double amp = 0.5;
    Shape shape = Shape::Sine;
    Envelope envelope;
    double vibratoRate = 0;
    double vibratoDepth = 0;
    double pan = 0;
    uint32_t seed = 1;
};

struct ExtraChunk {
    std::string id;
    std::string bytes;
};

struct Sound {
    uint32_t rate = 22050;
    uint16_t channels = 1;
    uint16_t bits = 16;
    Encoding encoding = Encoding::Pcm;
    std::vector<Source> sources;
    bool dataFirst = false;
    std::vector<ExtraChunk> extras;
};

// Parses a sound description; errors read "line N: ...".
Sound ParseSound(std::string_view text);

// The mix: frames × channels interleaved 16-bit samples.
std::vector<int16_t> Render(const Sound& sound);

// The wave file of a sound.
std::vector<uint8_t> WriteWave(const Sound& sound);

// A sound list from its description; errors read "line N: ...".
std::string WriteSoundList(std::string_view text);

} // namespace soundgen
