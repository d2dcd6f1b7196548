// The line rasteriser's hot path: thick lines of a figure's limb size,
// flat and textured, drawn into an 8-bit port. Throughput is counted in
// pixels written per second. Beside the flat lines runs their limit: the C
// library's memset of the same row spans, so the ratio of the two rates
// comes from one run on one machine.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Graphics/RenderBlock.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XTexture.h"
#include "PeerTiming.h"

namespace {

constexpr int cLineWidth = 800;
constexpr int cLineHeight = 600;
constexpr int cTextureSize = 256;

// A 256 x 256 texture held in memory. Its shared copy is never loaded, so
// it counts as having the transparent index: the per-texel test of the
// colour rule runs on every pixel (the slower of the textured paths).
class MemoryTexture : public XTexture {
public:
    MemoryTexture() : XTexture(nullptr, "bench texture", cTextureSize, cTextureSize, true, -1)
    {
        m_Pixels.resize(size_t(GetRowBytes()) * cTextureSize);
        for (size_t i = 0; i < m_Pixels.size(); ++i)
            m_Pixels[i] = static_cast<unsigned char>(10 + (i * 7 + i / 256) % 10);
    }
    unsigned char* GetBits() override { return m_Pixels.data(); }
    void CloseBits() override {}

private:
    std::vector<unsigned char> m_Pixels;
};

std::unique_ptr<XDrawPort> MakeBenchPort()
{
    auto port = std::make_unique<XDrawPort>();
    const XRect r(0, 0, cLineWidth, cLineHeight);
    port->XInitPort(&r, 8, false, true, false);
    std::memset(port->GetBits(), 0, size_t(port->GetByteSize()));
    return port;
}

// A fan of limb-sized lines (thickness 24 to 40, about 180 pixels long) at
// angles all round, as a large figure's arms and legs are drawn.
std::vector<LineRenderBlock> LimbLines(XTexture* texture, int offset)
{
    std::vector<LineRenderBlock> lines;
    for (int i = 0; i < 16; ++i) {
        const double angle = i * 0.3927;
        LineRenderBlock b;
        b.itsStart = XPoint(400, 300);
        b.itsEnd = XPoint(400 + int(std::lround(180 * std::cos(angle))), 300 + int(std::lround(180 * std::sin(angle))));
        b.itsStartWidth = 40;
        b.itsEndWidth = 24;
        b.itsColor = 50;
        b.itsOutlineMode = -1;
        b.itsTexture = texture;
        b.itsTextureOffset = offset;
        lines.push_back(b);
    }
    return lines;
}

// Pixels the lines cover: each drawn alone in a flat colour on a clear port.
int64_t CoveredPixels(std::vector<LineRenderBlock> lines)
{
    int64_t total = 0;
    for (LineRenderBlock& b : lines) {
        auto port = MakeBenchPort();
        b.itsTexture = nullptr;
        port->XDrawLine(&b);
        const unsigned char* bits = port->GetBits();
        for (int32_t i = 0; i < port->GetByteSize(); ++i)
            total += bits[i] != 0;
    }
    return total;
}

// Colours are drawn as their own indices.
void IdentityColours()
{
    for (int i = 0; i < 256; ++i)
        XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
}

void RunLines(benchmark::State& state, XTexture* texture, int offset, int fuzz = 0)
{
    IdentityColours();
    auto port = MakeBenchPort();
    std::vector<LineRenderBlock> lines = LimbLines(texture, offset);
    for (LineRenderBlock& b : lines)
        b.itsFuzz = fuzz;
    const int64_t pixels = CoveredPixels(lines);
    for (auto _ : state) {
        for (LineRenderBlock& b : lines)
            port->XDrawLine(&b);
        benchmark::DoNotOptimize(port->GetBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations() * pixels), benchmark::Counter::kIsRate);
}

void BM_ThickLineFlat(benchmark::State& state)
{
    RunLines(state, nullptr, 0);
}
BENCHMARK(BM_ThickLineFlat);

// The row spans of the lines, each line drawn alone in a flat colour on a
// clear port, as offsets into a port's buffer.
struct Span {
    int32_t offset;
    int32_t n;
};

std::vector<Span> SpansOf(const std::vector<LineRenderBlock>& lines)
{
    std::vector<Span> spans;
    for (LineRenderBlock b : lines) {
        auto alone = MakeBenchPort();
        b.itsTexture = nullptr;
        alone->XDrawLine(&b);
        const unsigned char* lineBits = alone->GetBits();
        const int rowBytes = alone->GetRowBytes();
        for (int y = 0; y < cLineHeight; ++y) {
            const unsigned char* row = lineBits + y * rowBytes;
            for (int x = 0; x < cLineWidth;) {
                if (row[x] == 0) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < cLineWidth && row[x] != 0)
                    ++x;
                spans.push_back({y * rowBytes + start, x - start});
            }
        }
    }
    return spans;
}

// Out of line and on a 64-byte boundary: inlined, the loop's place in the
// code moved with every change elsewhere in the file and its time with it
// (by up to a sixth between builds of the same code).
__attribute__((noinline, aligned(64))) void FillSpansByMemset(unsigned char* bits, const std::vector<Span>& spans)
{
    for (const Span& s : spans)
        std::memset(bits + s.offset, 50, size_t(s.n));
    benchmark::DoNotOptimize(bits);
    benchmark::ClobberMemory();
}

// The rows of BM_ThickLineFlat filled by memset with addresses and lengths
// worked out beforehand: what the lines cost with no corners, edges or row
// set-up.
void BM_ThickLineSpansMemset(benchmark::State& state)
{
    IdentityColours();
    auto port = MakeBenchPort();
    unsigned char* const bits = port->GetBits();
    const std::vector<Span> spans = SpansOf(LimbLines(nullptr, 0));
    int64_t pixels = 0;
    for (const Span& s : spans)
        pixels += s.n;
    for (auto _ : state)
        FillSpansByMemset(bits, spans);
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations() * pixels), benchmark::Counter::kIsRate);
    state.counters["spans"] = double(spans.size());
}
BENCHMARK(BM_ThickLineSpansMemset);

// The flat lines and the memset of their spans timed in turns in the same
// run (best round of each), so the ratio holds under a shared machine's
// load: `rate_vs_memset` is the memset's time over the lines' time.
void BM_ThickLineFlatBesideMemset(benchmark::State& state)
{
    IdentityColours();
    auto port = MakeBenchPort();
    auto spansPort = MakeBenchPort();
    std::vector<LineRenderBlock> lines = LimbLines(nullptr, 0);
    const std::vector<Span> spans = SpansOf(lines);
    const auto drawLines = [&] {
        for (LineRenderBlock& b : lines)
            port->XDrawLine(&b);
        benchmark::DoNotOptimize(port->GetBits());
        benchmark::ClobberMemory();
    };
    const auto memsetSpans = [&] { FillSpansByMemset(spansPort->GetBits(), spans); };
    for (auto _ : state)
        drawLines();
    const std::vector<double> micros = benchpeers::BestRoundMicros({drawLines, memsetSpans}, 15, 200);
    state.counters["us_lines"] = micros[0];
    state.counters["us_memset"] = micros[1];
    state.counters["rate_vs_memset"] = micros[1] / micros[0];
}
BENCHMARK(BM_ThickLineFlatBesideMemset);

void BM_ThickLineTextured(benchmark::State& state)
{
    MemoryTexture texture;
    RunLines(state, &texture, 20);
}
BENCHMARK(BM_ThickLineTextured);

void BM_ThickLineTexturedNoOffset(benchmark::State& state)
{
    MemoryTexture texture;
    RunLines(state, &texture, 0);
}
BENCHMARK(BM_ThickLineTexturedNoOffset);

void BM_ThickLineRagged(benchmark::State& state)
{
    MemoryTexture texture;
    RunLines(state, &texture, 20, 5);
}
BENCHMARK(BM_ThickLineRagged);

} // namespace
