// Choosing, timing, placing and clearing banners, and the table parser.
// Drawing, text fitting and picture loading are in BannerDraw.cpp.

#include "Objects/BannerSprite.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

zqvector<Banner> BannerSprite::s_BCycle;
BannerSprite* g_BannerSprite = nullptr;

namespace {

// The shell's current mode; an ordinary window while there are no shell
// settings.
EShlMode CurrentShellMode()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_shlMode : eShlModeWindow;
}

XRect CurrentShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

// One draw of the project generator as the banner choice uses it, 0..8191.
int DrawBannerRandom()
{
    return plat::NextRandom() >> 2;
}

int WidthOf(const XRect& r)
{
    return r.right - r.left;
}

int HeightOf(const XRect& r)
{
    return r.bottom - r.top;
}

// Left and top inclusive, right and bottom exclusive.
bool InsideRect(const XPoint& p, const XRect& r)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The strip along the bottom edge of the shell rectangle, `height` tall.
XRect BottomStrip(const XRect& shell, int height)
{
    XRect strip = shell;
    strip.top = shell.bottom - height;
    return strip;
}

} // namespace

BannerSprite::BannerSprite()
{
    SetClipable(false);
    SetGrabable(false);
    SetPhotable(false);
    SetPhysical(false);
    SetSaveable(false);
    // Kind through the value of column 11 are -1; chance, duration and the
    // last value stay 0.
    m_Banner.m_Kind = -1;
    m_Banner.m_ShowCondition = -1;
    m_Banner.m_Mode = -1;
    std::fill(std::begin(m_Banner.m_DrawValues), std::end(m_Banner.m_DrawValues), -1);
    // Nothing is pending: the pending banner is a copy of this one.
    s_BEvent = m_Banner;
}

BannerSprite::~BannerSprite()
{
    delete m_FontBar;
    m_FontBar = nullptr;
    if (g_BannerSprite == this) {
        g_BannerSprite = nullptr;
        // The cycle table is the world's, loaded by its banner's start-up:
        // it goes with the world's banner, or a later world in the same
        // process would load it again after its old rows (and shuffle the
        // longer table with more of the game generator's draws).
        s_BCycle.RemoveAll();
    }
}

void BannerSprite::InitBannerSprite(int16_t sessionId)
{
    InitZuraSprite(LoadInfo(sessionId, "Banner"), cBannerType);
    GetBannerDataFromFile(cCycleTablePath, s_BCycle);
    GetBannerDataFromFile(cEventTablePath, m_BEvents);
    SetGrabRect(XRect(0, 0, 0, 0));
    ForgetDrawings();
    m_FontBar = new Filmstrip(GetLibraryList());
    std::fill(std::begin(m_FontBarFrames), std::end(m_FontBarFrames), short(-1));
    std::fill(std::begin(m_FontBarBounds), std::end(m_FontBarBounds), XRect());
    try {
        m_FontBar->LoadFilmstrip(cFontBarPath);
        // The bar's groups and their bounds are looked up several times a
        // frame: read once, with the bar's art.
        for (size_t i = 0; i < std::size(cFontBarGroups); ++i) {
            m_FontBarFrames[i] = m_FontBar->GetCommentIndex(cFontBarGroups[i]);
            if (m_FontBarFrames[i] >= 0)
                m_FontBarBounds[i] = m_FontBar->GetBounds(m_FontBarFrames[i]);
        }
        if (m_FontBarFrames[0] >= 0)
            m_FontBar->JumpCut("Left");
    } catch (ErrorType) {
        // Missing or damaged art: the banner runs without a bar (a strip of
        // no height) rather than stopping the world's start-up.
        XApex::ClearError();
        CDxSound::dsprintf("#### WARNING: BannerSprite::InitBannerSprite() - no font bar %s", cFontBarPath);
        delete m_FontBar;
        m_FontBar = nullptr;
    }
    g_Oberon.AddZura(*this);
    m_LastShellRect = CurrentShellRect();
    // Placed now as well: otherwise the strip would wait for the first
    // change of the window's size.
    set_draw_position();
    FixRects(false);
}

const Banner& BannerSprite::SetBanner(const Banner& banner)
{
    m_Banner = banner;
    m_Timer = m_Banner.m_Duration;
    m_FlickerCount = 0;
    ForgetDrawings();
    delete GetFilmstrip();
    SetFilmstrip(nullptr);
    if (m_Banner.m_Kind == 0) {
        GetNewPointSize(m_Banner);
    } else if (m_Banner.m_Kind == 1) {
        if (GetNewFilmstrip(m_Banner) == nullptr)
            m_Banner.m_Kind = -1;
    }
    SetDirty(true);
    return m_Banner;
}

bool BannerSprite::GetCanIShowThis(const Banner& banner) const
{
    if (banner.m_Kind == -1)
        return false;
    if (banner.m_ShowCondition == -1 || banner.m_ShowCondition == 2)
        return false;
    if (banner.m_Mode == -1)
        return false;
    const EShlMode mode = CurrentShellMode();
    if (banner.m_Mode == 1 && mode != eShlModeWindow)
        return false;
    if (banner.m_Mode == 2 && mode != eShlModeNone)
        return false;
    return true;
}

void BannerSprite::RunAlways()
{
    ZuraSprite::RunAlways();

    // A pending event banner cuts in once the current one has been up for
    // more than 28 frames, or, for a short one, once its time is over.
    const int64_t cutIn = std::max<int64_t>(1, static_cast<int64_t>(m_Banner.m_Duration) - cEventLeadFrames);
    if (m_Timer < cutIn && GetCanIShowThis(s_BEvent)) {
        SetBanner(s_BEvent);
        s_BEvent.m_Kind = -1;
    }

    if (m_Timer == 0) {
        ChooseCycleBanner();
        return;
    }
    m_Timer = std::max(0, m_Timer - 1);
    if (m_FlickerCount < cFlickerFrames) {
        // The strip changes where the blink shows or hides the content;
        // between, it draws what it drew.
        const bool shown = ContentShownAt(m_FlickerCount);
        ++m_FlickerCount;
        if (ContentShownAt(m_FlickerCount) != shown)
            SetDirty(true);
    }
}

void BannerSprite::ChooseCycleBanner()
{
    const int64_t rows = s_BCycle.GetSize();
    if (rows <= 0) {
        // Nothing to cycle: the bar alone.
        if (m_Banner.m_Kind != -1)
            SetBanner(GetNoBanner());
        return;
    }
    for (int64_t attempt = 0;; ++attempt) {
        if (m_CyclePosition == 0) {
            for (int64_t i = 0; i < rows; ++i) {
                const int a = static_cast<int>(DrawBannerRandom() % rows);
                const int b = static_cast<int>(DrawBannerRandom() % rows);
                std::swap(s_BCycle[a], s_BCycle[b]);
            }
        }
        m_CyclePosition = static_cast<int32_t>((static_cast<int64_t>(m_CyclePosition) + 1) % rows);
        const Banner& row = s_BCycle[m_CyclePosition];
        // A chance below 1 never comes up (and is never a divisor).
        const bool taken = GetCanIShowThis(row) && row.m_Chance >= 1 && DrawBannerRandom() % row.m_Chance == 0;
        if (taken)
            SetBanner(row);
        if (attempt > 4 * rows) {
            CDxSound::dsprintf(cSearchTooLong);
            SetBanner(s_BCycle[0]);
            return;
        }
        if (taken)
            return;
    }
}

bool BannerSprite::LoadGlobalBCycles(const LoadInfo& info, const char* className, const XLibraryList* list)
{
    if (className == nullptr || className[0] == '\0') {
        CDxSound::dsprintf("# NOTE: empty class name given to BannerSprite::LoadGlobalBCycles");
        return false;
    }
    char path[cMaxPath];
    int written = -1;
    switch (info.itsLoadType) {
    case eLoadType_Pet:
        written = std::snprintf(path, sizeof path, "\\FzlFiles\\Dog\\%s\\BCycle_Cat_%s.txt", className, className);
        break;
    case eLoadType_PetForced:
        written = std::snprintf(path, sizeof path, "\\FzlFiles\\Dog\\%s\\BCycle_Dog_%s.txt", className, className);
        break;
    case eLoadType_Voda: {
        // Item classes are named "Sprite_" and their art name; anything
        // else names no table.
        static constexpr char cPrefix[] = "Sprite_";
        constexpr size_t cPrefixLength = sizeof cPrefix - 1;
        if (std::strncmp(className, cPrefix, cPrefixLength) != 0 || className[cPrefixLength] == '\0')
            return false;
        const char* name = className + cPrefixLength;
        written = std::snprintf(path, sizeof path, "\\Art\\Sprites\\Voda\\%s\\BCycle_%s.txt", name, name);
        break;
    }
    default:
        return false;
    }
    if (written < 0 || written >= static_cast<int>(sizeof path))
        return false;
    return LoadBannerTable(list, path, s_BCycle);
}

// ---- placement and clicks ----

XRect BannerSprite::GetFontBarBounds(const char* group) const
{
    if (m_FontBar == nullptr || !m_FontBar->GetFilmstripLoaded())
        return XRect();
    for (size_t i = 0; i < std::size(cFontBarGroups) && group != nullptr; ++i) {
        if (std::strcmp(group, cFontBarGroups[i]) == 0)
            return m_FontBarBounds[i];
    }
    const short frame = m_FontBar->GetCommentIndex(group);
    return frame >= 0 ? m_FontBar->GetBounds(frame) : XRect();
}

void BannerSprite::set_draw_position()
{
    SetDrawRect(BottomStrip(CurrentShellRect(), HeightOf(GetFontBarBounds("Left"))));
}

void BannerSprite::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
    if (GetInHostArea() == nullptr) {
        SetGrabRect(XRect());
        m_BackgroundRect = XRect();
        return;
    }
    const XRect shell = CurrentShellRect();
    const XRect left = GetFontBarBounds("Left");
    m_BackgroundRect = XRect(shell.left + WidthOf(left), shell.bottom - HeightOf(left),
        shell.right - WidthOf(GetFontBarBounds("Right")), shell.bottom - HeightOf(GetFontBarBounds("Middle")));
}

void BannerSprite::RunUpdate()
{
    const bool wasClean = !m_Dirty && !m_BlitFull && GetDrawDirt().GetN() == 0;
    ZuraSprite::RunUpdate();
    SetAddY(cFrontDepth);
    SetZNow(true);
    FixRects(false);
    SetDirty(true);
    SetDirty(BottomStrip(CurrentShellRect(), HeightOf(GetFontBarBounds("Left"))), false);
    UpdateFilmstripAndRect();
    // When nothing else marks the strip before the stage draws, the stage
    // asks whether this frame's dirt is needed (SettleDirt).
    m_DirtMayBeMoot = wasClean && s_KeepUnchangedClean;
    m_UpdateDirtMarks = m_DirtMarks;
}

bool BannerSprite::clicked_on_font_bar_background() const
{
    return g_ShlGlobals != nullptr && InsideRect(g_ShlGlobals->m_mouseHistory[0], m_BackgroundRect);
}

void BannerSprite::RunClicks()
{
    // Tested once, before the object's own clicks, as a pick-up is.
    const bool mayClaim = GetGrabbing() == nullptr && GetUserGrab() == nullptr && GetUserStop() == nullptr
        && GetInHostArea() != nullptr;
    const bool onBackground = mayClaim && clicked_on_font_bar_background();
    ZuraSprite::RunClicks();
    // The banner is not grabable, so the object's clicks never claim the
    // mouse for it: the bar claims it here, or a click on the bar's art
    // would reach the objects hidden behind it.
    if (mayClaim && g_ShlGlobals != nullptr && GetUserStop() == nullptr
        && InsideRect(g_ShlGlobals->m_mouseHistory[0], GetDrawRect()))
        SetUserStop(this);
    // A click on the transparent band belongs to the objects behind it.
    if (onBackground && GetUserStop() != nullptr)
        SetUserStop(nullptr);
    // Placed again when the window's size changed, and when the strip is not
    // where the window's bottom puts it: a resize moves the strip with the
    // room's view, which leaves it astray when the window changed before the
    // strip's first pass.
    const XRect shell = CurrentShellRect();
    if (!(shell == m_LastShellRect) ||
        !(GetDrawRect() == BottomStrip(shell, HeightOf(GetFontBarBounds("Left"))))) {
        set_draw_position();
        m_LastShellRect = shell;
    }
}

// ---- the table parser ----

namespace {
bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// White space as the formatted scan knows it.
bool IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Scans one line into the working record, field by field; stops at the first
// field that does not match, leaving the later fields as they were.
class RowScanner {
public:
    explicit RowScanner(const char* line) : m_At(line) {}

    void Scan(Banner& row)
    {
        if (!Text(row.m_Text, sizeof row.m_Text))
            return;
        SkipSpace();
        if (!Text(row.m_Name, sizeof row.m_Name))
            return;
        int32_t discarded = 0;
        int32_t* const fields[] = {&row.m_Kind, &row.m_ShowCondition, &discarded, &row.m_Mode,
            &row.m_DrawValues[0], &row.m_DrawValues[1], &row.m_DrawValues[2], &row.m_DrawValues[3],
            &row.m_DrawValues[4], &row.m_DrawValues[5], &row.m_DrawValues[6], &row.m_Chance, &row.m_Duration,
            &row.m_LastValue};
        for (int32_t* field : fields) {
            SkipSpace();
            if (!Integer(*field))
                return;
        }
    }

private:
    // A run of at least one character up to the next tab; cut to fit the
    // field, the rest of the run skipped.
    bool Text(char* field, size_t size)
    {
        const char* start = m_At;
        while (*m_At != '\0' && *m_At != '\t')
            ++m_At;
        const size_t length = static_cast<size_t>(m_At - start);
        if (length == 0)
            return false;
        const size_t kept = length < size - 1 ? length : size - 1;
        std::memcpy(field, start, kept);
        field[kept] = '\0';
        return true;
    }

    void SkipSpace()
    {
        while (*m_At != '\0' && IsScanSpace(*m_At))
            ++m_At;
    }

    // An optional sign and at least one decimal digit. A number that does
    // not fit 32 bits does not match: the row ends there, the field keeps
    // its value.
    bool Integer(int32_t& field)
    {
        const char* p = m_At;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        if (*p < '0' || *p > '9')
            return false;
        const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
        int64_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            value = value * 10 + (*p - '0');
            if (value > limit)
                return false;
        }
        field = static_cast<int32_t>(negative ? -value : value);
        m_At = p;
        return true;
    }

    const char* m_At;
};

} // namespace

void BannerSprite::AddBannerDataToBArray(const char* text, zqvector<Banner>& list)
{
    if (text == nullptr)
        return;
    Banner row{};
    char line[cLineSize];
    int length = 0;
    bool cut = false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (!IsLineBreak(*p)) {
            // Beyond the buffer the line is cut; its rest is skipped.
            if (length < cLineSize - 1)
                line[length++] = *p;
            else
                cut = true;
            continue;
        }
        if (length == 0)
            continue;
        if (cut)
            CDxSound::dsprintf("# NOTE: banner table line cut at %d characters", cLineSize - 1);
        cut = false;
        line[length] = '\0';
        length = 0;
        RowScanner(line).Scan(row);
        row.m_Value0 = 0;
        list.Append(row);
    }
}

