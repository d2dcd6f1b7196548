/*
 * Records 16-bit sound from the default capture device and hands it out as fixed-size records,
 * each a header followed by one block of samples. Once AudioCreate has loaded the capture library
 * and opened the device, the device's callback fills a ring under a mutex. AudioStartRecording
 * moves the read cursor to the ring's current end, and each AudioGetPCM copies whole blocks from
 * there and builds a header for each. All calls share one Driver object, so there is a single
 * recording at a time. Playback, gain and device calls just log their name and return -1.
 */
#include "Hearloop.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Audio/CaptureLoader.h"

namespace {

using namespace hearloop;

// The ring the device fills. The write position plays the part of the
// device's read position: everything before it may be read.
struct Ring {
    std::mutex mutex;
    uint8_t bytes[cRingBytes] = {};
    int writePosition = 0;
};

// The mutex inside ring guards readCursor as well as the write position, since the two are
// compared to find how much is waiting. The other fields are used without it.
struct Driver {
    FILE* log = nullptr;
    int logLevel = 0;
    std::unique_ptr<plat::CaptureLibrary> library;
    std::unique_ptr<plat::CaptureSource> device;
    Ring ring;
    int readCursor = 0;
    int stopped = 0;
    int recordCounter = 0;
    int handle = -1;
    char source[256] = "";
    int connection[2] = {};
};

// Built on the first call and kept until the program ends, so the capture callback and the
// exported functions reach the same object.
Driver& State()
{
    static Driver driver;
    return driver;
}

// Flushed after every line, so the log on disk is complete even if the process dies later. Without
// an open log the line is dropped.
void Write(const char* line)
{
    Driver& d = State();
    if (d.log == nullptr)
        return;
    std::fputs(line, d.log);
    std::fputc('\n', d.log);
    std::fflush(d.log);
}

// The messages that say an export was called: only above level 0.
void Log(const char* line)
{
    if (State().logLevel > 0)
        Write(line);
}

int Invoked(const char* line)
{
    Log(line);
    return -1;
}

// "$XDG_STATE_HOME/cubbit" or "~/.local/state/cubbit", made when missing.
std::string LogPath()
{
    // An XDG_STATE_HOME that isn't an absolute path is passed over for HOME. With neither usable
    // the result is empty, and AudioCreate then runs without a log.
    std::string folder;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state != nullptr && state[0] == '/')
        folder = state;
    else if (home != nullptr && home[0] == '/')
        folder = std::string(home) + "/.local/state";
    else
        return "";
    std::string made;
    size_t at = 0;
    folder += "/cubbit";
    // Starting the search at index 1 skips the leading slash. For /home/u/.local/state/cubbit it
    // makes /home, /home/u, /home/u/.local and /home/u/.local/state in turn, and the call after
    // the loop makes the last folder. mkdir fails harmlessly on those already there, so its result
    // is ignored.
    while ((at = folder.find('/', at + 1)) != std::string::npos)
        mkdir(folder.substr(0, at).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    return folder + "/HEARLOOP.LOG";
}

// The callback given to OpenDefault. It never waits for the reader: new bytes overwrite the oldest
// ones, whether or not they were read.
void Captured(void*, const uint8_t* bytes, size_t count)
{
    Ring& ring = State().ring;
    std::lock_guard<std::mutex> lock(ring.mutex);
    // More than the ring holds: only its last second stays.
    if (count > static_cast<size_t>(cRingBytes)) {
        bytes += count - cRingBytes;
        count = cRingBytes;
    }
    while (count > 0) {
        // A piece ends at the ring's end at the latest, so a delivery that crosses it takes a
        // second pass from offset 0.
        const size_t room = static_cast<size_t>(cRingBytes - ring.writePosition);
        const size_t piece = count < room ? count : room;
        std::memcpy(ring.bytes + ring.writePosition, bytes, piece);
        ring.writePosition = static_cast<int>((ring.writePosition + piece) % cRingBytes);
        bytes += piece;
        count -= piece;
    }
}

int CaptureStart()
{
    Driver& d = State();
    if (d.device == nullptr)
        return -1;
    {
        // Discards whatever was captured before the start. The lock is released before Start,
        // because the callback takes the same mutex.
        std::lock_guard<std::mutex> lock(d.ring.mutex);
        d.readCursor = d.ring.writePosition;
    }
    return d.device->Start() ? 0 : -1;
}

void CaptureStop()
{
    if (State().device != nullptr)
        State().device->Stop();
}

// Copies the whole blocks waiting behind the cursor, at most `request`
// bytes, in one or two pieces; the bytes copied.
int CaptureCopy(int request, uint8_t* destination)
{
    Driver& d = State();
    if (d.device == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(d.ring.mutex);
    const int p = d.ring.writePosition;
    const int c = d.readCursor;
    // Equal positions mean an empty ring.
    if (p == c)
        return 0;
    // When the writer has wrapped, the waiting bytes lie in two parts: in a ring of 1000 bytes
    // with c at 900 and p at 200, 100 + 200 = 300 are waiting.
    const int available = p > c ? p - c : cRingBytes - c + p;
    if (available < cBlockBytes)
        return 0;
    // Rounded down to whole blocks: with two and a half blocks waiting and four requested, two are
    // copied and the half stays for a later call.
    const int n = (available < request ? available : request) / cBlockBytes * cBlockBytes;
    if (n == 0)
        return 0;
    // With the cursor one block before the ring's end and three blocks to copy, the first piece is
    // one block and the other two come from the ring's start.
    const int first = n < cRingBytes - c ? n : cRingBytes - c;
    std::memcpy(destination, d.ring.bytes + c, static_cast<size_t>(first));
    if (n > first)
        std::memcpy(destination + first, d.ring.bytes, static_cast<size_t>(n - first));
    d.readCursor = (c + n) % cRingBytes;
    return n;
}

// Low byte first, whatever the machine's byte order: 258 is 0x0102 and is stored as 2, 1. Only the
// low 16 bits of the value are kept.
void Put16(uint8_t* at, int value)
{
    const auto v = static_cast<uint16_t>(value);
    at[0] = static_cast<uint8_t>(v & 0xFF);
    at[1] = static_cast<uint8_t>(v >> 8);
}

// The loudest sample's size; the most negative sample, whose size no
// 16-bit field holds, counts as the largest value the field holds.
int Peak(const uint8_t* samples)
{
    int peak = 0;
    for (int i = 0; i < cBlockBytes; i += 2) {
        // The bytes 0x00 0x80 give 0x8000, which is -32768. Its size, 32768, is worked out as an
        // int and cut to 32767 on return.
        const auto s = static_cast<int16_t>(static_cast<uint16_t>(samples[i] | (samples[i + 1] << 8)));
        const int size = s < 0 ? -static_cast<int>(s) : s;
        if (size > peak)
            peak = size;
    }
    return peak > 32767 ? 32767 : peak;
}

void CloseDevice()
{
    Driver& d = State();
    if (d.device != nullptr) {
        d.device->Stop();
        d.device.reset();
    }
}

} // namespace

// Returns 0 when the device opened and also when there is none; in the latter case recording calls
// still succeed but deliver no records. Trouble with the library or its entry points gives -1, any
// other failure -2.
int AudioCreate(int, int, int logLevel)
{
    Driver& d = State();
    // A second creation starts afresh.
    CloseDevice();
    // The device came from this library, so it's closed before the library is unloaded.
    // AudioDestroy keeps the same order.
    if (d.library != nullptr) {
        d.library->Unload();
        d.library.reset();
    }
    if (d.log != nullptr)
        std::fclose(d.log);
    const std::string path = LogPath();
    d.log = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    d.logLevel = logLevel;
    {
        std::lock_guard<std::mutex> lock(d.ring.mutex);
        d.ring.writePosition = 0;
        d.readCursor = 0;
    }
    d.library = std::make_unique<plat::CaptureLibrary>();
    if (!d.library->HasEnumerate())
        Write("EnumDSCDevices: No DirectSoundCaptureEnumerate entry point");
    if (!d.library->HasCreate()) {
        Write("CreateCaptureDevice: No DirectSoundCaptureCreate entry point");
        return -1;
    }
    plat::CaptureLibrary::Open result = plat::CaptureLibrary::Open::Failed;
    d.device = d.library->OpenDefault(cRate, Captured, nullptr, result);
    switch (result) {
    case plat::CaptureLibrary::Open::Opened:
    case plat::CaptureLibrary::Open::NoDevice: return 0;
    case plat::CaptureLibrary::Open::NoLibrary:
    case plat::CaptureLibrary::Open::NoEnumerate:
    case plat::CaptureLibrary::Open::NoCreate: return -1;
    case plat::CaptureLibrary::Open::Failed: break;
    }
    return -2;
}

int AudioDestroy(void)
{
    Driver& d = State();
    CloseDevice();
    if (d.log != nullptr)
        std::fclose(d.log);
    d.log = nullptr;
    d.logLevel = 0;
    d.connection[0] = d.connection[1] = 0;
    d.handle = -1;
    int result = 0;
    if (d.library != nullptr) {
        result = d.library->Unload();
        d.library.reset();
    }
    return result;
}

// Each output pointer may be null and is then skipped. The tag is static, so the caller's pointer
// to it stays valid after the call.
int AudioConnect(const char*, int, int* handle, int value1, int value2, int* blockSize, int* two,
                 const char** formatTag, int)
{
    static const char tag[] = "WAV11   ";
    Driver& d = State();
    d.connection[0] = value1;
    d.connection[1] = value2;
    if (handle != nullptr)
        *handle = -1;
    if (blockSize != nullptr)
        *blockSize = cBlockBytes;
    if (two != nullptr)
        *two = 2;
    if (formatTag != nullptr)
        *formatTag = tag;
    return 0;
}

int AudioGetHandle(void)
{
    return State().handle;
}

int AudioDisconnect(void)
{
    // The handle is -1 from the start and after AudioDestroy, so this stops the recording.
    if (State().handle != 0)
        AudioStopRecording();
    return -1;
}

int AudioSetInput(int) { return Invoked("AudioSetInput: invoked"); }
int AudioSetInputGain(int) { return Invoked("AudioSetInputGain: invoked"); }
int AudioSetOutput(int) { return Invoked("AudioSetOutput: invoked"); }
int AudioSetOutputGain(int) { return Invoked("AudioSetOutputGain: invoked"); }
int AudioQueryDevices(int) { return Invoked("AudioQueryDevices: invoked"); }
int AudioSetDevice(int) { return Invoked("AudioSetDevices: invoked"); }
int AudioQueryConfig(int) { return Invoked("AudioQueryConfig: invoked"); }
int AudioStartPlayback(void) { return Invoked("AudioStartPlayback: invoked"); }
int AudioPutPCM(int, int) { return Invoked("AudioPutPCM: invoked"); }
int AudioStopPlayback(int) { return Invoked("AudioStopPlayback: invoked"); }

// Returns 0 even if the device could not start; the caller then simply gets no records.
int AudioStartRecording(int, int)
{
    State().stopped = 0;
    CaptureStart();
    return 0;
}

// Blocks still waiting after a stop can be fetched here, with the stopped flag set in their
// headers. A null buffer, or one too small for a record, yields no records, but the state is still
// reported.
int AudioGetPCM(void* buffer, int size, int* written, int* state)
{
    Driver& d = State();
    if (state != nullptr)
        *state = d.stopped;
    if (written != nullptr)
        *written = 0;
    if (buffer == nullptr || size < cRecordBytes)
        return 0;
    // At most the blocks the staging area holds, whatever the buffer's size.
    int request = size / cRecordBytes * cBlockBytes;
    if (request > cStagingBytes)
        request = cStagingBytes / cBlockBytes * cBlockBytes;
    uint8_t staging[cStagingBytes];
    const int copied = CaptureCopy(request, staging);
    const int records = copied / cBlockBytes;
    auto* out = static_cast<uint8_t*>(buffer);
    for (int k = 0; k < records; ++k) {
        uint8_t* record = out + k * cRecordBytes;
        const uint8_t* block = staging + k * cBlockBytes;
        // Clears the header fields that aren't written below.
        std::memset(record, 0, cHeaderBytes);
        Put16(record + 0, 258);
        Put16(record + 2, 2);
        Put16(record + 4, cBlockBytes / 2);
        Put16(record + 6, Peak(block));
        Put16(record + 8, 1);
        // The number runs on across calls and wraps in the header: 65535 is followed by 0.
        Put16(record + 10, d.recordCounter & 0xFFFF);
        ++d.recordCounter;
        Put16(record + 12, d.stopped);
        Put16(record + 22, cBlockBytes);
        Put16(record + 24, cBlockBytes);
        std::memcpy(record + cHeaderBytes, block, cBlockBytes);
    }
    if (written != nullptr)
        *written = records * cRecordBytes;
    return 0;
}

int AudioStopRecording(void)
{
    State().stopped = 1;
    CaptureStop();
    return 0;
}

int AudioSetSource(int, const char* source)
{
    Driver& d = State();
    if (source == nullptr)
        source = "";
    if (d.logLevel > 0 && d.log != nullptr) {
        std::fprintf(d.log, "AudioSetSource: source = '%.255s'\n", source);
        std::fflush(d.log);
    }
    // Cut to 255 characters and a terminator, so the length AudioQuerySource reports fits its
    // 16-bit field.
    std::snprintf(d.source, sizeof d.source, "%s", source);
    return 0;
}

// The text points into the driver's own buffer, so the next AudioSetSource changes what the caller
// sees there.
int AudioQuerySource(int16_t* length, const char** text)
{
    Driver& d = State();
    if (length != nullptr)
        *length = static_cast<int16_t>(std::strlen(d.source));
    if (text != nullptr)
        *text = d.source;
    return 0;
}

// Asks the device itself to pump the given number of bytes, and returns what it reports.
int hearloop::HearloopPumpForTesting(int bytes)
{
    Driver& d = State();
    if (d.device == nullptr || bytes <= 0)
        return 0;
    return static_cast<int>(d.device->Pump(static_cast<size_t>(bytes)));
}
