// The ball rasteriser's hot path: balls of a figure's sizes, flat and
// textured, drawn into an 8-bit port. Throughput is counted in pixels
// written per second. Beside the flat balls runs their limit: the C
// library's memset of the same row spans, timed in turns with the balls, so
// the ratio of the two rates comes from one run under one load.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Graphics/RenderBlock.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XTexture.h"
#include "PeerTiming.h"

namespace {

constexpr int cPortWidth = 800;
constexpr int cPortHeight = 600;
constexpr int cTextureSide = 256;

// A 256 x 256 ball texture held in memory, in ramp 0's shades. Its shared
// copy is never loaded, so it counts as holding the transparent index: the
// per-texel test of the colour rule runs on every pixel (the slower of the
// textured paths).
class BallBenchTexture : public XTexture {
public:
    explicit BallBenchTexture(int complexIndex)
        : XTexture(nullptr, complexIndex < 0 ? "ball bench texture" : "ball bench complex", cTextureSide,
              cTextureSide, true, complexIndex)
    {
        m_Pixels.resize(size_t(GetRowBytes()) * cTextureSide);
        for (size_t i = 0; i < m_Pixels.size(); ++i) {
            const unsigned char shade = static_cast<unsigned char>((i * 7 + i / 256) % 10);
            m_Pixels[i] = complexIndex < 0 ? static_cast<unsigned char>(10 + shade) : shade;
        }
    }
    unsigned char* GetBits() override { return m_Pixels.data(); }
    void CloseBits() override {}

private:
    std::vector<unsigned char> m_Pixels;
};

std::unique_ptr<XDrawPort> MakeBallPort()
{
    auto port = std::make_unique<XDrawPort>();
    const XRect r(0, 0, cPortWidth, cPortHeight);
    port->XInitPort(&r, 8, true, true, false);
    std::memset(port->GetBits(), 0, size_t(port->GetByteSize()));
    return port;
}

// Balls of one diameter spread over the port, as a figure's balls are.
std::vector<CircleRenderBlock> Balls(int d, XTexture* texture, int offset, bool complex)
{
    std::vector<CircleRenderBlock> balls;
    for (int i = 0; i < 16; ++i) {
        CircleRenderBlock b;
        const int x = 20 + (i * 97) % (cPortWidth - d - 40);
        const int y = 20 + (i * 61) % (cPortHeight - d - 40);
        b.itsBounds = XRect(x, y, x + d + 1, y + d + 1);
        b.itsColor = 57;
        b.itsTexture = texture;
        b.itsTextureOffset = offset;
        b.itsComplexRemap = complex;
        balls.push_back(b);
    }
    return balls;
}

// Pixels one pass paints: the row widths of the diameter actually drawn
// (a ball of 128 is drawn at 127).
int64_t PaintedPixels(const std::vector<CircleRenderBlock>& balls)
{
    int64_t total = 0;
    for (const CircleRenderBlock& b : balls) {
        const int d = b.itsBounds.right - b.itsBounds.left - 1;
        const unsigned char* widths = XDrawPort::sGetWidthTable(d);
        for (int j = 0; j < d; ++j)
            total += widths[j];
    }
    return total;
}

void RunBalls(benchmark::State& state, XTexture* texture, int offset, bool complex)
{
    auto port = MakeBallPort();
    std::vector<CircleRenderBlock> balls = Balls(int(state.range(0)), texture, offset, complex);
    for (CircleRenderBlock& b : balls)
        port->XFillCircleEx(&b);
    const int64_t perPass = PaintedPixels(balls);
    for (auto _ : state) {
        for (CircleRenderBlock& b : balls)
            port->XFillCircleEx(&b);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * perPass);
}

// A row span of the port, for the memset limit.
struct BallRowSpan {
    unsigned char* p;
    size_t n;
};

// The rows the rasteriser fills for these balls, as addresses and lengths.
// The balls must have been drawn once: the rasteriser brings an oversized
// ball to the largest diameter it paints (128 to 127) in its block, so the
// spans are those of the rows it really fills.
std::vector<BallRowSpan> BallRowSpans(XDrawPort& port, const std::vector<CircleRenderBlock>& balls)
{
    std::vector<BallRowSpan> spans;
    unsigned char* const bits = port.GetBits();
    const int rowBytes = port.GetRowBytes();
    for (const CircleRenderBlock& b : balls) {
        const int d = b.itsBounds.right - b.itsBounds.left - 1;
        const unsigned char* widths = XDrawPort::sGetWidthTable(d);
        const signed char* insets = XDrawPort::sGetDeltaOffsetTable(0, d);
        for (int j = 0; j < d; ++j) {
            const int bufferRow = cPortHeight - (b.itsBounds.top + d) + j;
            spans.push_back({bits + bufferRow * rowBytes + b.itsBounds.left + insets[j], widths[j]});
        }
    }
    port.CloseBits();
    return spans;
}

void FillBallRowSpans(const std::vector<BallRowSpan>& spans)
{
    for (const BallRowSpan& s : spans)
        std::memset(s.p, 57, s.n);
    benchmark::ClobberMemory();
}

// Flat balls. After the loop the balls and the memset of their very rows
// are timed in turns over the same spans (us_ours, us_memset and the rate
// ratio x_memset = memset's time / ours), so the ratio holds under the
// shared load.
void BM_BallFlat(benchmark::State& state)
{
    auto port = MakeBallPort();
    std::vector<CircleRenderBlock> balls = Balls(int(state.range(0)), nullptr, 0, false);
    for (CircleRenderBlock& b : balls)
        port->XFillCircleEx(&b);
    const int64_t perPass = PaintedPixels(balls);
    const auto drawBalls = [&] {
        for (CircleRenderBlock& b : balls)
            port->XFillCircleEx(&b);
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        drawBalls();
    state.SetItemsProcessed(state.iterations() * perPass);
    const std::vector<BallRowSpan> spans = BallRowSpans(*port, balls);
    const std::vector<double> micros =
        benchpeers::BestRoundMicros({drawBalls, [&spans] { FillBallRowSpans(spans); }}, 15, 50);
    state.counters["us_ours"] = micros[0];
    state.counters["us_memset"] = micros[1];
    state.counters["x_memset"] = micros[1] / micros[0];
}
BENCHMARK(BM_BallFlat)->Arg(8)->Arg(32)->Arg(128);

// The same rows as BM_BallFlat, each filled by the C library's memset with
// the span addresses and lengths worked out beforehand: what the rows cost
// with no geometry, clipping or per-ball set-up at all.
void BM_BallFlatSpansMemset(benchmark::State& state)
{
    auto port = MakeBallPort();
    std::vector<CircleRenderBlock> balls = Balls(int(state.range(0)), nullptr, 0, false);
    for (CircleRenderBlock& b : balls)
        port->XFillCircleEx(&b);
    const std::vector<BallRowSpan> spans = BallRowSpans(*port, balls);
    int64_t perPass = 0;
    for (const BallRowSpan& s : spans)
        perPass += int64_t(s.n);
    for (auto _ : state)
        FillBallRowSpans(spans);
    state.SetItemsProcessed(state.iterations() * perPass);
}
BENCHMARK(BM_BallFlatSpansMemset)->Arg(8)->Arg(32)->Arg(128);

// A simple texture moved into a ramp: every texel takes the offset.
void BM_BallTextured(benchmark::State& state)
{
    BallBenchTexture texture(-1);
    RunBalls(state, &texture, 40, false);
}
BENCHMARK(BM_BallTextured)->Arg(8)->Arg(32)->Arg(128);

// A complex texture: only shades below 10 take the offset.
void BM_BallTexturedComplex(benchmark::State& state)
{
    BallBenchTexture texture(2);
    RunBalls(state, &texture, 50, true);
}
BENCHMARK(BM_BallTexturedComplex)->Arg(32)->Arg(128);

} // namespace
