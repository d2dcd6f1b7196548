/*
 * Turns plays asked for by list index or by file name into calls on an engine instance that each
 * facade owns. XSoundInit has to succeed before the gate lets a play through: it starts the
 * manager, then turns the list into ready-made paths and creates the block that wave files are
 * loaded into. A play by index takes its path, tries the manager's cache and loads the file only
 * when that gives no valid handle. Failures during a start or a play travel as Exceptf and end
 * here as a debug print with false or an invalid handle.
 */
#include "Sound/XSound.h"

#include <cstring>
#include <limits>
#include <string>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XMemory.h"
#include "Sound/DxSoundCheck.h"

namespace {


// The engine's cooperative level for a program that sets the primary format.
constexpr uint32_t cPriorityLevel = 2;

// Strings of the two start warnings.
constexpr int cSoundErrorCaption = 5535;
constexpr int cSorryProlog = 5513;

// Clamps where a plain cast could wrap into a valid value. Volume 42949773 becomes 4294967300
// device units, which a cast would turn into 4; here it becomes 2147483647.
int32_t ToInt32Saturated(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The switch of a start warning; none (always shown) without dialog settings.
bool* WarningSwitch(bool CDlgGlobals::*member)
{
    return g_DlgGlobals != nullptr ? &(g_DlgGlobals->*member) : nullptr;
}

// Keeps no count itself: the callers test and set the static flags that limit each warning to one
// per run.
void WarnOnce(ErrorType error, bool CDlgGlobals::*showSwitch)
{
    WarnErr::WarningMessageWithShutoff(error, cSoundErrorCaption, cSorryProlog, WarningSwitch(showSwitch), 0,
                                       nullptr, nullptr, 0);
}

// The primary buffer's sample size; 0 without one. Read from the device,
// since only the engine instance that opened it learnt the size.
uint16_t PrimaryBitsPerSample()
{
    plat::PcmFormat format;
    // A closed device or a failed query gives 0, which differs from 8 and so raises no warning.
    if (CDxSound::s_pPDSB == nullptr || plat::Failed(CDxSound::s_pPDSB->GetPrimaryFormat(format)))
        return 0;
    return format.bitsPerSample;
}

// Undoes one XLock when it goes out of scope.
class ListBlockLock {
public:
    explicit ListBlockLock(XMemory& block)
        : m_Block(block)
        , m_Data(block.XLock())
    {
    }
    ~ListBlockLock()
    {
        // A lock that gave null is not undone, so locks and unlocks stay paired.
        if (m_Data != nullptr)
            m_Block.XUnlock();
    }
    ListBlockLock(const ListBlockLock&) = delete;
    ListBlockLock& operator=(const ListBlockLock&) = delete;
    void* Data() const { return m_Data; }

private:
    // Held by reference, so the block must outlive the guard.
    XMemory& m_Block;
    void* m_Data;
};

void StripLineFeed(char* line)
{
    const size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n')
        line[n - 1] = '\0';
}

} // namespace

// ---- effect values ----

CDxSoundFX XSoundFX::ToDxSoundFX() const
{
    // Volume 100 gives 0, 50 gives -5000 and 0 gives -10000. Widening comes before the
    // subtraction, which could overflow in 32 bits.
    const int64_t volume = (int64_t(m_Volume) - 100) * 100;

    // |pan| above 2^21 - 1 would overflow the cube even in 64 bits; such a
    // pan is far past the device's range either way.
    constexpr int64_t cLargestCubable = (int64_t(1) << 21) - 1;
    // The cube keeps small pans near the centre: 100 gives 10000, 50 gives 1250, -50 gives -1250,
    // and 4 gives 0 because 64 / 100 truncates.
    const int64_t p = m_Pan;
    int64_t pan = 0;
    if (p > cLargestCubable)
        pan = std::numeric_limits<int64_t>::max();
    else if (p < -cLargestCubable)
        pan = std::numeric_limits<int64_t>::min();
    else
        pan = p * p * p / 100;

    // A negative frequency or one past the field reads as the largest
    // frequency, which no buffer takes.
    const int64_t pitch = int64_t(m_Pitch) * 10;
    // Pitch 2205 gives 22050 Hz and 0 stays 0. The upper test is needed because the largest 32-bit
    // pitch times ten exceeds an unsigned 32-bit field.
    const uint32_t frequency = pitch < 0 || pitch > int64_t(std::numeric_limits<uint32_t>::max())
        ? std::numeric_limits<uint32_t>::max()
        : static_cast<uint32_t>(pitch);

    return CDxSoundFX(ToInt32Saturated(volume), ToInt32Saturated(pan), frequency, m_Loop);
}

// ---- life ----

char XSound::s_pSoundNameBuffer[XSound::cPathSize] = {};
bool XSound::s_bInitFailureReported = false;
bool XSound::s_b8BitChecked = false;

XSound::XSoundManager::~XSoundManager() = default;

XSound::XSound() = default;

XSound::~XSound()
{
    DeleteOwned();
}

// Leaves m_bInitOK and m_nSounds to the callers. A stale count does no harm, since GetSoundName
// refuses a null list before it looks at the count.
void XSound::DeleteOwned()
{
    m_pSoundFile.reset();
    m_pSoundList.reset();
    m_SoundPaths.clear();
    m_pSoundManager.reset();
}

void XSound::XSoundRelease()
{
    DeleteOwned();
    m_bInitOK = false;
    m_nSounds = 0;
}

bool XSound::XSoundInit(const char* soundListName)
{
    // A restart drops the earlier manager and list, and the flag falls before anything can throw,
    // so a failed restart leaves the gate shut.
    DeleteOwned();
    m_bInitOK = false;
    try {
        m_pSoundManager = std::make_unique<XSoundManager>();
        if (!m_pSoundManager)
            DX_THROW("SoundManager class failed to construct itself.");
        const plat::WindowHandle window = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
        if (!m_pSoundManager->Init(window, cPriorityLevel)) {
            // The flag is shared by all facades: a later failure shows no second warning but still
            // throws, so its XSoundInit also returns false.
            if (!s_bInitFailureReported)
                WarnOnce(eErrSoundInit, &CDlgGlobals::m_warnAboutSoundInit);
            s_bInitFailureReported = true;
            DX_THROW("SoundManager class was unable to initialize.");
        }
        // Without a list name there is neither a list nor a sound block. Plays by file name still
        // work, while a play by index throws in GetSoundName and ends as an invalid handle.
        if (soundListName != nullptr) {
            LoadSoundList(soundListName);
            m_pSoundFile = std::make_unique<XMemory>(m_LibraryList);
            if (!m_pSoundFile)
                DX_THROW("SoundFile XMemory object failed to construct itself.");
        }
    } catch (const Exceptf& error) {
        // A list that fails to load also takes down the manager that had already started, so no
        // half-built facade remains.
        DeleteOwned();
        CDxSound::dsprintf("XSound class failed to init because: \"%s\"", error.Text());
        return false;
    }

    // Reached only after a successful start. The check counts as made even when the format could
    // not be read, so it is not repeated.
    if (!s_b8BitChecked) {
        if (PrimaryBitsPerSample() == 8)
            WarnOnce(eErr8BitSoundCard, &CDlgGlobals::m_warnAbout8BitSound);
        s_b8BitChecked = true;
    }
    m_bInitOK = true;
    return true;
}

// ---- the sound list ----

bool XSound::ReadListLine(char (&line)[cPathSize])
{
    // At the end of the text the line is emptied, so the header test on an empty list compares an
    // empty string and not an unset buffer.
    if (m_pSoundList->fgets(line, cPathSize) == nullptr) {
        line[0] = '\0';
        return false;
    }
    return true;
}

void XSound::LoadSoundList(const char* soundListName)
{
    // Cleared before anything can throw: after a failed load the count is 0 and every index is
    // refused.
    m_nSounds = 0;
    m_SoundPaths.clear();
    m_Root[0] = '\0';
    m_pSoundList = std::make_unique<XMemory>(m_LibraryList);
    if (!m_pSoundList)
        DX_THROW("SoundList XMemory object failed to construct itself.");
    if (soundListName == nullptr || m_pSoundList->XLoadFromFile(soundListName, "rt", 0, false) != eErrNone)
        DX_THROW("Unable to load sound list \"%s\"", soundListName != nullptr ? soundListName : "");

    // The block stays locked while its lines are read, and the guard also releases it when the
    // header test throws.
    ListBlockLock lock(*m_pSoundList);
    char line[cPathSize];
    ReadListLine(line);
    if (std::strncmp(line, cSoundListHeader, std::strlen(cSoundListHeader)) != 0)
        DX_THROW("Unable to parse sound list \"%s\", expected first line to be \"%s\"\n but found \"%s\"",
                 soundListName, cSoundListHeader, line);

    // The line feed has to go first or it would end up inside the root. For "Sounds root path=Foo"
    // the root is "\Foo", or "\..\CubbitSounds\Foo" when files are searched first. The header test
    // has proved that an '=' exists, so strchr cannot return null.
    StripLineFeed(line);
    std::string root = g_ShlGlobals != nullptr && g_ShlGlobals->m_filesFirst ? cFilesFirstRoot : "";
    root += '\\';
    root += std::strchr(line, '=') + 1;
    SafeStringCopy(m_Root, root.c_str(), sizeof m_Root);

    // The list ends at the text's end or at its first empty line. Each
    // sound's path is formed here once: a script plays its sounds by index
    // many times a second (a sleeping baby's every breath).
    std::vector<std::string> paths;
    while (ReadListLine(line) && line[0] != '\n') {
        // A line that starts with a NUL names nothing: kept empty, refused
        // when asked for.
        StripLineFeed(line);
        // The empty entry keeps later sounds at their own index. Otherwise a root "\Foo" and a
        // line "a.wav" give "\Foo\a.wav".
        paths.push_back(line[0] == '\0' ? std::string() : std::string(m_Root) + '\\' + line);
    }
    m_pSoundList->rewind();
    // Paths and count are set together once the whole list is read, so the bounds test in
    // GetSoundName matches the vector.
    m_SoundPaths = std::move(paths);
    m_nSounds = uint32_t(m_SoundPaths.size());
}

// The result lies in one static buffer shared by all facades, so the next call on any of them
// overwrites it; a caller that keeps the path must copy it.
char* XSound::GetSoundName(uint32_t index)
{
    if (!m_pSoundList)
        DX_THROW("Sound list not initialized?!");
    if (index >= m_nSounds)
        DX_THROW("Bad sound number?!: %ld (%ld nsounds)", long(index), long(m_nSounds));

    if (m_SoundPaths[index].empty())
        DX_THROW("szBuffer is zero length");
    SafeStringCopy(s_pSoundNameBuffer, m_SoundPaths[index].c_str(), sizeof s_pSoundNameBuffer);
    return s_pSoundNameBuffer;
}

// ---- playing ----

bool XSound::MayPlay() const
{
    if (!m_bInitOK)
        return false;
    // One setting counts per mode: the screen saver obeys only its own switch, the normal program
    // only the sound effects switch. A missing screen saver settings object does not silence
    // anything.
    const CShlGlobals* shl = g_ShlGlobals;
    const bool screenSaver = shl != nullptr && shl->m_inScreenSaver;
    if (screenSaver && g_SSvGlobals != nullptr && !g_SSvGlobals->m_ssvPlaySound)
        return false;
    if (!screenSaver && shl != nullptr && !shl->m_playSoundEffects)
        return false;
    // Applies in both modes. Without the shell globals nothing plays at all.
    if (shl == nullptr || (shl->m_onlySoundInFront && !shl->m_appActive))
        return false;
    return true;
}

DxSHandle XSound::XSoundPlay(uint32_t index, const XSoundFX& fx, const void* group)
{
    DxSHandle handle;
    if (!MayPlay())
        return handle;
    try {
        const char* path = GetSoundName(index);
        if (!m_pSoundManager || !m_pSoundFile)
            DX_THROW("Null Pointers XSoundPlay( soundIndex )");
        // A file not found stays missing until a watched folder changes.
        if (m_MissingSounds.Failed(path))
            return handle;
        const CDxSoundFX dxFX = fx.ToDxSoundFX();
        // An invalid handle here is no error yet; it sends the play on to load the file.
        handle = m_pSoundManager->PlayCachedSound(path, dxFX, group);
        if (!handle.IsValid()) {
            const ErrorType loaded = m_pSoundFile->XLoadFromFile(path, "rb", 0, false);
            if (loaded == eErrFileNotFound || loaded == eErrAssetNotFound) {
                // Only a file that was not found is remembered, and later plays of it return
                // quietly before the cache is tried. Other load errors are tried again at the next
                // play.
                m_MissingSounds.Remember(path);
                DX_THROW("Unable to find sound file: \"%s\"", path);
            }
            if (loaded != eErrNone)
                DX_THROW("Unknown error sound file: \"%s\"", path);
            // The data pointer holds only inside this scope. The unlock runs on a throw too, so
            // the block is free when the next sound is loaded into it.
            ListBlockLock lock(*m_pSoundFile);
            if (lock.Data() == nullptr)
                DX_THROW("Unknown error sound file: \"%s\"", path);
            handle = m_pSoundManager->CacheAndPlaySound(path, lock.Data(),
                                                        static_cast<uint32_t>(m_pSoundFile->GetSize()), dxFX, group);
        }
    } catch (const Exceptf& error) {
        CDxSound::dsprintf("Unable to play sound because:\n%s", error.Text());
        handle.Validate(false);
    }
    return handle;
}

DxSHandle XSound::XSoundPlay(const char* fileName, const XSoundFX& fx, const void* group)
{
    DxSHandle handle;
    if (!MayPlay() || !m_pSoundManager)
        return handle;
    // The name goes straight to the manager, past the list, the sound block and the record of
    // missing files, so this works on a facade started without a list.
    try {
        handle = m_pSoundManager->Play(fileName, fx.ToDxSoundFX(), group);
    } catch (const Exceptf& error) {
        CDxSound::dsprintf("Unable to play sound because:\n%s", error.Text());
        handle.Validate(false);
    }
    return handle;
}

DxSHandle XSound::XSoundLoop(uint32_t index, XSoundFX& fx)
{
    // Written into the caller's object, so a later play with the same effects loops as well until
    // the caller clears the flag.
    fx.m_Loop = true;
    return XSoundPlay(index, fx, nullptr);
}

// ---- by handle, by group, over slots ----

void XSound::XSoundPlay(const DxSHandle& handle)
{
    // Without a manager, before a start or after a release, this and the other handle and group
    // calls do nothing. Unlike the gated plays they catch no Exceptf, so one thrown by the manager
    // reaches the caller.
    if (m_pSoundManager)
        m_pSoundManager->Play(handle);
}

void XSound::XSoundPause(const DxSHandle& handle)
{
    if (m_pSoundManager)
        m_pSoundManager->Pause(handle);
}

void XSound::XSoundStop(const DxSHandle& handle)
{
    if (m_pSoundManager)
        m_pSoundManager->Stop(handle);
}

void XSound::XSoundPlayGroup(const void* group)
{
    if (m_pSoundManager)
        m_pSoundManager->GPlay(group);
}

void XSound::XSoundPauseGroup(const void* group)
{
    if (m_pSoundManager)
        m_pSoundManager->GPause(group);
}

void XSound::XSoundStopGroup(const void* group)
{
    if (m_pSoundManager)
        m_pSoundManager->GStop(group);
}

void XSound::XSoundSetGroupEffects(const void* group, const XSoundFX& fx)
{
    if (m_pSoundManager)
        m_pSoundManager->GSetEffects(group, fx.ToDxSoundFX());
}

void XSound::XSoundStopMine()
{
    if (m_pSoundManager)
        m_pSoundManager->StopMySounds();
}

// Goes through this facade's manager, so a facade that has not started stops nothing, whereas the
// static mute and pause need no instance.
void XSound::XSoundStopAll()
{
    if (m_pSoundManager)
        m_pSoundManager->StopAll();
}

// The shell calls these from its window procedure, which lets only the
// engine's error numbers through: a failing buffer call is printed here.
void XSound::XSoundMuteAll(bool mute)
{
    try {
        CDxSound::MuteAll(mute);
    } catch (const Exceptf& error) {
        CDxSound::dsprintf("%s", error.Text());
    }
}

void XSound::XSoundPauseAll(bool pause)
{
    try {
        CDxSound::PauseAll(pause);
    } catch (const Exceptf& error) {
        CDxSound::dsprintf("%s", error.Text());
    }
}

bool XSound::XSoundQueue(uint32_t, const XSoundFX&)
{
    return false;
}
