#pragma once
// The base class of every toy, food, clothing and small household item the
// player can pick up, in the program and in the add-ons. On top of
// ZuraSprite it has
//   - a fixed initialisation sequence (InitToy) made of hooks;
//   - the item's art, sound list and event banners, found by its resource
//     name (string 1002 of its add-on module) under
//     "\Art\Sprites\Voda\<name>\";
//   - the default film-strip groups on grab, drop and host changes;
//   - the still "away" picture a container draws for a stored item;
//   - a temperature, with steam shown over the item while it is hot.
//
// Add-on modules derive their items from this class through the program's
// exported class library: the order of the members and of the virtual
// operations below is part of that interface. Never reorder them, and add
// new virtual operations only after the last one.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Objects/ZuraSprite.h"

class CharacterSprite;
class Filmstrip;
class SteamSprite;

class ToySprite : public ZuraSprite {
public:
    // The temperature at and above which the item steams.
    static constexpr int cSteamTemperature = 50;
    static constexpr int cMaxTemperature = 100;
    // A cooling item loses its delta on one frame in this many percent.
    static constexpr int cCoolingChance = 20;
    // The folder of every item's art, and the size of the resource name and
    // of the paths made from it.
    static constexpr const char* cArtFolder = "\\Art\\Sprites\\Voda\\";
    static constexpr unsigned cNameSize = 256;
    static constexpr unsigned cPathSize = 256;

    ToySprite() = default;
    // Deletes the away strip; marks an attached steam sprite for deletion.
    ~ToySprite() override;

    // ---- overrides of the bases ----

    bool GetIsVoda() const override { return true; }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    // The default groups (see DefaultGroupsApply): the grabbed group, and
    // the item's first event banner made the pending one.
    void RunClicksGrabbed(const char* group) override;
    // The dropped and resting groups; an item without them is kept in the
    // room instead.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void AddInHostExtraCode(Host& host) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    // Away frames: "AwayA" plus the offset, placed on the spot (see
    // MoreAwayFrameTo), drawn as a still picture.
    void MoveAwayFrameTo(int offset, XRect& spot, XPoint& shift) override;
    void MoreAwayFrameTo(int16_t frame, XRect& spot, XPoint& shift) override;
    void DrawAwayFrameTo(XDrawPort* port) override;
    // The steam follows the item into the area that holds it.
    void RunAlways() override;
    // A film-strip item advances its strip one step a frame.
    void RunUpdate() override;

    // ---- virtual operations added here, in table order ----

    // The fixed initialisation, run once on a new or restored item: the
    // hooks below in their set order. `fresh` is true for a new item, false
    // for one restored from saved data; `host` is the host that will hold a
    // restored item, or null. Both go unchanged to InitToyExtraCode.
    virtual void InitToy(bool fresh, Host* host);
    virtual bool GetDontBringToScreenSaver() const { return false; }
    virtual bool is_song_record() const { return false; }
    virtual void pre_init_zura_sprite() {}
    virtual void pre_init_toy_resources() {}
    virtual void pre_init_toy_host_stuff() {}
    virtual void post_init_toy_host_stuff() {}
    // Main strip, away strip, sound list and event banners from the
    // resource name. A missing name, or one that is unsafe in a path, loads
    // nothing (with a debug line).
    virtual void InitToyResources();
    // Items set their adjectives and state here.
    virtual void InitToyExtraCode(bool, Host*) {}
    virtual void InitToyHostStuff() {}
    // The item's instance name held in its item word, for items that give
    // the word one (a record names its song); none by default. Closets
    // that allow one item of a name per room compare it.
    virtual const char* get_item_instance_name() const { return nullptr; }
    // Whether the item, held by the user, works on the top of the baby's
    // head (a brush brushing it, a watering can pouring on it). False
    // unless the item's class says otherwise.
    virtual bool IsOnTopOfHead(const ZuraSprite& /*baby*/) const { return false; }

    // ---- non-virtual operations ----

    Filmstrip* get_away_filmstrip() const { return m_AwayFilmstrip; }
    SteamSprite* get_steam_sprite() const { return m_SteamSprite.Get(); }
    void set_steam_sprite(SteamSprite* steam);
    int get_temperature() const { return m_Temperature; }
    // The change of temperature per frame; positive heats.
    void set_temperature_delta(const int& delta) { m_TemperatureDelta = delta; }
    // One frame of heating or cooling, kept within 0..100.
    void alter_temperature();
    // Starts or stops the steam when the temperature crosses 50.
    void on_temperature_changed(const int& old);
    void on_start_steaming();
    void on_stop_steaming();
    // Starts steam on a hot item without it, removes played-out steam of a
    // cooled item, loops the steam of a hot one.
    void check_for_steam_looping();
    // Requires attached steam: removes it at once and cools the item to 0.
    void kill_steam_immediately();
    void on_add_to_toy_chest();
    void on_add_to_cabinet();

    // InitToy on a toy just made; when its set-up raises an engine error (a
    // package's figure or file missing) the toy is deleted, the error
    // cleared with a debug line, and the answer is null.
    static ToySprite* InitNewToy(ToySprite* toy, bool fresh, Host* host);

    // The paths of the item's files from its resource name, each into a
    // buffer of cPathSize. False (buffers "") when the name is empty, holds
    // a path separator or "..", or a path would not fit.
    static bool MakeResourcePaths(const char* name, char* strip, char* away, char* sounds, char* banners);

    // ---- members, in table order ----

    // A slot for the deriving item's own use; never read here (an item
    // whose word holds its instance name answers get_item_instance_name).
    void* m_ItemWord = nullptr;
    XTSmartPtr<SteamSprite*> m_SteamSprite;
    int32_t m_Temperature = 0;
    int32_t m_TemperatureDelta = 0;
    Filmstrip* m_AwayFilmstrip = nullptr; // owned

protected:
    // The default groups play while the item has a main strip, the
    // default-groups flag is set and the item is not a figure.
    bool DefaultGroupsApply() const;
    // Pushes the group (or the fallback for null) when the main strip has
    // it.
    void PushDefaultGroup(const char* group, const char* fallback);
    // The art named by the resource tag: the main strip (when asked for),
    // the away strip (each kept only when it loads), the sound list and the
    // event banners; without a usable tag nothing, with a trace naming the
    // class. Items without an away picture leave it out.
    void LoadNamedArt(const char* className, bool withMainStrip, bool withAway = true);

private:
    // Moves the steam into "Limbo", marks it for deletion and lets it go.
    void RemoveSteam();
};
