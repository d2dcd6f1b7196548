// The capture driver through its exports, fed by the stepped WAV device:
// records whole and numbered, small buffers and partial blocks, peaks,
// reading across the ring's end, state and handle, the failure answers and
// the log.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Hearloop.h"

namespace {

namespace fs = std::filesystem;
using namespace hearloop;

// A 16-bit mono PCM WAV file at the capture rate.
void WriteWav(const fs::path& path, const std::vector<int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary);
    // The integers are written in the host's byte order, so this gives a valid WAV file only on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto data = static_cast<uint32_t>(samples.size() * 2);
    out << "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's head and the samples, hence 36 + data.
    u32(36 + data);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(cRate);
    u32(cRate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
}

// Gives each test its own WAV file and state folder, named to the driver through environment
// variables that must be set before AudioCreate, whose answer depends on them. TearDown also runs
// after a failed ASSERT, so a test that ends early leaves no live capture, variable or file to the
// next one.
class HearloopTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at once apart. Tests in one process reuse
        // the name, which works because TearDown removes the folder.
        m_Folder = fs::temp_directory_path() / ("hearloop-" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        setenv("XDG_STATE_HOME", m_Folder.c_str(), 1);
        // Samples of a known pattern, with a loud sample in block 1 and the
        // most negative one in block 2.
        for (int i = 0; i < 3 * cRate; ++i)
            m_Samples.push_back(static_cast<int16_t>((i * 37) % 2000 - 1000));
        // The pattern starts at -1000 and repeats after 2000 samples, more than the 1515 of a
        // block, so a record filled from a neighbouring block fails the comparison. Block 1 covers
        // samples 1515 to 3029 and block 2 covers 3030 to 4544, which puts 1600 and 3100 inside
        // them.
        m_Samples[1600] = -20000;
        m_Samples[3100] = -32768;
        WriteWav(m_Folder / "voice.wav", m_Samples);
        UseDevice("wavstep:" + (m_Folder / "voice.wav").string());
    }
    void TearDown() override
    {
        AudioDestroy();
        unsetenv("CUBBIT_CAPTURE_DEVICE");
        unsetenv("CUBBIT_CAPTURE_LIBRARY");
        unsetenv("XDG_STATE_HOME");
        fs::remove_all(m_Folder);
    }
    static void UseDevice(const std::string& device) { setenv("CUBBIT_CAPTURE_DEVICE", device.c_str(), 1); }
    static int Get16(const std::vector<uint8_t>& bytes, size_t at)
    {
        // The low byte comes first, and the cast to int16_t brings back the sign: bytes 0x18 0xFC
        // give 0xFC18, which is -1000.
        return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
    }
    // Reads with a buffer of `size` bytes; the bytes written.
    int Read(std::vector<uint8_t>& buffer, int size, int* state = nullptr)
    {
        // The 64 spare bytes are a guard: a write beyond the size passed to AudioGetPCM changes an
        // 0xEE and fails the loop below.
        buffer.assign(static_cast<size_t>(size) + 64, 0xEE);
        // A call with nothing to give is still expected to answer 0, so only the byte count tells
        // whether records came. Starting at -1 exposes a call that never sets it.
        int written = -1;
        int stateOut = -1;
        EXPECT_EQ(AudioGetPCM(buffer.data(), size, &written, &stateOut), 0);
        // Nothing past the caller's size.
        for (size_t i = static_cast<size_t>(size); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xEE);
        if (state != nullptr)
            *state = stateOut;
        return written;
    }
    std::string LogText() const
    {
        // A log that does not exist reads as an empty string, so a search for a line in it finds
        // nothing.
        std::ifstream in(m_Folder / "cubbit" / "HEARLOOP.LOG");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_Folder;
    std::vector<int16_t> m_Samples;
};

// A record is 26 header bytes and 3030 sample bytes, 3056 in all, so three of them fill 9168 of
// the 10000 bytes offered.
TEST_F(HearloopTest, RecordsAreWholeNumberedAndAtMostThreeACall)
{
    ASSERT_EQ(AudioCreate(0, 0, 0), 0);
    AudioStartRecording(0, 0);
    ASSERT_EQ(HearloopPumpForTesting(9090), 9090);
    std::vector<uint8_t> buffer;
    ASSERT_EQ(Read(buffer, 10000), 9168);
    int first = 0;
    for (int k = 0; k < 3; ++k) {
        const size_t at = static_cast<size_t>(k) * cRecordBytes;
        const std::vector<int> header{258, 2, 1515, 0, 1, 0, 0, 0, 0, 0, 0, 3030, 3030};
        // Field 3 is the peak, which depends on the samples and has its own test. Field 5, at byte
        // 10, is the record number; it is compared only with the first record's, so no starting
        // number is assumed.
        for (size_t f = 0; f < header.size(); ++f) {
            if (f == 3 || f == 5)
                continue;
            EXPECT_EQ(Get16(buffer, at + 2 * f), header[f]) << k << " " << f;
        }
        if (k == 0)
            first = Get16(buffer, at + 10);
        EXPECT_EQ(Get16(buffer, at + 10), first + k);
        for (int s = 0; s < 1515; ++s)
            ASSERT_EQ(Get16(buffer, at + cHeaderBytes + 2 * s), m_Samples[static_cast<size_t>(k * 1515 + s)]);
    }
    // A buffer for five records still takes three a call.
    HearloopPumpForTesting(4 * cBlockBytes);
    EXPECT_EQ(Read(buffer, 5 * cRecordBytes), 3 * cRecordBytes);
    EXPECT_EQ(Read(buffer, 5 * cRecordBytes), cRecordBytes);
    // The first read took numbers first to first + 2 and the second first + 3 to first + 5, so
    // numbering has to go on across calls.
    EXPECT_EQ(Get16(buffer, 10), first + 6);
}

// Stops just short of both limits: 3028 captured bytes are two less than a block, and a 3055-byte
// buffer is one less than a record. The three reads refused after the block is complete must not
// use it up, since the last read still expects it.
TEST_F(HearloopTest, NothingIsWrittenUntilAWholeBlockAndAWholeRecordFit)
{
    ASSERT_EQ(AudioCreate(0, 0, 0), 0);
    AudioStartRecording(0, 0);
    std::vector<uint8_t> buffer;
    EXPECT_EQ(Read(buffer, 10000), 0); // the ring empty
    HearloopPumpForTesting(3028);
    EXPECT_EQ(Read(buffer, 10000), 0);
    HearloopPumpForTesting(2);
    EXPECT_EQ(Read(buffer, 3055), 0); // no record fits
    EXPECT_EQ(Read(buffer, 0), 0);
    int written = -1;
    EXPECT_EQ(AudioGetPCM(nullptr, 10000, &written, nullptr), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(Read(buffer, 3056), cRecordBytes);
}

TEST_F(HearloopTest, APeakIsTheLoudestSampleAndTheMostNegativeOneFitsItsField)
{
    ASSERT_EQ(AudioCreate(0, 0, 0), 0);
    AudioStartRecording(0, 0);
    HearloopPumpForTesting(3 * cBlockBytes);
    std::vector<uint8_t> buffer;
    ASSERT_EQ(Read(buffer, 3 * cRecordBytes), 3 * cRecordBytes);
    // Block 0 opens with -1000, so its peak is 1000: the sign is dropped. In block 2 the size
    // would be 32768, one more than a signed 16-bit field holds, and 32767 is expected instead.
    EXPECT_EQ(Get16(buffer, 6), 1000);
    EXPECT_EQ(Get16(buffer, cRecordBytes + 6), 20000);
    EXPECT_EQ(Get16(buffer, 2 * cRecordBytes + 6), 32767);
}

// The numbers rest on a ring of 22050 bytes. Seven blocks end at 21210, so the next block is 840
// bytes from the end plus 2190 from the start, and the one after it runs from 2190 to 5220. A
// change of ring or block size means working them all out again.
TEST_F(HearloopTest, ReadingAcrossTheRingsEndTakesTwoPieces)
{
    ASSERT_EQ(AudioCreate(0, 0, 0), 0);
    AudioStartRecording(0, 0);
    std::vector<uint8_t> buffer;
    // Seven blocks read: the cursor at 21210.
    HearloopPumpForTesting(7 * cBlockBytes);
    // Draining takes four calls, as one gives at most three records: three, three, one, then none.
    while (Read(buffer, 3 * cRecordBytes) > 0) {
    }
    // 840 bytes to the ring's end, then 6060 from its start.
    HearloopPumpForTesting(840 + 6060);
    ASSERT_EQ(Read(buffer, 2 * cRecordBytes), 2 * cRecordBytes);
    for (int s = 0; s < 1515; ++s) {
        EXPECT_EQ(Get16(buffer, cHeaderBytes + 2 * s), m_Samples[static_cast<size_t>(7 * 1515 + s)]);
        EXPECT_EQ(Get16(buffer, cRecordBytes + cHeaderBytes + 2 * s), m_Samples[static_cast<size_t>(8 * 1515 + s)]);
    }
    // The cursor at 5220: 840 bytes left to read, less than a block.
    EXPECT_EQ(Read(buffer, 2 * cRecordBytes), 0);
    // The 840 bytes left over and these 2190 make one block, so a partial block has to be kept for
    // later, not dropped.
    HearloopPumpForTesting(cBlockBytes - 840);
    EXPECT_EQ(Read(buffer, 2 * cRecordBytes), cRecordBytes);
}

// A block captured before the stop is still handed out after it, with state 1 both in the out
// parameter and in header field 6, at byte 12, where a record read while recording has 0.
TEST_F(HearloopTest, StoppedRecordsCarryStateOneAndTheHandleIsAlwaysMinusOne)
{
    EXPECT_EQ(AudioGetHandle(), -1);
    std::vector<uint8_t> buffer;
    EXPECT_EQ(Read(buffer, 10000), 0); // before creation
    ASSERT_EQ(AudioCreate(0, 0, 0), 0);
    // These starting values differ from the expected ones, so the checks show that AudioConnect
    // wrote to each variable.
    int handle = 5, block = 0, two = 0;
    const char* tag = nullptr;
    EXPECT_EQ(AudioConnect("init", 0, &handle, 7, 8, &block, &two, &tag, 0), 0);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(block, 3030);
    EXPECT_EQ(two, 2);
    EXPECT_STREQ(tag, "WAV11   ");
    EXPECT_EQ(AudioGetHandle(), -1);
    AudioStartRecording(0, 0);
    HearloopPumpForTesting(cBlockBytes);
    EXPECT_EQ(AudioStopRecording(), 0);
    int state = -1;
    ASSERT_EQ(Read(buffer, 10000, &state), cRecordBytes);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(Get16(buffer, 12), 1);
    EXPECT_EQ(AudioDisconnect(), -1);
    EXPECT_EQ(AudioGetHandle(), -1);
    EXPECT_EQ(AudioDestroy(), 0);
    EXPECT_EQ(AudioGetHandle(), -1);
    EXPECT_EQ(Read(buffer, 10000), 0); // after destruction
}

TEST_F(HearloopTest, MissingLibraryFunctionsOrDeviceGiveTheFailureAnswers)
{
    struct Case {
        const char* device;
        const char* library;
        int answer;
        bool logsMissing;
    };
    // The first library cannot be loaded, and the second is the maths library, without the capture
    // functions; both give -1 and log both lines even at level 0. A missing WAV file gives -2
    // without them. With "none" creation succeeds, yet there is nothing to capture.
    for (const Case& c : {Case{"", "/no/such/libcapture.so", -1, true}, Case{"", "libm.so.6", -1, true},
                          Case{"wavstep:/no/such/voice.wav", nullptr, -2, false}, Case{"none", nullptr, 0, false}}) {
        UseDevice(c.device);
        // A null library has to clear the variable, or the value of the round before would stay in
        // force.
        if (c.library != nullptr)
            setenv("CUBBIT_CAPTURE_LIBRARY", c.library, 1);
        else
            unsetenv("CUBBIT_CAPTURE_LIBRARY");
        EXPECT_EQ(AudioCreate(0, 0, 0), c.answer) << c.device << c.library;
        // The third case must not find the lines logged by the first two, so the check relies on a
        // fresh log for each creation.
        const std::string log = LogText();
        EXPECT_EQ(log.find("EnumDSCDevices: No DirectSoundCaptureEnumerate entry point\n") != std::string::npos,
                  c.logsMissing);
        EXPECT_EQ(log.find("CreateCaptureDevice: No DirectSoundCaptureCreate entry point\n") != std::string::npos,
                  c.logsMissing);
        // Without a device nothing starts and nothing is read.
        EXPECT_EQ(AudioStartRecording(0, 0), 0);
        EXPECT_EQ(HearloopPumpForTesting(cBlockBytes), 0);
        std::vector<uint8_t> buffer;
        EXPECT_EQ(Read(buffer, 10000), 0);
        AudioDestroy();
    }
}

TEST_F(HearloopTest, TheLogTakesTheCallsOnlyAboveLevelZeroAndTheSourceIsKept)
{
    struct Case {
        int (*call)(int);
        const char* line;
    };
    // The text is listed apart from the function because the two can differ: AudioSetDevice is
    // expected to log "AudioSetDevices".
    const Case cases[] = {{AudioSetInput, "AudioSetInput: invoked"},
                          {AudioSetInputGain, "AudioSetInputGain: invoked"},
                          {AudioSetOutput, "AudioSetOutput: invoked"},
                          {AudioSetOutputGain, "AudioSetOutputGain: invoked"},
                          {AudioQueryDevices, "AudioQueryDevices: invoked"},
                          {AudioSetDevice, "AudioSetDevices: invoked"},
                          {AudioQueryConfig, "AudioQueryConfig: invoked"},
                          {AudioStopPlayback, "AudioStopPlayback: invoked"}};
    for (const int level : {0, 1}) {
        ASSERT_EQ(AudioCreate(0, 0, level), 0);
        for (const Case& c : cases)
            EXPECT_EQ(c.call(3), -1) << c.line;
        EXPECT_EQ(AudioStartPlayback(), -1);
        EXPECT_EQ(AudioPutPCM(1, 2), -1);
        // The temporary string is gone when this statement ends, so the text queried below has to
        // come from a copy the driver holds. That copy keeps 255 of the 400 characters.
        EXPECT_EQ(AudioSetSource(0, std::string(400, 'm').c_str()), 0);
        const std::string log = LogText();
        for (const Case& c : cases)
            EXPECT_EQ(log.find(std::string(c.line) + "\n") != std::string::npos, level > 0) << c.line;
        EXPECT_EQ(log.find("AudioPutPCM: invoked") != std::string::npos, level > 0);
        EXPECT_EQ(log.find("AudioSetSource: source = 'mmm") != std::string::npos, level > 0);
        int16_t length = 0;
        const char* text = nullptr;
        EXPECT_EQ(AudioQuerySource(&length, &text), 0);
        EXPECT_EQ(length, 255);
        EXPECT_EQ(std::string(text), std::string(255, 'm'));
        AudioDestroy();
    }
}

} // namespace

namespace {

// The demo loads the driver by name, records from a WAV-fed device and
// writes what it heard.
TEST(CaptureDemoTest, RecordsFromTheFedDeviceAndWritesAWav)
{
    const fs::path folder = fs::temp_directory_path() / ("capture-demo-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // With one constant value as input, the first output sample must be 3000 wherever in the input
    // the demo begins.
    WriteWav(folder / "in.wav", std::vector<int16_t>(2 * cRate, 3000));
    // The variables are set for the demo's process alone. The single quotes carry paths with
    // spaces through the shell, but not a path that itself contains a single quote.
    const std::string command = "XDG_STATE_HOME='" + folder.string() + "' CUBBIT_CAPTURE_DEVICE='wav:" +
                                (folder / "in.wav").string() + "' '" + std::string(CUBBIT_BIN_DIR) + "/CaptureDemo' 1 '" +
                                (folder / "out.wav").string() + "' > '" + (folder / "log.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder / "out.wav", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // This has to stop the test for a shorter file, since size() - 44 would wrap round and
    // bytes[44] would lie outside the data.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // About a second of whole records, every sample as fed.
    const size_t samples = (bytes.size() - 44) / 2;
    // Record headers must not reach the WAV file: each would add 13 samples and break the multiple
    // of 1515.
    EXPECT_EQ(samples % 1515, 0u);
    EXPECT_GE(samples, 1515u * 5);
    EXPECT_EQ(static_cast<uint8_t>(bytes[44]) | (static_cast<uint8_t>(bytes[45]) << 8), 3000);
    std::ifstream log(folder / "log.txt");
    const std::string text(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(text.find("peak  3000"), std::string::npos) << text;
    fs::remove_all(folder);
}

} // namespace
