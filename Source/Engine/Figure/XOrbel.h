#pragma once
// The animated figure of one character: the balls of its frame data and the
// added balls of its description, turned from a pose (BallState) into an
// expanded frame (BallFrameEx) and drawn ball by ball in depth order into an
// 8-bit draw port.
//
// A figure is its own frame data base; its description is reached through
// it. It keeps between frames what drawing needs: ball sizes, morph groups
// of the added balls, fatness, per-ball textures, a 20-entry cache of
// expanded frames, the drawing order and depth shades, the player's colour
// changes and a few off-screen ports.
//
// Ball counts are taken from what both the frame data and the description
// have: real balls from the frame data (at most 200), added balls from the
// description, and every ball number read from the description (lines,
// polygons, whiskers, key balls, eyes) is checked against that total before
// it indexes a table, so a description that disagrees with its frame data
// draws only what both describe.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Figure/BallFrame.h"
#include "Figure/BallState.h"
#include "Figure/LinezTexture.h"
#include "Figure/XOrbelData.h"
#include "Foundation/XRotation.h"
#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Graphics/RenderBlock.h"

class Filmstrip;
class Linez;
class PetSavedColorInfo;
class XDrawPort;
class XLibraryList;
class XSprite;

// How far a ball's texture has turned with the ball.
struct TextureOriginInfo {
    int32_t m_Change[2] = {};     // change of the two angles in the last drawn frame
    XPoint m_Angles;              // accumulated angles; a ball block's texture position
    XIntRotation m_Orientation{true}; // the ball's orientation when last drawn

    void Clear()
    {
        m_Change[0] = m_Change[1] = 0;
        m_Angles = XPoint();
        m_Orientation.SetToIdentity();
    }
};

class XOrbel : public XOrbelDataBase {
public:
    static constexpr int cCacheSize = 20;
    static constexpr int cNumMorphGroups = 16;
    static constexpr int cMaxAddBalls = 445;
    static constexpr int cMaxRealBalls = 200;
    static constexpr int cNumColorGroups = 15;
    // The scratch raw frame: header, 200 balls, count, 200 size changes.
    static constexpr int cScratchSize = 0xB00;
    // Where a ball that takes no part is put: far off the figure.
    static constexpr int16_t cOffFigure = 0x5000;

    XOrbel();
    explicit XOrbel(const XLibraryList* list);
    ~XOrbel() override;
    XOrbel(const XOrbel&) = delete;
    XOrbel& operator=(const XOrbel&) = delete;

    // ---- set-up ----

    // Binds the description and folder, reads the header, builds the cache,
    // the morph groups and the textures.
    void InitOrbel(const char* folder, Linez* linez, const char* tag);
    void SetupOrbelCache();
    void InitAddedOrbel();
    void LoadTextures(bool afterClothesChanged);
    void ReloadLinezFile(Linez* linez);
    void ClothesAddOrbelChanged();
    void InvalidateCache();

    // ---- added balls, sizes, visibility ----

    // Groups outside 0..15 and groups no added ball uses are ignored.
    void MorphAddedOrbel(int group, int percent, bool force);
    int GetMorphPercent(int group) const;
    void SetFatness(int fatness, bool force);
    int GetFatness() const { return itsFatness; }
    int GetBallSize(const BallState& state, int ball) const;
    void ShowOrHideBall(int ball, bool show);

    // ---- stacked sprites ----

    // Mode 0 on a ball, mode 1 on the whole figure; other modes do nothing.
    void SetStackedSprite(BallState& state, XSprite* sprite, int mode, int ball);
    void EndStackedSprite(BallState& state);

    // ---- ball counts as drawing sees them ----

    int RealCount() const { return std::clamp(GetNumOrbel(), 0, cMaxRealBalls); }
    int AddedCount() const;
    int TotalCount() const { return RealCount() + AddedCount(); }
    // Real balls plus the added balls that take part.
    int ActiveCount() const { return RealCount() + itsNumActiveAddBalls; }
    int GetNumActiveAddBalls() const { return itsNumActiveAddBalls; }

    // ---- frame geometry ----

    // The expanded frame of a state, from the cache when its key was seen,
    // else copied from an entry whose balls the state's would be (a step's
    // pose before and after its eyes are aimed, the pose the neck's point
    // was found in), else computed. Writes the state's bounds (and, when
    // computing, its after tilt).
    const BallFrameEx& GetCartesianCoordinates(BallState& state);
    // False: a state not in the cache is always computed (the identity
    // tests compare both ways).
    static inline bool s_CopySameGeometry = true;
    // False: a computed state always makes its balls from the frame data,
    // never from the unturned balls of an entry that differs from it only
    // in its scales or turn (the identity tests compare both ways).
    static inline bool s_ReuseUnturnedBalls = true;
    void GetFrame(BallState& state) { GetCartesianCoordinates(state); }
    BallFrame* GenerateDiffFrame(BallFrame* raw, int32_t from, int32_t to, bool noRotate);
    BallFrame* GenerateBlendFrame(BallFrame* raw, const BallState& state);

    // Yaw, then roll, then pitch, then a second pitch by tilt.
    static void sRotatePoint(int32_t v[3], int yaw, int roll, int pitch, int tilt);
    static void sRotatePoint(int32_t v[3], const RotateParams& r);
    static void sRotatePoint(int32_t v[3], const XPointRot3_16& ball);
    void DoBodypartRotation(int32_t v[3], const BodypartTrackParams& params, const XPointRot3_16* pivot) const;
    // Turns a direction as ball is turned in the drawn frame; record is the
    // ball's record in that frame.
    void RotateBallPoint(int32_t v[3], const BallState& state, int ball, const XPointRot3_16& record) const;
    void RotateBallPoint(XIntRotation& m, const BallState& state, int ball, const XPointRot3_16& record) const;
    int CalcAfterTilt(int yaw, const BallFrame* raw) const;
    // The same from the raw frame's facing ball record (null: none).
    int CalcAfterTiltFromFacing(int yaw, const XPointRot3_16* facing) const;
    int GetAfterTilt() const { return itsAfterTilt; }
    int GetInvSinAfterTilt() const { return itsInvSinAfterTilt; }
    void SetAfterTilt(int tilt);
    void DoDynamicBallSizeMods(const BallState& state, const BallFrame* raw, int16_t* radii) const;
    // The same from the raw frame's size changes, read out as (ball, change).
    void DoDynamicBallSizeMods(
        const BallState& state, const std::vector<std::pair<int32_t, int32_t>>& sizeChanges, int16_t* radii) const;
    // The raw frame's size changes as (ball, change), at most cMaxRealBalls.
    void ReadSizeChanges(const BallFrame& raw, std::vector<std::pair<int32_t, int32_t>>& out) const;
    static int CalcHalfWidth(int scale, int size, bool atLeastOne);
    int CalcHalfWidth(const BallState& state, int size, bool atLeastOne) const;

    void ZOrder(BallFrameEx& frame, int threshold);
    void ZOrderExact(BallFrameEx& frame) { ZOrder(frame, 0); }
    void DoZorderExactNextFrame() { itsZOrderExactNextFrame = true; }
    // Raised by every change of what a drawing of a pose reads besides the
    // pose: the balls shown, colours, textures, sizes, stacked sprites, the
    // description's own look changes, and every depth ordering that moved a
    // ball or changed its shading.
    int64_t GetLookChanges() const;
    // Whether drawing a pose that was just drawn again orders it as it was:
    // the last depth ordering moved nothing and changed no shading, and the
    // next is as exact as it was (an exact ordering of an exactly ordered
    // pose changes nothing).
    bool IsDepthOrderSettled() const
    {
        return itsDepthOrderSettled && itsZOrderExactNextFrame == itsLastOrderExact;
    }
    // Whether the depth ordering a drawing of the state would run now (not
    // an exact one, which is left to the drawing) leaves the order and
    // shading as they are; if so it is taken as run (the order settled, as
    // the drawing would leave it), else nothing changes. A pose drawn again just after its order moved is then seen
    // to draw as it was drawn without painting it.
    bool SettleDepthOrder(BallState& state);
    int GetZDepthBall(BallState& state, int depth);
    static int GenerateZDepthColor(int color, int shade)
    {
        if (color < 10 || color > 229)
            return color;
        const int r = (color - 10) / 10;
        return std::clamp(color + shade, r * 10 + 10, r * 10 + 19);
    }

    // Whether two raw frames put every shown real ball at the same place,
    // within the tolerance on each axis, once turned to the same alignment
    // and laid over each other at the centre key ball.
    bool AreRawFramesEquivalent(int32_t a, int32_t b, int tolerance);
    // A real ball's position in frame a minus its position in frame b, b
    // turned to a's alignment; (0, 0, 0) for a ball outside the frames.
    XLongVector3 GetRawOffset(int32_t a, int32_t b, int ball);

    // The screen rectangle of a sprite whose state changes from old to new:
    // the new state's anchor ball stays where it was on the screen, or,
    // without one, the top-left corner follows the frame's bounds.
    void MoveFrameRect(XRect& rect, BallState& newState, BallState& oldState);
    void MoveFrameRectBall(XRect& rect, BallState& newState, BallState& oldState, int ball);
    void CenterFrameOnBall(XRect& rect, BallState& state, const XPoint& point);
    void GetCenterOffset(BallState& a, BallState& b, XPoint& out);

    // ---- ball queries: a frame placed in a screen rectangle ----

    // Where a ball of the state's frame shows when the frame is placed in
    // rect ((0, 0) for a ball outside the frame); returns the frame.
    const BallFrameEx& GetBallOffset(XPoint& out, BallState& state, const XRect& rect, int ball);
    // The distance from a screen point to the ball of the state's frame
    // placed in rect, its depth counted in, rounded to the nearest integer;
    // INT_MAX for a ball outside the frame, so it is never the nearest.
    int HitTestDistance(int ball, const XRect& rect, BallState& state, const XPoint& point);
    // The placed position of a ball ((0, 0) for a ball outside the frame).
    XPoint GetBallPoint(BallState& state, const XRect& rect, int ball);
    // A copy of the ball's record in the state's frame (position and own
    // angles); an empty record for a ball outside the frame.
    XPointRot3_16 GetBallRotation(BallState& state, int ball);
    // The front-most ball under the point, or -1. A ball is under the point
    // only when the point lies strictly inside the square of its radius.
    int HitTest(const XRect& rect, BallState& state, const XPoint& point);
    // The front-most clothing ball whose square, widened by margin, holds
    // the point; else the front-most ball under the point; or -1. So the
    // garment near the pointer wins over a plain ball in front of it.
    int HitTestForClothes(const XRect& rect, BallState& state, const XPoint& point, int margin);
    // The colour group of the paint ball under the point on the ball under
    // it, else of that ball; -1 when no ball is under the point.
    int HitColorGroupTest(const XRect& rect, BallState& state, const XPoint& point);
    // A paint ball's size by its figure-wide number (the order the
    // description's reader met them); 0 for a number outside the figure.
    int GetPaintBallDiam(int paintBall) const;
    // Sets a paint ball's size; a size of 0 or a number outside the figure
    // changes nothing.
    void SetPaintBallDiam(int paintBall, int size);

    // ---- colours ----

    // The current colour of a ball; -1 for a ball outside the figure.
    int GetBallColor(int ball) const;
    // Recolours one ball with a palette index; a negative colour gives it
    // back its original colour and texture. Clothing balls, balls outside
    // the figure, colours above 255 and any ball while the program runs as
    // the screen saver are left alone.
    void SetBallColorIndex(int ball, int color);
    void SetBallColor(int ball, int color) { SetBallColorIndex(ball, color < 0 ? -1 : color); }
    // Recolours a colour group (0..14; others do nothing) with a palette
    // index, or with a ramp's third shade; negative restores the group.
    void SetGroupIndex(int group, int color);
    void SetGroupColor(int group, int ramp);
    // The same for the colour group of a ball; nothing when it has none.
    void SetGroupBallIndex(int ball, int color);
    void SetGroupBallColor(int ball, int ramp);
    // Back to the description's original colours, clothes taken off meanwhile.
    void RestoreOrbelColor();
    // Store the figure's own colour changes (worn clothes taken off while
    // they are read) and put them back. A record that is not valid, or
    // imported, leaves the figure in its original colours.
    void SaveChangedColors(PetSavedColorInfo& record);
    void LoadChangedColors(const PetSavedColorInfo& record);
    void _saveColorInfo(PetSavedColorInfo& record) const;
    void _loadColorInfo(const PetSavedColorInfo& record);
    // Sets only the description's current colour of a ball.
    void _setBallColorIndex(int ball, int color);

    // ---- drawing ----

    void DisplayOrbelFrame(XDrawPort* port, const XRect& rect, BallState& state);
    // DisplayOrbelFrame in two steps. The first takes the state's frame and
    // puts its balls in drawing order; null when nothing is to be drawn (no
    // description, an empty rectangle). The second paints that frame.
    const BallFrameEx* PrepareDrawing(BallState& state, const XRect& rect);
    void PaintPreparedFrame(XDrawPort* port, const XRect& rect, BallState& state, const BallFrameEx& f);

    // What painting a prepared frame reads of the figure besides the pose,
    // its look (GetLookChangesButOrder) and the pixels under it, and what
    // it leaves there for later drawings and queries. Two paintings of one
    // pose with equal inputs paint the same pixels and leave the same
    // results, so a kept picture may stand for the second once its results
    // are put back.
    struct PaintCarry {
        // Inputs: the drawing order and depth shades, the render flags, the
        // turned textures' positions of the balls and their paint balls.
        std::vector<int32_t> m_Order;
        bool m_Fast = false;
        bool m_VeryFast = false;
        std::vector<TextureOriginInfo> m_Textures;
        std::vector<XPoint> m_PaintAngles;
        // Results besides the textures: the lids, the balls drawn, the
        // eyelash bookkeeping.
        CircleRenderBlock m_Lids[2] = {CircleRenderBlock{eRenderMode_Software}, CircleRenderBlock{eRenderMode_Software}};
        std::vector<uint8_t> m_BallDrawn;  // bytes: copied whole, not bit by bit
        int32_t m_LashBallsMet[2] = {};
        bool m_LashDrawn[2] = {};
        bool m_LidDrawn[2] = {};
        int32_t m_OutlinePass = 0;

        bool SameInputs(const PaintCarry& other) const;
    };
    // After PrepareDrawing: the inputs and results as they stand.
    void SavePaintCarry(PaintCarry& carry) const;
    // Puts back the results of a painting whose inputs were `carry`'s.
    void RestorePaintResults(const PaintCarry& carry);
    // GetLookChanges without the changes of the depth order, which the
    // painting inputs hold.
    int64_t GetLookChangesButOrder() const { return GetLookChanges() - itsOrderChanges; }
    // Whiskers twitch at random when drawn: no two drawings are alike.
    bool HasWhiskers() const;

    // ---- snapshots ----

    // Draws the figure in the state's pose into a new 8-bit picture (a
    // packed DIB the caller frees with plat::FreeMemory). Without a figure
    // rectangle the picture is the frame's bounds, its width raised to a
    // multiple of 4; with a figure rectangle only, the picture is that size
    // (width kept); with both, the picture rectangle's width is raised to a
    // multiple of 4. The picture is filled with `background`, then `behind`,
    // the figure and `front` (either may be null) are drawn. The caller's
    // state is never changed. An empty, inverted or oversized rectangle
    // raises error 2 (no port is made); a picture that cannot be made
    // raises error 30; any error passes on after the port is gone.
    void* Snapshot(const BallState* state, const XRect* figureRect, const XRect* pictureRect, int background,
        XSprite* behind, XSprite* front);
    // The same with a frame strip's current frame behind the figure (at its
    // frame 0 bounds), decoration strips centred on their points in front
    // (only the pairs that exist) and the name in nameRect; a null or empty
    // name, frame or list draws nothing of its kind.
    void* SnapshotPortrait(const BallState* state, const XRect* figureRect, const XRect* pictureRect,
        int background, XSprite* behind, XSprite* front, const char* name, const XRect& nameRect,
        Filmstrip* frame, const zqvector<Filmstrip*>* decorations, const zqvector<XPoint*>* points);
    void GetHeadRectBounds(const XRect& rect, XRect& out, BallState& state);

    // ---- inspection (tests, tools) ----

    int GetLastCacheHit() const { return itsLastCacheHit; }
    // Frames computed ball by ball since the figure was made (cache hits
    // and copies of an equal frame not counted).
    int64_t GetComputedFrameCount() const { return itsComputedFrames; }
    // Of those, the ones that started from an entry's unturned balls.
    int64_t GetUnturnedReuseCount() const { return itsUnturnedReuses; }
    int GetZOrder(int position) const { return itsZOrder[position]; }
    int GetZShade(int ball) const { return itsZShade[ball]; }
    int GetAddBallPercent(int i) const { return itsAddBallPercent[i]; }
    const int32_t* GetAddBallOffset(int i) const { return itsAddBallOffset[i]; }
    int GetSizeAdjust(int ball) const { return itsSizeAdjust[ball]; }
    int GetBallSizeEntry(int ball) const { return m_BallSizes[ball]; }
    bool WasBallDrawn(int ball) const { return itsBallDrawn[ball]; }
    const CircleRenderBlock& GetEyelidBlock(bool left) const
    {
        return left ? itsLeftEyelidBlock : itsRightEyelidBlock;
    }
    XTexture* GetBallTexture(int ball) const
    {
        return ball >= 0 && ball < itsTextures.GetSize() ? itsTextures[ball].GetTexture() : nullptr;
    }

    // ---- drawing steps, public for the tests of their arithmetic ----

    // The lid angle of an eye from its directions A = (0, 256, 0) and
    // B = (256, 0, 0) turned with the eye; closure p (1..100) and lid tilt k
    // may change p. Returns the angle before normalising.
    static int CalcLidAngle(const int32_t a[3], const int32_t b[3], int lidTilt, int& closure);
    // The size of the cover over the far side of an eye turned away by h.
    static int FarSideCoverSize(int h);

    // Per paint ball of the description: the ball that carries it and its
    // index there, in the order the reader met them.
    zqvector<int32_t> itsPaintBallBall;
    zqvector<int32_t> itsPaintBallIndex;
    // Player's colour changes (colours are applied to the description).
    bool itsColorChanged[XOrbelData::cMaxFigureBalls] = {};
    int32_t itsGroupColor[cNumColorGroups];

private:
    // The depth order proper (ZOrder watches what it changes).
    void SortByDepth(BallFrameEx& frame, int threshold);
    // SortByDepth, then whether it left the depth order and the shades as
    // they were; with `keepOnChange`, a change is undone.
    bool SortByDepthLeavesOrder(BallFrameEx& frame, int threshold, bool keepOnChange);
    void ResetFields();
    Linez& L() const { return *GetFigureDescription(); }
    bool HasLinez() const { return GetFigureDescription() != nullptr; }
    // A ball number of the description that lies within the figure.
    bool IsBall(int ball) const { return ball >= 0 && ball < TotalCount(); }
    // Takes part in a frame: a real ball, or an added ball at 1 percent or
    // more. Real balls (most of a figure) are answered inline.
    bool TakesPart(int ball) const
    {
        if (ball < RealCount())
            return ball >= 0;
        return AddedTakesPart(ball);
    }
    bool AddedTakesPart(int ball) const;
    bool IsOmitted(int ball) const;
    // Takes part and is not omitted: a hit test may find it.
    bool CanBeHit(int ball) const { return TakesPart(ball) && !IsOmitted(ball); }
    // A paint ball by its figure-wide number, or null.
    PaintBallInfo* PaintBallAt(int paintBall) const;
    int KeyBallOf(int slot) const;
    int Eye(bool left) const;
    int Iris(bool left) const;
    void _setDefaultTexture(int ball);
    void _copyBallFrameDataToTempMemory(const BallFrame* raw);
    BallFrame* Scratch() { return BallFrame::At(itsScratch.get()); }
    // A new entry for the state, computed ball by ball; `geometry` is the
    // state's key as the cache compares balls (GeometryKeyOf).
    const BallFrameEx& ComputeFrame(BallState& state, int slot, const BallStateKey& geometry);
    // ComputeFrame's two stages: the balls before the figure's scale and
    // turn, from the frame data (with what the second stage reads of that
    // data); then the scale, the turn, the radii and the bounds. takes[b]:
    // ball b takes part.
    void MakeUnturnedBalls(BallState& state, BallFrameEx& e, const bool* takes);
    void TurnAndBound(BallState& state, BallFrameEx& e, const bool* takes);
    // The cached frame of a state, or, on a miss, a new entry: computed, or
    // when mayCopy a copy of an entry made since the figure last changed
    // whose balls the state's would be.
    const BallFrameEx& FindOrMakeFrame(BallState& state, bool mayCopy);
    // A new entry for the state holding a copy of `same`'s balls, radii and
    // bounds, as ComputeFrame would have made them.
    const BallFrameEx& CopyFrame(BallState& state, const BallFrameEx& same, int slot, const BallStateKey& geometry);

    // Drawing steps.
    XDrawPort* HandleOutlineDraw(BallState& state, XSprite* sprite, int pass, const XRect& rect, XDrawPort* real);
    // Sizes and places the clip and outline ports for a frame drawn into
    // `port` over `rect`; saves the background under rect for the clip;
    // clears the outline ports. True when the frame is outlined.
    bool PreparePassPorts(XDrawPort* port, const XRect& rect, const BallState& state);
    void Clip(const BallState& state, const XRect& rect, XDrawPort* clipPort, XDrawPort* port);
    void DrawAllLines(XDrawPort* port, const BallState& state, const BallFrameEx& f, bool* drawn, int b, XPoint o);
    void DoDrawLine(XDrawPort* port, const BallFrameEx& f, int line, XPoint o);
    void DrawAllPolygons(XDrawPort* port, const BallFrameEx& f, int* counts, int b, XPoint o);
    void DoDrawPolygon(XDrawPort* port, const BallFrameEx& f, int polygon, XPoint o);
    void DrawAllWhiskers(XDrawPort* port, const BallState& state, const BallFrameEx& f, int b, XPoint o);
    void SetBallTextureInfo(CircleRenderBlock& block, const BallState& state, const BallFrameEx& f, int b);
    void DrawPaintOrbel(XDrawPort* port, int b, CircleRenderBlock& ballBlock, const BallState& state,
        const BallFrameEx& f);
    void DrawEyeball(XDrawPort* port, const BallFrameEx& f, const BallState& state, int e,
        CircleRenderBlock& eyeBlock, int radius, XPoint c);
    void CalcEyeDir(int32_t v[3], const BallState& state, const BallFrameEx& f) const;
    void DrawEyelashes(bool left, const CircleRenderBlock& lid, XDrawPort* port, const BallState& state);
    // Sets the block's texture to the texture remapped to the block's colour.
    static void SetRemappedTexture(RenderBlock& block, XTexture* texture);

    // Per-ball tables (cMaxFigureBalls entries).
    static constexpr int N = XOrbelData::cMaxFigureBalls;
    int32_t itsMorphPercent[cNumMorphGroups];
    int32_t itsAddBallPercent[cMaxAddBalls];
    int32_t itsNumActiveAddBalls = 0;
    uint32_t itsMorphMask[2];
    std::unique_ptr<BallFrameEx> itsFrameCache[cCacheSize];
    bool itsCacheUsed[cCacheSize] = {};
    zqvector<TextureLookup> itsTextures;
    TextureOriginInfo itsTextureRotation[N];
    bool itsZOrderExactNextFrame = true;
    int32_t itsLastCacheHit = 0;
    int32_t itsCacheCursor = 0;
    int64_t itsComputedFrames = 0;
    int64_t itsUnturnedReuses = 0;
    // Raised by every change of the figure that the cache keys do not hold
    // (a ball shown or hidden, the cache emptied); each entry keeps the
    // value it was made under.
    int64_t itsFigureChanges = 0;
    // See GetLookChanges and IsDepthOrderSettled.
    int64_t itsLookChanges = 0;
    // The part of itsLookChanges raised by depth orderings.
    int64_t itsOrderChanges = 0;
    bool itsDepthOrderSettled = false;
    bool itsLastOrderExact = false;
    int64_t itsCacheFigureChanges[cCacheSize] = {};
    std::unique_ptr<unsigned char[]> itsScratch; // cScratchSize bytes
    int32_t itsAddBallOffset[cMaxAddBalls][3];
    bool itsBallDrawn[N];
    int32_t itsFatness = -1;
    int32_t itsSizeAdjust[N];
    int32_t itsAfterTilt = -7;
    int32_t itsInvSinAfterTilt = 6;
    int32_t itsZOrder[N];
    int32_t itsZShade[N];
    int32_t itsZShadeDepth[N];
    int32_t itsOutlinePass = -1;
    std::unique_ptr<XDrawPort> itsOutlineDrawPort;
    std::unique_ptr<XDrawPort> itsSecondOutlineDrawPort;
    std::unique_ptr<XDrawPort> itsClipDrawPort;
    CircleRenderBlock itsRightEyelidBlock{eRenderMode_Software};
    CircleRenderBlock itsLeftEyelidBlock{eRenderMode_Software};
    // Per-frame lash bookkeeping: balls met per side and sides drawn.
    int32_t m_LashBallsMet[2] = {};
    bool m_LashDrawn[2] = {};
    // The lids drawn in this frame, per side (lashes follow only those).
    bool m_LidDrawn[2] = {};
    // The eyes' up and side directions of this frame: one pair for both
    // eyes, worked out with the first eye drawn.
    bool m_EyeDirsReady = false;
    int32_t m_EyeUp[3] = {};
    int32_t m_EyeSide[3] = {};
};
