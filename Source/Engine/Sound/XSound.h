#pragma once
// The sound side of every sprite and area. A facade reads a sound list (a
// text naming a folder on its first line, then one sound file per line) and
// plays its sounds by their index in that list, or any wave file by name,
// through an engine instance of its own, converting the game's effect units
// into the device's. It also decides whether anything may be heard: the
// player's sound settings, the screen-saver mode and the program being in
// front can silence every play. Static operations mute and pause the sounds
// of the whole program.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/FolderChanges.h"
#include "Foundation/XDownload.h"
#include "Sound/CDxSound.h"

class XMemory;

// Effect values in game units: volume 0 (silent) to 100 (full), pan -100
// (left) to 100 (right), pitch in tens of Hz (0: the wave's own rate), and
// the loop flag. Script verbs write the fields directly.
struct XSoundFX {
    int32_t m_Volume = 100;
    int32_t m_Pan = 0;
    int32_t m_Pitch = 0;
    bool m_Loop = false;

    XSoundFX() = default;
    XSoundFX(int32_t volume, int32_t pan, int32_t pitch, bool loop)
        : m_Volume(volume)
        , m_Pan(pan)
        , m_Pitch(pitch)
        , m_Loop(loop)
    {
    }

    // Volume 100, pan 0, pitch 0, no loop.
    void Init() { *this = XSoundFX(); }

    // The device's units: volume (v - 100) x 100, pan p^3 / 100 (truncated
    // toward zero), pitch x 10 Hz. Computed in 64 bits; a result that does
    // not fit the device's field is kept out of the device's range (the
    // field's nearest end, or the largest frequency for a negative pitch),
    // so the buffer refuses it as it refuses any out-of-range value.
    CDxSoundFX ToDxSoundFX() const;
};

class XSound : public XDownload {
public:
    // The engine instance of one facade.
    class XSoundManager : public CDxSound {
    public:
        XSoundManager() = default;
        ~XSoundManager() override;
    };

    // The list's first line begins with this text; the folder follows its
    // first '='.
    static constexpr const char* cSoundListHeader = "Sounds root path=";
    // Sounds beside the program folder, used when files are searched first.
    static constexpr const char* cFilesFirstRoot = "\\..\\CubbitSounds";
    static constexpr int cPathSize = 260;

    XSound();
    // Deletes the sound file block, the sound list and the sound manager, in
    // that order.
    ~XSound() override;
    XSound(const XSound&) = delete;
    XSound& operator=(const XSound&) = delete;

    // (Re)builds the manager, starts it on the main window and, with a list
    // name, loads the list. False when anything failed; the facade then
    // plays nothing. A failed start warns the player once per run; so does
    // an 8-bit primary buffer.
    bool XSoundInit(const char* soundListName = nullptr);
    // Frees the manager, the list and the sound block, as the destructor
    // does: the facade plays nothing until the next XSoundInit. For a
    // facade that outlives the sound device (a static one).
    void XSoundRelease();
    bool InitOK() const { return m_bInitOK; }

    // Reads the list; throws Exceptf when it cannot be loaded or its first
    // line is not the header.
    void LoadSoundList(const char* soundListName);
    // The path of sound `index` (root, a backslash and its line), in
    // s_pSoundNameBuffer. Throws Exceptf without a list, for an index not
    // below the count, or for an empty line.
    char* GetSoundName(uint32_t index);

    // Plays sound `index` of the list: the engine's cache first, then the
    // file or module resource loaded into the sound file block. An invalid
    // handle when the gate refuses or anything fails.
    DxSHandle XSoundPlay(uint32_t index, const XSoundFX& fx, const void* group);
    // The same for a signed index (a literal 0 would otherwise name a file
    // too); a negative index is past every list.
    DxSHandle XSoundPlay(int index, const XSoundFX& fx, const void* group)
    {
        return XSoundPlay(static_cast<uint32_t>(index), fx, group);
    }
    // Plays a wave file opened on disk exactly by the given name.
    DxSHandle XSoundPlay(const char* fileName, const XSoundFX& fx, const void* group);
    // Sets the caller's loop flag and plays sound `index` without a group.
    DxSHandle XSoundLoop(uint32_t index, XSoundFX& fx);

    // By handle and by group; not gated, they only touch sounds started
    // through the gate.
    void XSoundPlay(const DxSHandle& handle);
    void XSoundPause(const DxSHandle& handle);
    void XSoundStop(const DxSHandle& handle);
    void XSoundPlayGroup(const void* group);
    void XSoundPauseGroup(const void* group);
    void XSoundStopGroup(const void* group);
    void XSoundSetGroupEffects(const void* group, const XSoundFX& fx);

    // The sounds this facade's manager started, respectively every sound.
    void XSoundStopMine();
    void XSoundStopAll();

    // Mute (true) or unmute at full volume; pause where they are (true) or
    // go on. A failing buffer call is printed to the debug print.
    static void XSoundMuteAll(bool mute);
    static void XSoundPauseAll(bool pause);

    // No queue exists: queueing is refused, the rest does nothing.
    bool XSoundQueue(uint32_t index, const XSoundFX& fx);
    void XSoundEmptyQueue() {}
    uint32_t XSoundQueueSize() const { return 0; }

    uint32_t GetNumSounds() const { return m_nSounds; }
    const char* GetRoot() const { return m_Root; }
    XSoundManager* GetSoundManager() const { return m_pSoundManager.get(); }

    // Whether plays may be heard now (the play gate).
    bool MayPlay() const;

    // The last path GetSoundName built.
    static char s_pSoundNameBuffer[cPathSize];
    // A failed start has been reported to the player in this run.
    static bool s_bInitFailureReported;
    // The 8-bit primary check has been made in this run.
    static bool s_b8BitChecked;

    // The object's own plays (script sound verbs, foley sounds) use these.
    XSoundFX m_SoundFX;

private:
    void DeleteOwned();
    // Reads the next line of the list into `line`; false at the end of the
    // text.
    bool ReadListLine(char (&line)[cPathSize]);

    bool m_bInitOK = false;
    uint32_t m_nSounds = 0;
    std::unique_ptr<XMemory> m_pSoundList;
    // Each sound's path (the root, then its line), formed as the list loads.
    std::vector<std::string> m_SoundPaths;
    std::unique_ptr<XMemory> m_pSoundFile;
    std::unique_ptr<XSoundManager> m_pSoundManager;
    char m_Root[cPathSize] = {};
    // Sound files of the list that were not found: not searched for again
    // (a footstep every step) until a watched folder changes.
    FailedLookups m_MissingSounds;
};
