#pragma once
// Film strips: numbered frames of pre-drawn 8-bit art, grouped into named
// runs ("Front", "GrabbedA", ...), played one frame per game frame and drawn
// into any drawing surface.
//
// A film strip is made from a pair of files (layout in FilmstripFormat.h),
// or from an 8-bit bitmap, or blank. Both files may lie on disk or inside a
// module as a resource whose type is the extension and whose name is the
// file name without extension (the XMemory lookup rule).
//
// Both files are checked before use: a header whose length is not
// 12 + 40 * N, whose N is below 1, or whose frames have negative sizes, and a
// pixel file too short for any frame's offset and rows, raise error 9. Frame
// indices below 0 read frame 0, and indices past the last frame read the
// last frame.
//
// Film strips loaded by the same name (ignoring case) share one header record
// and one pixel block through a process-wide cache; only the name is
// compared, whatever library list a record was loaded through.

#include <cstddef>
#include <cstdint>

#include "Foundation/XDownload.h"
#include "Foundation/XMemory.h"
#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Graphics/FilmstripFormat.h"
#include "Graphics/XAbstractDraw.h"

class Stack;
class XLibraryList;

// The corner at which get_current_frame_offset_point measures; any value
// other than the first three means bottom-right.
enum EFilmStripOffsetType : int32_t {
    eFilmStripOffset_TopLeft = 0,
    eFilmStripOffset_TopRight = 1,
    eFilmStripOffset_BottomLeft = 2,
    eFilmStripOffset_BottomRight = 3,
};

// Layout values used by callers.
constexpr int cFilmstripCommentSize = filmstrip_format::cCommentSize;
constexpr int32_t cFrameFlagEndsGroup = filmstrip_format::cFlagEndsGroup;
// Flags of the one frame of a blank or bitmap strip.
constexpr int32_t cFrameFlagsSingle = filmstrip_format::cFlagEndsGroup | filmstrip_format::cFlagEndMark;

// Words of a film strip's playback queue.
constexpr int cFilmstripQueueWords = 256;
// Size of the current-group buffer.
constexpr int cFilmstripGroupNameSize = 256;

class Filmstrip : public XDownload, public XAbstractDraw {
public:
    // The header record shared by every film strip loaded by one name. Its
    // block holds the header file's bytes (or a header made in memory); its
    // library list is the one the header was loaded through.
    class Data : public XMemory {
    public:
        // A record with no header bytes, no pixel block, all flags clear and
        // reference count 0; `name` (may be null) is copied.
        Data(const XLibraryList* list, const char* name);
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;
        // Frees the pixel block and the name; leaves the cache when listed.
        ~Data() override;

        const XMemory* GetPixelBlock() const { return m_pixels; }
        const char* GetName() const { return m_name; }
        bool GetLibraryListDropped() const { return m_libraryListDropped; }
        bool GetColorsRemapped() const { return m_colorsRemapped; }
        bool GetInCache() const { return m_inCache; }
        int GetRefCount() const { return m_refCount; }

    private:
        friend class Filmstrip;

        XMemory* m_pixels = nullptr;  // owned; null until first needed
        char* m_name = nullptr;       // owned; the cache key ("" when made in memory)
        bool m_libraryListDropped = false;
        bool m_colorsRemapped = false;
        bool m_inCache = false;
        int m_refCount = 0;
    };

    // The 14-byte head of a BMP file.
    struct BitmapFileHeader {
        uint16_t type = 0;       // "BM" read as little-endian, 0x4D42
        uint32_t size = 0;
        uint16_t reserved1 = 0;
        uint16_t reserved2 = 0;
        uint32_t offBits = 0;
    };

    // An empty strip whose library list is a clone of `list` (none for null).
    explicit Filmstrip(const XLibraryList* list = nullptr);
    Filmstrip(const Filmstrip&) = delete;
    Filmstrip& operator=(const Filmstrip&) = delete;
    // Releases the header record, deletes the playback stack, then the
    // library list.
    ~Filmstrip() override;

    // ---- loading (film strip files) ----

    // Loads by the pixel file's name (a program-relative path such as
    // "\Art\Sprites\Bubble\Bubble.flm"); the header is the same name with
    // ".flh". Gives the strip a fresh 256-word playback queue; the current
    // index, group and flags stay. Errors: 14 (header missing), 9 (header
    // damaged); the strip then holds nothing and the cache is unchanged.
    void LoadFilmstrip(const char* fileName);
    // One blank frame (0, 0, width, height), pixels not cleared, no queue.
    void LoadEmptyFilmstrip(const XSize& size);
    // One frame made from an 8-bit bitmap file, trimmed to the pixels that
    // are not `transparentIndex` (0..255; other values keep the whole
    // picture). Errors of XOpenDIB; 9 "(Not 8 bit art)".
    void LoadBMPFilmstrip(const char* fileName, int transparentIndex);
    // The same from bitmap resource `id` of the resource module. Errors 4
    // (absent), 5 (not loadable), 9 (not a good 8-bit picture).
    void LoadResourceFilmstrip(int id, int transparentIndex);
    // The same from a packed 8-bit bitmap held in `bitmap` (the caller's).
    void InternalLoadPicture(XMemory* bitmap, int transparentIndex);
    // The two headers of a bitmap file, without raising errors: false when
    // the file is missing (headers untouched), shorter than 54 bytes (both
    // zeroed), or its type is not "BM".
    bool GetBitmapInfoHeader(const char* fileName, BitmapFileHeader& fileHeader,
        plat::BitmapInfoHeader& infoHeader) const;
    // Releases this strip's hold on its header record (destroyed with its
    // last holder). The queue, current index and group stay.
    void UnloadFilmstrip();
    bool GetFilmstripLoaded() const { return m_data != nullptr; }
    // Takes all bytes into memory so the strip no longer holds its module.
    void FreeLibraryList();

    int GetNumFrames() const { return m_frameCount; }
    // Only while GetFilmstripLoaded().
    const Data& GetData() const { return *m_data; }
    // The playback queue (null until LoadFilmstrip).
    Stack* GetPlaybackStack() const { return m_stack; }
    bool GetPositioned() const { return m_positioned; }

    // The process-wide header cache (not owning), newest last.
    static const zqvector<Data*>& GetHeaderCache();

    // Converts the pixels of a packed 8-bit bitmap of `size` bytes (height
    // rows of the stride, padding included) to the game palette: an index
    // whose bitmap colour equals the game palette's entry stays; 0, 255 and
    // any other go through the inverse colour table. Indices past the colour
    // table count as black. Error 9: "(Not 8 bit art)" for other depths or
    // plane counts, "(Damaged bitmap)" for a block too short for its header,
    // colour table or rows.
    static void ConvertDIBToGamePalette(unsigned char* destination, const unsigned char* bitmap, size_t size);

    // ---- the drawing surface: frame 0 ----

    unsigned char* GetBits() override { return GetBits(0); }
    // Unlocks the pixel block once.
    void CloseBits() override;
    // Frame 0's bounds as stored; empty when nothing is loaded.
    XRect GetBounds() const override { return GetBounds(0); }
    int GetRowBytes() const override { return GetRowBytes(0); }
    // Fills within frame 0, the rectangle given in frame 0's coordinates.
    void XFillRect(const XRect& rect, int colorIndex) override;

    // ---- frames and groups ----

    // First frame whose comment equals the name ignoring case; -1 when none.
    short GetCommentIndex(const char* group) const;
    // Copies the frame's comment (16 bytes suffice); true when not empty.
    bool GetComment(int frame, char* buffer) const;
    // Frames from `frame` up to and including the next one with flag 4; 1
    // when none follows; 0 for a frame below 0 or nothing loaded.
    int GetCommentCount(int frame) const;
    int GetCommentCount(const char* group) const { return GetCommentCount(GetCommentIndex(group)); }
    XRect GetBounds(int frame) const;
    XRect GetBounds(const char* group) const { return GetBounds(GetCommentIndex(group)); }
    XRect GetPlacementBounds(int frame) const;
    XRect GetPlacementBounds(const char* group) const { return GetPlacementBounds(GetCommentIndex(group)); }
    int32_t GetFlags(int frame) const;
    int32_t GetFlags(const char* group) const { return GetFlags(GetCommentIndex(group)); }
    // (0, 0, largest width, largest height).
    XRect GetMaxBounds() const;
    int GetRowBytes(int frame) const;
    int GetRowBytes(const char* group) const { return GetRowBytes(GetCommentIndex(group)); }
    using XAbstractDraw::GetLongRowBytes;
    int32_t GetLongRowBytes(int frame) const { return GetRowBytes(frame); }
    int32_t GetLongRowBytes(const char* group) const { return GetRowBytes(group); }
    // The frame's pixels, loading the pixel file on first use (errors 14
    // and 9); null when nothing is loaded. Each non-null result is matched
    // by one CloseBits.
    unsigned char* GetBits(int frame);
    unsigned char* GetBits(const char* group) { return GetBits(GetCommentIndex(group)); }
    // Moves r as frame `from` becomes frame `to` on one canvas and gives it
    // the size of `to`.
    XRect& MoveFrameRect(XRect& r, int to, int from) const;
    // The frame fitted into r, keeping its proportions, centred (frame below
    // 0: the current frame).
    XRect GetScaledRect(const XRect& r, int frame = -1) const;

    // ---- playback ----

    // Queues the group that starts at `frame` (backwards: last frame first).
    // A group that does not fit the queue's free words is not queued.
    void PushGroup(int frame, bool backwards);
    void PushGroup(const char* group, bool backwards);
    void PushFrame(int frame);
    void PushFrame(const char* group);
    // Empties the queue and shows the frame; the rectangle stays.
    void JumpCut(int frame);
    void JumpCut(const char* group);
    // Empties the queue; positioned false centres the next frame on the
    // sprite's rectangle.
    void Reset(bool positioned);
    // One playback step: true when a frame is shown or held (r then holds
    // the sprite's new rectangle), false when the queue is empty.
    bool Update(XRect& r);
    bool GetDone() const;
    // With rate r a new frame is taken on one Update in r + 1.
    void SetRepeatRate(int rate) { m_repeatRate = rate; }
    int GetRepeatRate() const { return m_repeatRate; }
    short GetCurIndex() const { return m_curIndex; }
    short SetCurIndex(short frame) { return m_curIndex = frame; }
    // Copies the current group into the buffer (256 bytes suffice).
    char* GetCurrentGroup(char* buffer) const;
    const char* SetCurrentGroup(const char* group);
    // The current frame's corner relative to the same corner of the group's
    // first frame (frame 0 when no frame bears the name).
    XPoint get_current_frame_offset_point(const EFilmStripOffsetType& corner, const char* group) const;

    // ---- drawing ----

    // Draws a frame into the target at dst (its top-left corner; the frame
    // is not scaled), clipped by clip (null: none) and the target's bounds.
    // transparentIndex >= 0 skips pixels of its translation; mirror reverses
    // the frame left to right.
    void DrawFilmstripImage(int frame, XAbstractDraw* target, const XRect* dst, const XRect* clip,
        int transparentIndex, bool mirror);
    void DrawFilmstripImage(XAbstractDraw* target, const XRect* dst, const XRect* clip, int transparentIndex,
        bool mirror)
    {
        DrawFilmstripImage(m_curIndex, target, dst, clip, transparentIndex, mirror);
    }
    void DrawFilmstripImage(const char* group, XAbstractDraw* target, const XRect* dst, const XRect* clip,
        int transparentIndex, bool mirror)
    {
        DrawFilmstripImage(GetCommentIndex(group), target, dst, clip, transparentIndex, mirror);
    }
    // Draws the frame scaled (nearest sample, opaque) into GetScaledRect(r),
    // clipped to the target.
    void DrawFilmstripImageScaled(XAbstractDraw& target, const XRect& r, int frame = -1);
    // Replaces colour from + i by to + i (both translated), i = 0..count-1,
    // in a private copy of the pixels; always starts from the stored colours.
    void RemapColor(int from, int to, int count);
    // Returns the pixels to the stored colours (error 14 when there is no
    // file to reload them from).
    void RestoreColor();
    // A new packed picture of the frame (see XCapture.h; the caller frees
    // it with plat::FreeMemory), over the fill colour when fill >= 0.
    void* MakeFuzloPix(int frame, int fill, int transparentIndex, bool mirror);
    void* MakeFuzloPix(const char* group, int fill, int transparentIndex, bool mirror)
    {
        return MakeFuzloPix(GetCommentIndex(group), fill, transparentIndex, mirror);
    }
    // Through a temporary strip loaded by name; null for an empty name.
    static void* MakeFuzloPix(const char* fileName, int frame, int fill, int transparentIndex, bool mirror);
    static void* MakeFuzloPix(const char* fileName, const char* group, int fill, int transparentIndex,
        bool mirror);

protected:
    // Gives the strip a record of its own with its pixels loaded: takes a
    // sole-held record out of the cache, or copies a shared one.
    void MakeFilmstripDataPrivate(Data*& data);

private:
    // One frame record as read from the header.
    struct Frame {
        XRect bounds;
        XRect placement;
        char comment[cFilmstripCommentSize];
        int32_t flags;
        uint32_t offset;
    };

    // The frame index a request reads: below 0 frame 0, past the end the
    // last frame.
    int ClampFrame(int frame) const;
    // Reads a frame record (clamped index); false when nothing is loaded.
    bool ReadFrame(int frame, Frame& out) const;
    // Holds a new private record made in memory (releasing any other): one
    // frame with the given bounds and placement, flags 5, and a pixel block
    // of its rows, not cleared.
    void MakeMemoryRecord(const XRect& bounds, const XRect& placement);
    // A new record (reference count 1, not listed) whose header is read from
    // the ".flh" file of `name` and checked: errors 14 and 9.
    static Data* ReadRecord(const XLibraryList* list, const char* name);
    // The frame count in a record's header.
    static int HeaderFrameCount(Data& data);
    // Loads the record's pixel file and checks every frame against it
    // (errors 14 and 9), replacing any pixel block it has; on failure the
    // record keeps the block it had.
    static void LoadPixels(Data& data);
    // Drops one reference; the last holder destroys the record.
    static void Release(Data* data);
    // Names and group names compare ignoring ASCII case.
    static bool SameName(const char* a, const char* b);

    Data* m_data = nullptr;
    int m_frameCount = 0;
    Stack* m_stack = nullptr;  // owned; made by LoadFilmstrip
    bool m_positioned = false;
    short m_curIndex = -1;
    char m_currentGroup[cFilmstripGroupNameSize] = {};
    int m_repeatRate = 0;
    int m_repeatCounter = 0;
};
