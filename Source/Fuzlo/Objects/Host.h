#pragma once
// A named container of interactive objects kept in depth order. Every room
// is a host, and so is every interactive object (a basket, the toy chest, a
// crib or a baby can hold other objects); hosts nest.
//
// A host keeps its contents back to front (index 0 is drawn first, the last
// entry is the front-most object) and re-sorts them once a frame by foot
// line (FixZOrder); it hands the world manager's per-frame passes to its
// contents front to back, gated by its open mode; it answers queries over
// its contents, optionally recursing into nested hosts and filtered by a
// match predicate; and it fills itself with its first objects once, the
// first time a host of its name is set up.
//
// The world manager owns the objects and is the only party that moves them
// between hosts (Oberon::MoveZuraToHost calls RemZura on the old host and
// AddZura on the new one). A null entry is a removed object not compacted
// yet, or an empty slot of a deep host.
//
// A host that was never initialised (InitHost) runs no passes, sorts
// nothing, saves and loads nothing and cleans nothing up when destroyed;
// queries, AddZura and RemZura work all the same.

#include <cstdint>
#include <memory>
#include <string>

#include "Foundation/XSmartObject.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Objects/ObjectTypes.h"

class Area;
class HostXIndex;
class Match;
class Sprite_Fridgeling;
class ToySprite;
struct ZuraInfo;
class ZuraSprite;

class Host : public virtual XSmartObject {
public:
    static constexpr int cNameSize = 256;
    static constexpr int cTabsSize = 256;

    Host();
    // Copies every field, the contents list included (the copy lists the
    // same objects); the smart-pointer ring is not copied.
    Host(const Host& other);
    Host& operator=(const Host& other);
    // See the .cpp: saves or forgets the contents, then marks them for
    // deletion during play or deletes them at program end.
    ~Host() override;

    // ---- virtual operations, in table order ----

    // The three passes of a frame, front to back.
    virtual void RunClicks();
    virtual void RunAlways();
    virtual void RunUpdate();
    virtual bool GetIsHostZuraSprite() const { return false; }
    // Rebuilds the objects saved under this host's name and puts them
    // inside (HostSave.cpp); the saved keys stay as they are. A damaged
    // store loads nothing, or skips only the damaged records, with a debug
    // note.
    virtual void load_contained_sprites();
    // load_contained_sprites for an object made from its saved record: its
    // contents were saved under the name its saved session identifier gave
    // it, which may differ from its own when another object took that
    // identifier first at this start. They are read from there; the end's
    // save writes them under its own name.
    void LoadContentsSavedAs(int16_t savedID);
    // keep true writes one record per toy and stain this host holds (both
    // keys deleted when there is none); keep false forgets what was saved.
    // Nothing happens on an uninitialised host, during start-up or as the
    // system screen saver.
    virtual void save_contained_sprites(bool keep);
    // Asks the world manager to move the object in at the default position;
    // containers override it to refuse, pick a slot or centre the object.
    virtual bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper);
    // Makes the toy `item` (variant `variant`) from "\Resource\Voda\<item>.toy"
    // and moves it in, centred on the point (only while there is room) or
    // at the slot (only into a free slot). Null, with nothing added, when
    // there is no room, the module or item is missing, or what it makes is
    // not a toy (that object is deleted).
    virtual ToySprite* InitFillVoda(const char* item, int variant, const XPoint& point);
    virtual ToySprite* InitFillVoda(const char* item, int variant, int slot);
    // Runs RealFillOnce the first time a host of this name is set up (the
    // settings key "Host <name>'s OnceOnly").
    virtual void InitFillOnce();
    virtual void RealFillOnce() {}
    virtual void AddZuraExtraCode(ZuraSprite&) {}
    virtual void RemZuraExtraCode(ZuraSprite&) {}

    // ---- set-up ----

    // Names the host (a room by its name, an object by its item name and
    // session id), sets it initialised, deep and open as asked, sizes a deep
    // host's slots, then InitFillOnce.
    void InitHost(EOpen open, bool deep, int slots);

    // ---- accessors ----

    bool GetHostInit() const { return m_HostInit; }
    const char* GetHostName() const { return m_HostName; }
    int GetHostDeep() const { return m_HostDeep ? 1 : 0; }
    bool GetHostSave() const { return m_HostSave; }
    bool SetHostSave(bool save) { return m_HostSave = save; }
    EOpen GetHostOpen() const { return m_HostOpen; }
    // Posts the open-mode message to the modeless dialog while one is
    // stored and the mode changes; then stores the mode.
    EOpen SetHostOpen(EOpen open);
    static int GetHostNest() { return s_HostNest; }
    static int IncHostNest() { return ++s_HostNest; }
    static int DecHostNest() { return --s_HostNest; }
    // The object this host belongs to (null for a room), the room this host
    // is (null for an object).
    ZuraSprite* GetHostZura();
    Area* GetHostArea();
    const zqvector<ZuraSprite*>& GetHostContents() const { return m_Contents; }
    // The contents by place (HostXIndex), built anew when objects came or
    // left since it was last asked for.
    const HostXIndex& GetHostXIndex();
    // A contained object's draw rectangle changed (its watcher's call).
    void NoteIndexedMove(ZuraSprite& zura);

    // ---- contents (the world manager's calls) ----

    ZuraSprite& AddZura(ZuraSprite& zura, int slot);
    ZuraSprite& RemZura(ZuraSprite& zura);
    // Whether the slot holds no object; a slot outside the contents is
    // never free.
    bool GetSpotOkay(int slot) const;

    // ---- depth ----

    void FixZOrder(bool all);
    void FixZFixes(int index, zqvector_unsafe<ZuraSprite*>& list);

    // ---- queries: append to the caller's list, return the number appended ----

    int GetHostList(zqvector<ZuraSprite*>& out, const Match& match, int flags = 0) const;
    int GetHostList(zqvector<XTSmartPtr<ZuraSprite*>>& out, const Match& match, int flags = 0) const;
    int GetHostList(zqvector<ZuraSprite*>& out, int flags) const;
    int GetHostList(zqvector<XTSmartPtr<ZuraSprite*>>& out, int flags) const;
    // The number the same query would return.
    int GetHostSize(const Match& match, int flags) const;
    int GetHostSize(int flags) const;

    // ---- saving ----

    // Start-up finished and not running as the system screen saver.
    bool GetSaveOkay() const;

    // ---- debug ----

    // s_HostNest tab characters (at most 255).
    const char* GetHostTabs();

    // The settings keys of a host name.
    static std::string OnceOnlyKey(const char* hostName);
    static std::string ListSizeKey(const char* hostName);
    static std::string ZuraInfoKey(const char* hostName);

    // Reads a binary value of exactly `size` bytes; false (buffer untouched)
    // when it is missing or of any other size.
    static bool ReadExactValue(const std::string& key, void* buffer, uint32_t size);

    // Saved contents whose settings entries are gone while their records
    // file stayed: looked for only while the settings read at this start
    // had never been saved at an exit (deleted or reset since). Found, with
    // the count the file's length gives; Damaged when its length is no
    // whole number of records; None otherwise.
    enum class EUnlisted { None, Found, Damaged };
    static EUnlisted FindUnlistedRecords(const char* hostName, int32_t& count);

    // The most records one host's saved contents may hold, and the deepest
    // nesting of containers rebuilt inside one another.
    static constexpr int32_t cMaxSavedRecords = 4096;
    static constexpr int cMaxLoadNest = 64;

    // Saved contents that could not be read whole (a damaged or foreign
    // records file, a count that does not match it, records out of range):
    // the records were kept aside and the host started as new. Each is
    // noted once, for the program to tell the player; the oldest first.
    struct DamagedSave {
        std::string host;  // the host's name
        std::string aside; // where the damaged records were kept (CDataFile::KeepInstDataAside)
    };
    static bool TakeDamagedSaveNotice(DamagedSave& notice);

    // The host name of an object: the item name cut so that it, a space and
    // the session id fit 255 characters.
    static void FormatObjectHostName(char (&out)[cNameSize], const char* itemName, int16_t sessionID);

protected:
    // Runs the pass on each non-null entry from the front-most down (only
    // the first one met with frontOnly), with the nesting counter raised.
    void RunPass(void (Host::*pass)(), bool frontOnly);
    // The query without the list flag 0x10, appending to `out`.
    void AppendHostList(zqvector<ZuraSprite*>& out, const Match& match, int flags) const;
    // One entry of a recursive query: the entry when it passes, then the
    // nested host's own query.
    void AppendWithNested(zqvector<ZuraSprite*>& out, ZuraSprite* entry, const Match& match, int flags) const;
    int CountWithNested(ZuraSprite* entry, const Match& match, int flags) const;
    // Makes a toy of the item through its add-on module and initialises it;
    // null (and nothing left behind) when that fails.
    static ToySprite* MakeFillToy(const char* item, int variant);
    // Rebuilds a letter magnet from its record: stuck flag, letter, identity,
    // and when stuck its fixed place on the fridge.
    void RestoreMagnet(Sprite_Fridgeling& magnet, ZuraInfo& info);

    static int s_HostNest;

    bool m_HostInit = false;
    bool m_HostDeep = false;
    bool m_HostSave = false;
    EOpen m_HostOpen = eOpen_Closed;
    zqvector<ZuraSprite*> m_Contents;

    // An area marks its host part while the area is whole (from the end of
    // its constructor's start to the start of its destructor), so that
    // GetHostArea answers without a cast through the type tree; a copy of
    // a host's state does not carry it.
    void SetHostIsArea(bool isArea) { m_HostIsArea = isArea; }

private:
    bool m_HostIsArea = false;
    // Counts the changes of the contents' set; the index is rebuilt when it
    // was built for another count.
    void ContentsChanged() { ++m_ContentsChanges; }
    uint64_t m_ContentsChanges = 0;
    std::unique_ptr<HostXIndex> m_XIndex;

protected:
    // The texts last: a frame reads a host's state above, which then shares
    // the cache line of its table of calls.
    char m_HostName[cNameSize] = {};
    char m_HostTabs[cTabsSize] = {};
};
