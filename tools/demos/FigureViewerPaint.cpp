/*
 * Lets the user dye and undress a clothed baby by pointing at it, saves two pictures of it as BMP
 * files, and draws four pet breeds side by side. Hit tests use the dresser's rectangle and next
 * ball state, the same ones its drawing is fitted to, so a point on the screen finds the ball
 * shown there. Pictures come from the figure as memory blocks, which WritePicture turns into file
 * bytes, writes and frees. The breeds are separate figures that share only the pose they are drawn
 * in.
 */
#include "FigureViewerPaint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Figure/Clothing.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCapture.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/System/Memory.h"
#include "Script/ScriptSprite.h"

namespace {

// The head shot as the baby takes it: a 200 x 150 window on background 177.
constexpr int cHeadShotWidth = 200;
constexpr int cHeadShotHeight = 150;
constexpr int cHeadShotBackground = 177;
// The portrait: a dark band round a cream mat, the name on the band below.
constexpr int cPortraitWidth = 200;
constexpr int cPortraitHeight = 190;
constexpr int cBand = 8;
constexpr int cNameBand = 26;
constexpr int cBandColor = 10 + 10 * 16 + 8;
constexpr int cMatColor = 230;
constexpr const char* cDecoration = "\\Art\\Sprites\\Star\\Star.flm";
// The scale of the pictures' pose (256ths): the starter baby's art is
// drawn for 100, its head a little larger than that in the picture.
constexpr int cPictureScale = 51;
// How near a garment must be to the pointer to be taken off.
constexpr int cUndressMargin = 4;

// Frees a picture block when it goes.
struct PictureBlock {
    void* block;
    ~PictureBlock()
    {
        if (block != nullptr)
            plat::FreeMemory(PictureHandle(block));
    }
};

uint32_t Get32(const uint8_t* p)
{
    // Puts the number together byte by byte, lowest first, so neither the alignment of p nor the
    // machine's byte order matters: 28 00 00 00 in hex gives 40.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Takes over the picture block and frees it on each return, so callers must not use it afterwards.
// A null picture is allowed: it gives no bytes, a message and false.
bool WritePicture(void* picture, const std::filesystem::path& path)
{
    PictureBlock keep{picture};
    const std::string bytes = FigureViewerBmpBytes(picture);
    if (bytes.empty()) {
        std::fprintf(stderr, "FigureViewer: no picture for %s\n", path.string().c_str());
        return false;
    }
    const plat::AtomicWriteResult result = plat::WriteFileAtomic(path.string(), bytes);
    if (!result.Ok())
        std::fprintf(stderr, "FigureViewer: %s was not written: %s\n", path.string().c_str(),
            result.Reason().c_str());
    return result.Ok();
}

// The figure's bounds in the pose, as the head shot frames them.
XRect FigureBounds(XOrbel& figure, const BallState& state)
{
    // The measuring call writes the bounds into the state it is given, so a copy takes them and
    // the caller's state stays unchanged.
    BallState probe(state);
    figure.GetCartesianCoordinates(probe);
    return probe.m_Bounds;
}

// A rectangle of the size whose centre is the centre of `around` (each
// centre the integer mean of two edges).
XRect CentredOn(const XRect& around, int width, int height)
{
    const int cx = (around.left + around.right) / 2;
    const int cy = (around.top + around.bottom) / 2;
    // The far edges are counted from the near ones, so odd sizes stay exact: width 101 round
    // centre 100 runs from 50 to 151, not from 50 to 150.
    return XRect(cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height);
}

} // namespace

// The order decides the place on screen: FigureViewerBreeds::Cell puts the first two in the top
// row and the last two below.
const std::vector<FigureViewerSource>& FigureViewerPetBreeds()
{
    static const std::vector<FigureViewerSource> breeds = {
        {"\\FzlFiles\\Cat\\tabby.lnz", "\\FzlFiles\\Cat\\", "cat"},
        {"\\FzlFiles\\Cat\\lanky.lnz", "\\FzlFiles\\Cat\\", "cat"},
        {"\\FzlFiles\\Dog\\mutt.lnz", "\\FzlFiles\\Dog\\", "dog"},
        {"\\FzlFiles\\Dog\\hound.lnz", "\\FzlFiles\\Dog\\", "dog"},
    };
    return breeds;
}

// Builds a BMP file by putting the 14-byte file header in front of the block, which already holds
// the 40-byte info header and the pixels at cPicturePixelOffset. Returns an empty string when the
// block is null, cannot be locked, is too short or has another kind of header.
std::string FigureViewerBmpBytes(void* picture)
{
    if (picture == nullptr)
        return {};
    const plat::MemoryHandle handle = PictureHandle(picture);
    const size_t size = plat::MemorySize(handle);
    const auto* bytes = static_cast<const uint8_t*>(plat::LockMemory(handle));
    std::string out;
    if (bytes != nullptr && size >= cPicturePixelOffset) {
        const uint32_t pixels = Get32(bytes + 20); // size-image: the rows with their padding
        // The sum is made in 64 bits because a huge pixel size would wrap round in 32 bits, look
        // small and pass the check, and the append would then read past the block.
        if (Get32(bytes) == 40 && uint64_t{cPicturePixelOffset} + pixels <= size) {
            const uint32_t body = cPicturePixelOffset + pixels;
            out.reserve(14 + size_t(body));
            out += "BM";
            Put32(out, 14 + body);
            Put32(out, 0);
            // Offsets in the file count from its start, so the pixel offset within the block grows
            // by the 14 bytes of the file header.
            Put32(out, 14 + cPicturePixelOffset);
            out.append(reinterpret_cast<const char*>(bytes), body);
        }
    }
    // Unlocks after any successful lock, including when the checks above refused the block.
    if (bytes != nullptr)
        plat::UnlockMemory(handle);
    return out;
}

// ------------------------------------------------------------------ paint

FigureViewerPainter::FigureViewerPainter(XSize portSize, const FigureViewerPose& pose)
    : m_Dresser(FigureViewerBaby(), portSize, pose)
{
    // The socks stay off. An item that could not be read makes Toggle return false, which is
    // ignored, so the painter still starts without it.
    for (int32_t item : {eViewerItem_Diaper, eViewerItem_Shirt, eViewerItem_Cap})
        m_Dresser.Toggle(item);
}

// The dresser's Draw fits this rectangle to the current frame, so hit tests match the screen once
// the figure has been drawn.
XRect FigureViewerPainter::FigureRect()
{
    return m_Dresser.Character().GetDrawRect();
}

BallState& FigureViewerPainter::State()
{
    return m_Dresser.Character().GetNextBallState();
}

int FigureViewerPainter::DyeAt(const XPoint& point)
{
    XOrbel& figure = *m_Dresser.Character().GetOrbel();
    const int group = figure.HitColorGroupTest(FigureRect(), State(), point);
    if (group < 0)
        return -1;
    figure.SetGroupColor(group, m_NextRamp);
    // Only a hit moves on to the next ramp; after cRampCount - 1 the cycle starts again at 0.
    m_NextRamp = (m_NextRamp + 1) % cRampCount;
    return group;
}

bool FigureViewerPainter::UndressAt(const XPoint& point)
{
    XOrbel& figure = *m_Dresser.Character().GetOrbel();
    const int ball = figure.HitTestForClothes(FigureRect(), State(), point, cUndressMargin);
    if (ball < 0)
        return false;
    ClothingSpec removed;
    return m_Dresser.Worn().RemoveItemFromChrz(m_Dresser.Character(), ball, removed, 0, 0);
}

// The ramp cycle is not reset, so the next dye carries on from where it stood.
void FigureViewerPainter::Restore()
{
    m_Dresser.Character().GetOrbel()->RestoreOrbelColor();
}

// The two pictures are independent: if one fails, the other is still tried, and the result lists
// only the files that were written.
std::vector<std::filesystem::path> FigureViewerPainter::WritePictures(const std::filesystem::path& folder)
{
    XOrbel& figure = *m_Dresser.Character().GetOrbel();
    // The pose at its natural size, so the whole figure fits the pictures.
    BallState state = State();
    // This is a copy of the character's state, so the scale on the screen does not change. Both
    // scales must be set before the bounds are measured below.
    state.m_Scale = cPictureScale;
    state.m_BallScale = cPictureScale;
    const XRect bounds = FigureBounds(figure, state);
    std::vector<std::filesystem::path> written;

    const XRect window = CentredOn(bounds, cHeadShotWidth, cHeadShotHeight);
    const std::filesystem::path shot = folder / cFigureViewerSnapshotFile;
    if (WritePicture(figure.Snapshot(&state, &bounds, &window, cHeadShotBackground, nullptr, nullptr), shot))
        written.push_back(shot);

    // The frame fills the picture, whose top left is the port's origin;
    // the figure stands in the middle of the mat.
    const XRect picture(0, 0, cPortraitWidth, cPortraitHeight);
    // Works out as 8 to 192 across and 8 to 164 down, so the figure is centred on (100, 86).
    const XRect mat(cBand, cBand, cPortraitWidth - cBand, cPortraitHeight - cNameBand);
    Filmstrip frame;
    frame.LoadEmptyFilmstrip(XSize(cPortraitWidth, cPortraitHeight));
    frame.XFillRect(picture, cBandColor);
    frame.XFillRect(mat, cMatColor);
    const XRect placed = CentredOn(mat, bounds.right - bounds.left, bounds.bottom - bounds.top);

    // The starter star in the mat's top corner, when the program folder
    // has it.
    Filmstrip star;
    zqvector<Filmstrip*> decorations;
    zqvector<XPoint*> points;
    // The lists hold pointers to this point and to the star, so both must live until the portrait
    // has been made.
    XPoint corner(mat.right - 20, mat.top + 20);
    try {
        star.LoadFilmstrip(cDecoration);
        // Reached only when the star has loaded. If loading raises an error, both lists stay empty
        // and the portrait is made without a decoration.
        decorations.Append(&star);
        points.Append(&corner);
    } catch (ErrorType error) {
        std::fprintf(stderr, "FigureViewer: no decoration %s (error %d)\n", cDecoration, static_cast<int>(error));
        XApex::ClearError();
    }
    // Lies inside the band below the mat, from 168 to 186, which leaves 4 pixels above and below
    // the name.
    const XRect nameRect(cBand, cPortraitHeight - cNameBand + 4, cPortraitWidth - cBand, cPortraitHeight - 4);
    const std::filesystem::path portrait = folder / cFigureViewerPortraitFile;
    if (WritePicture(figure.SnapshotPortrait(&state, &placed, &picture, cMatColor, nullptr, nullptr,
                         m_Dresser.Description().m_BreedName, nameRect, &frame, &decorations, &points),
            portrait))
        written.push_back(portrait);
    return written;
}

void FigureViewerPainter::Draw(XDrawPort& port, int background)
{
    m_Dresser.Draw(port, background);
}

// ----------------------------------------------------------------- breeds

FigureViewerBreeds::FigureViewerBreeds()
{
    // An error from any breed's files leaves the constructor, and the figures built so far are
    // freed with the vector.
    for (const FigureViewerSource& source : FigureViewerPetBreeds())
        m_Figures.push_back(std::make_unique<FigureViewerFigure>(source));
}

FigureViewerBreeds::~FigureViewerBreeds() = default;

// Fills two columns row by row: in a 320 x 200 port, cell 3 is (160, 100) to (320, 200). Only
// indexes 0 to 3 lie inside the port; 4 would start at its bottom edge.
XRect FigureViewerBreeds::Cell(int32_t i, XSize portSize)
{
    const int column = i % 2;
    const int row = i / 2;
    const int width = portSize.cx / 2;
    const int height = portSize.cy / 2;
    return XRect(column * width, row * height, (column + 1) * width, (row + 1) * height);
}

void FigureViewerBreeds::Draw(XDrawPort& port, const FigureViewerPose& pose, int background)
{
    const XSize size = port.GetSize();
    port.XAbstractDraw::XFillRect(XRect(0, 0, size.cx, size.cy), background);
    for (int32_t i = 0; i < Count(); ++i) {
        FigureViewerFigure& breed = Figure(i);
        // Each breed needs its own state, because the pose's frame is added to that figure's own
        // start frame.
        BallState state = breed.StateOf(pose);
        const BallFrameEx& f = breed.Figure().GetCartesianCoordinates(state);
        const XRect placed =
            CentredOn(Cell(i, size), f.m_Bounds[3] - f.m_Bounds[0], f.m_Bounds[4] - f.m_Bounds[1]);
        breed.Figure().DisplayOrbelFrame(&port, placed, state);
    }
}
