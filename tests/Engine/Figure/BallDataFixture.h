#pragma once
// Ball animation files built in code for the figure tests, independently of
// the project's writer tool: a header and group files from a list of
// frames, and byte patches to spoil them.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Figure/BallDataFormat.h"
#include "Figure/BallFrame.h"
#include "Figure/Linez.h"
#include "Figure/XOrbelData.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XTSmartPtr.h"
#include "Platform/System/Random.h"
#include "support/TestSandbox.h"

namespace fixture {

struct Frame {
    uint16_t flags = 0;
    std::vector<XPointRot3_16> balls;
    std::vector<std::pair<int, int>> sizeChanges;
};

struct Data {
    int balls = 3;
    int32_t first = 0;
    int32_t stand = -1;
    std::vector<int16_t> sizes; // one per ball (missing ones 0)
    std::vector<std::vector<Frame>> groups;
};

// Frame f of a figure whose ball b sits at (100 f + b, 10 b, -b).
inline Frame NumberedFrame(int balls, int f)
{
    Frame frame;
    frame.flags = static_cast<uint16_t>(f);
    for (int b = 0; b < balls; ++b) {
        XPointRot3_16 ball;
        ball.x = static_cast<int16_t>(100 * f + b);
        ball.y = static_cast<int16_t>(10 * b);
        ball.z = static_cast<int16_t>(-b);
        frame.balls.push_back(ball);
    }
    return frame;
}

// Groups of the given sizes filled with numbered frames.
inline Data NumberedData(int balls, const std::vector<int>& groupSizes)
{
    Data data;
    data.balls = balls;
    for (int b = 0; b < balls; ++b)
        data.sizes.push_back(static_cast<int16_t>(10 + b));
    int f = 0;
    for (int size : groupSizes) {
        data.groups.emplace_back();
        for (int i = 0; i < size; ++i)
            data.groups.back().push_back(NumberedFrame(balls, f++));
    }
    return data;
}

inline void Put16(std::string& bytes, size_t at, int value)
{
    BallDataFile::WriteI16(reinterpret_cast<unsigned char*>(bytes.data()) + at, static_cast<int16_t>(value));
}

inline void Put32(std::string& bytes, size_t at, int64_t value)
{
    BallDataFile::WriteU32(reinterpret_cast<unsigned char*>(bytes.data()) + at, static_cast<uint32_t>(value));
}

inline std::string Header(const Data& data)
{
    using namespace BallDataFile;
    int32_t frames = 0;
    for (const auto& group : data.groups)
        frames += static_cast<int32_t>(group.size());
    std::string bytes(static_cast<size_t>(cHeaderSize + 4 * frames), '\0');
    Put16(bytes, cOffHeaderSize, cHeaderSize);
    Put16(bytes, cOffFrameHeaderSize, cFrameHeaderSize);
    Put16(bytes, cOffVersion, cVersion);
    Put16(bytes, cOffBallCount, data.balls);
    Put32(bytes, cOffFirstFrame, data.first);
    Put32(bytes, cOffFrameCount, frames);
    Put32(bytes, cOffStandFrame, data.stand);
    for (size_t b = 0; b < data.sizes.size() && b < static_cast<size_t>(cMaxBalls); ++b)
        Put16(bytes, cOffBallSizes + 2 * b, data.sizes[b]);
    Put16(bytes, cOffGroupCount, static_cast<int>(data.groups.size()));
    int end = 0;
    int f = 0;
    for (size_t g = 0; g < data.groups.size(); ++g) {
        int64_t offset = cGroupHeaderSize;
        for (const Frame& frame : data.groups[g]) {
            Put32(bytes, cOffFrameOffsets + 4 * static_cast<size_t>(f++), offset);
            offset += FrameRecordSize(data.balls, static_cast<int64_t>(frame.sizeChanges.size()));
        }
        end += static_cast<int>(data.groups[g].size());
        Put16(bytes, cOffGroupEnds + 2 * g, end);
    }
    return bytes;
}

inline std::string Group(const Data& data, size_t g)
{
    using namespace BallDataFile;
    std::string bytes(static_cast<size_t>(cGroupHeaderSize), '\0');
    for (const Frame& frame : data.groups[g]) {
        std::string record(static_cast<size_t>(FrameRecordSize(data.balls,
                               static_cast<int64_t>(frame.sizeChanges.size()))),
            '\0');
        BallFrame* raw = BallFrame::At(reinterpret_cast<unsigned char*>(record.data()));
        raw->SetFlags(frame.flags);
        for (int b = 0; b < data.balls && b < static_cast<int>(frame.balls.size()); ++b)
            raw->SetBall(b, frame.balls[static_cast<size_t>(b)]);
        raw->SetSizeChangeCount(data.balls, static_cast<int>(frame.sizeChanges.size()));
        for (size_t c = 0; c < frame.sizeChanges.size(); ++c)
            raw->SetSizeChange(data.balls, static_cast<int>(c), frame.sizeChanges[c].first,
                frame.sizeChanges[c].second);
        bytes += record;
    }
    Put32(bytes, cOffFileSize, static_cast<int64_t>(bytes.size()));
    Put16(bytes, cOffGroupVersion, cVersion);
    bytes.replace(cOffSignature, cSignatureSize, cSignature, cSignatureSize);
    return bytes;
}

// The folder the fixtures live in: "Fig" under the program folder, named in
// the game's form.
inline const char* cFolder = "\\Fig\\";

inline void WriteFile(const TestSandbox& sandbox, const std::string& name, const std::string& bytes)
{
    sandbox.Write("Fig/" + name, bytes);
}

inline void WriteAll(const TestSandbox& sandbox, const std::string& tag, const Data& data)
{
    WriteFile(sandbox, tag + ".bhd", Header(data));
    for (size_t g = 0; g < data.groups.size(); ++g)
        WriteFile(sandbox, tag + std::to_string(g) + ".bdt", Group(data, g));
}

// A description whose species and tables the tests set directly.
class TestLinez : public Linez {
public:
    TestLinez() : Linez(nullptr) { SetDefaults(); }
    void SetSpecies(ESpecies species)
    {
        m_Species = species;
        InitBodyAreaDefaults();
    }
    void SetKeyBall(EKeyBall slot, int ball) { m_KeyBalls[slot] = ball; }
    void AddMove(int target, int x, int y, int z, int reference)
    {
        m_Moves[m_NumMoves++] = BallMove{target, {x, y, z}, reference};
    }
    void AddProjection(int from, int to, int percent)
    {
        m_Projections[m_NumProjections++] = BallProject{from, to, percent};
    }
};

// A data base of the fixture folder, its header not yet read. The pointer
// holds one reference; a description bound to it holds another.
inline XTRefCountSmartPtr<XOrbelDataBase*> MakeBase(const char* tag, Linez* linez = nullptr)
{
    XTRefCountSmartPtr<XOrbelDataBase*> base(new XOrbelDataBase(nullptr, nullptr));
    base->InitOrbelData(cFolder, tag, linez);
    return base;
}

// The error a call raises, or eErrNone.
template <class F>
ErrorType ErrorOf(F call)
{
    try {
        call();
    } catch (ErrorType code) {
        return code;
    }
    return eErrNone;
}

// Fills the trigonometry tables without disturbing the seeded generator.
inline void FillTrigTables()
{
    const uint32_t state = plat::RandomState();
    InitMath();
    plat::SeedRandom(state);
}

} // namespace fixture
