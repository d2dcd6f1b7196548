#pragma once
// Hearloop: the audio source an outside speech engine loads. It records
// from the default capture device (Platform/Audio/CaptureLoader.h) into a
// one-second ring (11025 Hz, mono, 16-bit) and hands the audio out in
// records of 1515 samples behind a 26-byte header, all little-endian:
//   int16 258, 2, 1515 (samples), peak, 1, sequence number, state
//   (0 recording, 1 stopped), four 0s, 3030, 3030; then the samples.
// The twenty functions are exported by name; every one answers an int.
// The driver keeps one state per process without locking: callers must not
// use it from two threads at once.

#include <cstdint>

#define HEARLOOP_EXPORT extern "C" __attribute__((visibility("default")))

// Opens the log ("HEARLOOP.LOG" in $XDG_STATE_HOME/cubbit, or
// ~/.local/state/cubbit), loads the capture library and opens the default
// device: 0 (also when the system has no device), -1 without the library
// or its functions, -2 when the device cannot be opened.
HEARLOOP_EXPORT int AudioCreate(int unused1, int unused2, int logLevel);
// Stops, closes the device and the log, unloads the library.
HEARLOOP_EXPORT int AudioDestroy(void);
HEARLOOP_EXPORT int AudioConnect(const char* init, int unused1, int* handle, int value1, int value2, int* blockSize,
                                 int* two, const char** formatTag, int unused2);
HEARLOOP_EXPORT int AudioGetHandle(void);
HEARLOOP_EXPORT int AudioDisconnect(void);
HEARLOOP_EXPORT int AudioSetInput(int value);
HEARLOOP_EXPORT int AudioSetInputGain(int value);
HEARLOOP_EXPORT int AudioSetOutput(int value);
HEARLOOP_EXPORT int AudioSetOutputGain(int value);
HEARLOOP_EXPORT int AudioQueryDevices(int value);
HEARLOOP_EXPORT int AudioSetDevice(int value);
HEARLOOP_EXPORT int AudioQueryConfig(int value);
HEARLOOP_EXPORT int AudioStartRecording(int unused1, int unused2);
// Writes as many whole records as the buffer holds, at most three a call,
// of the audio captured and not read yet; `written` gets their bytes and
// `state` the stopped flag.
HEARLOOP_EXPORT int AudioGetPCM(void* buffer, int size, int* written, int* state);
HEARLOOP_EXPORT int AudioStopRecording(void);
HEARLOOP_EXPORT int AudioStartPlayback(void);
HEARLOOP_EXPORT int AudioPutPCM(int value1, int value2);
HEARLOOP_EXPORT int AudioStopPlayback(int value);
HEARLOOP_EXPORT int AudioSetSource(int unused, const char* source);
HEARLOOP_EXPORT int AudioQuerySource(int16_t* length, const char** text);

namespace hearloop {

constexpr int cRate = 11025;
constexpr int cRingBytes = 22050;
constexpr int cBlockBytes = 3030;
constexpr int cHeaderBytes = 26;
constexpr int cRecordBytes = cHeaderBytes + cBlockBytes;
constexpr int cStagingBytes = 10000;

// Tests: feeds the stepped WAV device (CUBBIT_CAPTURE_DEVICE=wavstep:...);
// the bytes fed.
HEARLOOP_EXPORT int HearloopPumpForTesting(int bytes);

} // namespace hearloop
