#include "Foundation/CShlGlobals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Input.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/Display.h"
#include "Platform/WindowSystem/Window.h"
#include "Sound/CDEngine.h"
#include "Sound/DirectMusicEngine.h"

CShlGlobals* g_ShlGlobals = nullptr;
CSSvGlobals* g_SSvGlobals = nullptr;
CDlgGlobals* g_DlgGlobals = nullptr;

namespace {

// The gauge's expectation when no start has stored one yet.
constexpr int32_t cDefaultNumInits = 506;
// The gauge is shown at most this often: the game's frame tick. When it
// was last shown (valid once shown since the gauge began).
constexpr uint32_t cGaugeShowEveryMs = 30;
bool s_GaugeShown = false;
uint32_t s_GaugeShownAt = 0;

bool InScreenSaverMode()
{
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode;
}

// Appends text to the zero-terminated contents of buffer (size bytes),
// dropping what does not fit.
} // namespace

CShlGlobals::CShlGlobals(plat::ModuleHandle instance)
    : m_hInstance(instance)
{
    m_frameCountdown = 14 * (15 + (plat::NextRandom() >> 2) % 10);

    const auto now = static_cast<uint32_t>(plat::WallClockSeconds());
    m_timeFirstLaunched = now;
    m_startTime = now;
    m_timeLastLaunched = now;

    const plat::DisplayInfo display = plat::GetDisplayInfo();
    m_displayRect = XRect(0, 0, display.width, display.height);
    m_bitsPerPixel = display.bitsPerPixel;
    SetWorkspaceRect();

    MakeGameObjects();

    const std::string file = plat::ModuleFileName(instance);
    SafeStringCopy(m_programFile, file.c_str(), sizeof m_programFile);
    const size_t cut = file.find_last_of("/\\");
    if (cut != std::string::npos)
        SafeStringCopy(m_programFolder, file.substr(0, cut).c_str(), sizeof m_programFolder);

    // Game paths without a leading backslash are relative to the current
    // folder, so the program folder is made current for the whole run.
    if (m_programFolder[0] != '\0') {
        m_startFolder = plat::CurrentFolder();
        plat::SetCurrentFolder(m_programFolder);
    }
}

CShlGlobals::~CShlGlobals()
{
    DirectMusicEngine::destruct_direct_music_engine(&m_pDirectMusicEngine);
    EndGameObjects();
    CDEngine::destruct_cd_engine(&m_pCDEngine);

    if (m_hMainMenu != nullptr) {
        plat::DestroyMenuObject(m_hMainMenu);
        m_hMainMenu = nullptr;
    }
    if (m_hPopupMenu != nullptr) {
        plat::DestroyMenuObject(m_hPopupMenu);
        m_hPopupMenu = nullptr;
    }
    if (m_hPaintCanMenu != nullptr) {
        plat::DestroyMenuObject(m_hPaintCanMenu);
        m_hPaintCanMenu = nullptr;
    }

    // Each module of both lists balances its load, except the program
    // module itself.
    for (int32_t i = 0; i < m_resourceModules.GetSize(); ++i) {
        if (m_resourceModules[i] != nullptr && m_resourceModules[i] != plat::ProgramModule())
            plat::ReleaseModule(m_resourceModules[i]);
    }
    for (int32_t i = 0; i < m_soundModules.GetSize(); ++i) {
        if (m_soundModules[i] != nullptr)
            plat::ReleaseModule(m_soundModules[i]);
    }
    m_resourceModules.RemoveAll();
    m_soundModules.RemoveAll();

    if (!m_startFolder.empty())
        plat::SetCurrentFolder(m_startFolder);
}

void CShlGlobals::UpdateSearchOrder()
{
    const int set = int(m_searchFilesFirst) + int(m_searchResourcesFirst) + int(m_searchDefault);
    if (set != 1) {
        m_searchFilesFirst = false;
        m_searchResourcesFirst = false;
        m_searchDefault = true;
    }
    m_filesFirst = m_searchFilesFirst;
}

char* CShlGlobals::MakeFullPath(const char* path, char* buffer)
{
    static char s_FullPath[cMaxPath];
    char* out = buffer != nullptr ? buffer : s_FullPath;
    const size_t size = cMaxPath;
    if (path == nullptr)
        path = "";

    // Paths that are already full are returned as they are: drive paths,
    // network paths, and native absolute paths (which is what the program
    // folder itself looks like on this platform).
    const bool network = path[0] == '\\' && path[1] == '\\';
    const bool drive = path[0] != '\0' && path[1] == ':';
    const bool native = path[0] == '/';
    if (network || drive || native) {
        if (out != path)
            SafeStringCopy(out, path, size);
        return out;
    }

    const char* base = ".";
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_programFolder[0] != '\0')
        base = g_ShlGlobals->m_programFolder;

    // The path may lie in the output buffer itself (a caller completing a
    // path in place), so the tail is built aside first.
    char tail[cMaxPath];
    if (path[0] == '.') {
        SafeStringCopy(tail, path + 1, sizeof tail);
    } else if (path[0] == '\\') {
        SafeStringCopy(tail, path, sizeof tail);
    } else {
        tail[0] = '\\';
        SafeStringCopy(tail + 1, path, sizeof tail - 1);
    }

    SafeStringCopy(out, base, size);
    AppendBounded(out, size, tail);
    return out;
}

char* CShlGlobals::MakeVersionString(char* buffer, uint32_t version)
{
    const unsigned kind = (version >> 28) & 0xF;
    const unsigned major = (version >> 24) & 0xF;
    const unsigned minor = (version >> 16) & 0xFF;
    const unsigned revision = (version >> 8) & 0xFF;
    const unsigned build = version & 0xFF;

    const size_t size = cMaxVersionString;
    int n = std::snprintf(buffer, size, "%u.%02u.%02u", major, minor, revision);
    const size_t used = n < 0 ? 0 : static_cast<size_t>(n);
    if (used >= size)
        return buffer;
    char* suffix = buffer + used;
    const size_t left = size - used;
    switch (kind) {
    case 0:
        break;
    case 1:
        std::snprintf(suffix, left, "d%u, %s %s", build, __DATE__, __TIME__);
        break;
    case 2:
        std::snprintf(suffix, left, "a%u, %s %s", build, __DATE__, __TIME__);
        break;
    case 3:
        std::snprintf(suffix, left, "b%u, %s %s", build, __DATE__, __TIME__);
        break;
    case 4:
        std::snprintf(suffix, left, "g%u", build);
        break;
    default:
        std::snprintf(suffix, left, "?%u", build);
        break;
    }
    return buffer;
}

const XRect& CShlGlobals::SetShlRect(const XRect& rect)
{
    m_shlRect = XRect(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    // The screen port takes the same size (width, height, row bytes and
    // byte size).
    XDrawPort::UpdateScreenDrawPort(m_shlRect);
    return m_shlRect;
}

const XRect& CShlGlobals::SetShlRect(const plat::Rect& rect)
{
    return SetShlRect(XRect(rect.left, rect.top, rect.right, rect.bottom));
}

const XRect& CShlGlobals::SetWorkspaceRect()
{
    const plat::DisplayInfo display = plat::GetDisplayInfo();
    m_workspaceRect = XRect(display.workLeft, display.workTop, display.workRight, display.workBottom);
    return m_workspaceRect;
}

plat::MenuHandle CShlGlobals::NewPopupMenu()
{
    if (m_hPopupMenu != nullptr)
        plat::DestroyMenuObject(m_hPopupMenu);
    m_hPopupMenu = plat::CreateMenuPopup();
    return m_hPopupMenu;
}

plat::MenuHandle CShlGlobals::LoadPopupMenu(int menuId)
{
    if (m_hPopupMenu != nullptr)
        plat::DestroyMenuObject(m_hPopupMenu);
    m_hPopupMenu = plat::LoadMenuResource(m_hInstance, menuId);
    return m_hPopupMenu;
}

void CShlGlobals::BeginInitGasGuage()
{
    if (InScreenSaverMode()) {
        // Input that arrived before the start-up began does not count as
        // the player waking the screen saver.
        plat::FlushInputMessages(plat::msg::KeyFirst, plat::msg::KeyLast);
        plat::FlushInputMessages(plat::msg::MouseFirst, plat::msg::MouseLast);
    }
    m_gaugeActive = 1;
    m_gaugeCount = 0;
    m_gaugeCursorTaken = false;
    s_GaugeShown = false;
    m_gaugeExpected = g_DataFile.GetInstZQInt("Num Inits", cDefaultNumInits, false);
}

void CShlGlobals::UpdateInitGasGuage()
{
    if (m_gaugeActive == 0)
        return;

    if (!m_gaugeCursorTaken) {
        plat::GetCursorPosition(m_gaugeCursorX, m_gaugeCursorY);
        m_gaugeCursorTaken = true;
    }

    ++m_gaugeCount;
    if (m_gaugeExpected <= 0)
        return;

    if (InScreenSaverMode()) {
        plat::InputMessage message;
        if (plat::PeekInputMessage(plat::msg::KeyFirst, plat::msg::KeyLast, false, &message)
            || plat::PeekInputMessage(plat::msg::LeftButtonDown, plat::msg::MouseLast, false, &message))
            throw eSSEarlyAbort;
        // Small moves are the jitter of a mouse nobody touches; they are
        // taken out of the queue so that a real move behind them is seen.
        while (plat::PeekInputMessage(plat::msg::MouseMove, plat::msg::MouseMove, true, &message)) {
            if (std::abs(message.x - m_gaugeCursorX) >= 2 || std::abs(message.y - m_gaugeCursorY) >= 2)
                throw eSSEarlyAbort;
        }
    }

    if (g_DlgGlobals == nullptr)
        return;
    CDlgGlobals& dlg = *g_DlgGlobals;
    const XRect& bar = dlg.m_splashBarRect;
    const int64_t width = int64_t(bar.right) - bar.left;
    // A start with more steps than the last one expected keeps the bar full
    // rather than running past its end.
    const int64_t done = std::min<int64_t>(m_gaugeCount, m_gaugeExpected);
    XRect filled = bar;
    filled.right = bar.left + static_cast<int>(done * width / m_gaugeExpected);
    if (filled.right == dlg.m_splashFilledRect.right)
        return;
    dlg.m_splashFilledRect = filled;

    if (dlg.m_hSplashWnd == nullptr)
        return;
    plat::Rect dirty{bar.left - 1, bar.top, bar.right + 1, bar.bottom};
    if (InScreenSaverMode()) {
        dirty.left += dlg.m_splashLeft;
        dirty.right += dlg.m_splashLeft;
        dirty.top += dlg.m_splashTop;
        dirty.bottom += dlg.m_splashTop;
    }
    plat::InvalidateWindowArea(dlg.m_hSplashWnd, &dirty, false);
    // Each step of the bar is marked at once, but shown at most once a
    // frame tick: a start counts hundreds of steps, and every repaint is a
    // present that waits for the display. A step left unshown is shown with
    // the next one that is, or not at all when the splash closes first.
    const uint32_t now = plat::Milliseconds();
    if (s_GaugeShown && now - s_GaugeShownAt < cGaugeShowEveryMs)
        return;
    s_GaugeShown = true;
    s_GaugeShownAt = now;
    plat::RepaintWindowNow(dlg.m_hSplashWnd);
}

void CShlGlobals::EndInitGasGuage()
{
    g_DataFile.SetInstZQInt("Num Inits", m_gaugeCount);
    m_gaugeActive = 0;
}

void NewGlobals(plat::ModuleHandle instance)
{
    DeleteGlobals();
    g_ShlGlobals = new CShlGlobals(instance);
    g_SSvGlobals = new CSSvGlobals;
    g_DlgGlobals = new CDlgGlobals;
}

namespace {
void (*s_DeletionObserver)(const void*) = nullptr;

template <class T>
void DeleteSettingsObject(T*& object)
{
    if (object != nullptr && s_DeletionObserver != nullptr)
        s_DeletionObserver(object);
    delete object;
    object = nullptr;
}
} // namespace

void DeleteGlobals()
{
    // Screen saver first; the dialog settings outlive the shell's engines.
    DeleteSettingsObject(g_SSvGlobals);
    DeleteSettingsObject(g_ShlGlobals);
    DeleteSettingsObject(g_DlgGlobals);
}

void SetGlobalsDeletionObserverForTesting(void (*observer)(const void* object))
{
    s_DeletionObserver = observer;
}
