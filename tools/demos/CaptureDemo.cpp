// CaptureDemo: loads the Hearloop capture driver as an outside speech engine
// would (dlopen beside this program, the exports looked up by name), records
// a few seconds from the default microphone, shows the level of each record
// and writes what it heard as a WAV file.
//
//   CaptureDemo [seconds] [out.wav]      (3 s, "capture-demo.wav")
//
// Headless: CUBBIT_CAPTURE_DEVICE=wav:<file> feeds the driver from a file.

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Samples a second. The WAV header and the length printed at the end both rest on it.
constexpr int cRate = 11025;
constexpr int cRecordBytes = 3056;
constexpr int cHeaderBytes = 26;

std::string ProgramFolder()
{
    char path[4096];
    // One byte is kept free, though readlink writes no closing zero: the string is built from the
    // returned length instead. On failure the current folder is used.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string whole(path, static_cast<size_t>(length));
    return whole.substr(0, whole.find_last_of('/'));
}

// Writes a 44 byte header and then the samples as they are, so they must already be 16 bit mono,
// low byte first.
bool WriteWav(const std::string& path, const std::vector<uint8_t>& samples)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    // Splits numbers by shifting, so the file has the low byte first whatever the machine's own
    // order.
    auto u32 = [&](uint32_t v) {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, out);
    };
    auto u16 = [&](uint16_t v) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, out);
    };
    const auto data = static_cast<uint32_t>(samples.size());
    std::fputs("RIFF", out);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 gives 36, plus the
    // sound.
    u32(36 + data);
    std::fputs("WAVEfmt ", out);
    u32(16);
    u16(1);
    u16(1);
    u32(cRate);
    // Bytes a second: 11025 samples of 2 bytes make 22050.
    u32(cRate * 2);
    u16(2);
    u16(16);
    std::fputs("data", out);
    u32(data);
    std::fwrite(samples.data(), 1, samples.size(), out);
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is no number gives 0. The timed loop is then skipped and only the last draining is
    // left.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const std::string outPath = argc > 2 ? argv[2] : "capture-demo.wav";
    const std::string library = ProgramFolder() + "/libHearloop.so";
    // A path with a slash is opened directly, without a search of the library folders. RTLD_NOW
    // resolves the driver's symbols here, so a missing one shows up as a load error and not in a
    // later call.
    void* driver = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (driver == nullptr) {
        std::fprintf(stderr, "CaptureDemo: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    // Reports a missing name but goes on, so all missing exports are listed before the common test
    // below ends the program.
    auto find = [&](const char* name) {
        void* function = dlsym(driver, name);
        if (function == nullptr)
            std::fprintf(stderr, "CaptureDemo: the driver has no %s\n", name);
        return function;
    };
    // dlsym gives an untyped address. The compiler cannot check these signatures, so they have to
    // match the driver's exports exactly.
    auto create = reinterpret_cast<int (*)(int, int, int)>(find("AudioCreate"));
    auto connect = reinterpret_cast<int (*)(const char*, int, int*, int, int, int*, int*, const char**, int)>(
        find("AudioConnect"));
    auto start = reinterpret_cast<int (*)(int, int)>(find("AudioStartRecording"));
    auto getPcm = reinterpret_cast<int (*)(void*, int, int*, int*)>(find("AudioGetPCM"));
    auto stop = reinterpret_cast<int (*)()>(find("AudioStopRecording"));
    auto destroy = reinterpret_cast<int (*)()>(find("AudioDestroy"));
    if (!create || !connect || !start || !getPcm || !stop || !destroy)
        return 1;

    const int created = create(0, 0, 1);
    if (created != 0) {
        std::fprintf(stderr, "CaptureDemo: AudioCreate answered %d (no capture library or device)\n", created);
        // The driver is told to clean up even when its creation failed.
        destroy();
        return 1;
    }
    int handle = 0, block = 0, two = 0;
    const char* tag = nullptr;
    connect("CaptureDemo", 0, &handle, 0, 0, &block, &two, &tag, 0);
    std::printf("Hearloop: block %d bytes, format \"%s\"; recording %.1f s\n", block, tag, seconds);
    start(0, 0);
    std::vector<uint8_t> heard;
    std::vector<uint8_t> buffer(3 * cRecordBytes);
    const auto begin = std::chrono::steady_clock::now();
    // Fetches what the driver has ready, at most three records a call, and returns the number of
    // bytes so that the caller can tell when nothing is left.
    auto drain = [&] {
        int written = 0, state = 0;
        getPcm(buffer.data(), static_cast<int>(buffer.size()), &written, &state);
        // Steps through whole records only.
        for (int at = 0; at + cRecordBytes <= written; at += cRecordBytes) {
            const uint8_t* record = buffer.data() + at;
            // Peak and sequence number are put together from two bytes each, low byte first, at
            // fixed places in the record's header.
            const int peak = static_cast<int16_t>(record[6] | (record[7] << 8));
            const int sequence = static_cast<uint16_t>(record[10] | (record[11] << 8));
            // Scales the peak to 50 columns: 16384 gives 25 bars, 32767 gives 49.
            const int bars = peak * 50 / 32768;
            std::printf("record %4d  peak %5d  |%s%s|\n", sequence, peak, std::string(bars, '#').c_str(),
                        std::string(50 - bars, ' ').c_str());
            // Keeps the sound and drops the header, so the records join without a gap.
            heard.insert(heard.end(), record + cHeaderBytes, record + cRecordBytes);
        }
        return written;
    };
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() < seconds) {
        // Shorter than one record lasts (about 137 ms), so a buffer of three records leaves room
        // for a late wake-up.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        drain();
    }
    stop();
    // Records still waiting after the stop are fetched until a call delivers nothing; without this
    // the end of the recording would be lost.
    while (drain() > 0) {
    }
    destroy();
    // The function pointers lead into the library and must not be called from here on.
    dlclose(driver);
    if (!WriteWav(outPath, heard)) {
        std::fprintf(stderr, "CaptureDemo: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("wrote %s: %zu samples (%.2f s)\n", outPath.c_str(), heard.size() / 2,
                static_cast<double>(heard.size()) / 2 / cRate);
    return 0;
}
