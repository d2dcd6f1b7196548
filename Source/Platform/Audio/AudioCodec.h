#pragma once
// The check that the game's compressed sounds can be played: IMA ADPCM,
// mono, 22050 samples per second, blocks of 512 bytes holding 1017 samples
// each, decoded to 8-bit PCM.

namespace plat {

constexpr int kCodecOk = 0;
constexpr int kCodecNoDecoder = 6;      // nothing on this machine decodes the format
constexpr int kCodecNotPossible = 512;  // a decoder exists but the conversion failed

// Encodes a short tone in the game's format in memory, decodes it again and
// compares. One of the codes above.
int CheckAdpcmToPcm();

// Makes CheckAdpcmToPcm answer `result` without looking; -1 restores the
// real check.
void SetCodecCheckResultForTesting(int result);

} // namespace plat
