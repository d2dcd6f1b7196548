#pragma once
// The base of every object the player can touch: toys, food, clothing,
// props, containers, room decorations, the cursor hand, babies, pets and
// mice. It is an animated script sprite that is at the same time a host
// (other objects can be put inside it) and carries banner data.
//
// On top of those it keeps the object's identity (its own copy of its
// catalogue record, whose first field is its session identifier, and its
// class identifier), 39 adjectives that say what kind of thing it is, the
// flags that say what may be done with it, its place in the depth order of
// its host, who holds it, its physics state, an optional film strip as its
// picture, and the hooks that every kind of object overrides.
//
// XSmartObject is a virtual base reached through both the sprite and the
// host part: one smart-pointer ring serves the whole object.

#include <cstdint>
#include <optional>

#include "Foundation/LoadInfo.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Graphics/XCursor.h"
#include "Graphics/XTexture.h"
#include "Objects/Banner.h"
#include "Objects/Host.h"
#include "Objects/HostXIndex.h"
#include "Objects/ObjectTypes.h"
#include "Objects/SessionID.h"
#include "Script/ScriptSprite.h"
#include "Sound/XSound.h"

class Area;
class Filmstrip;
class Ledge;
class PetSprite;
class StochasticsManager;
class XDrawPort;
struct ZuraInfo;

// The draw rectangles of the last frames, entry 0 the newest, at most N: a
// frame writes one entry in place instead of shifting the others.
template <int N>
class DrawRectRing {
public:
    int32_t GetSize() const { return m_Count; }
    static constexpr int32_t GetCapacity() { return N; }
    // Entry i, 0 <= i < GetSize().
    const XRect& operator[](int32_t i) const { return m_Rects[(m_Newest + N - i) % N]; }
    void Push(const XRect& rect)
    {
        m_Newest = (m_Newest + 1) % N;
        m_Rects[m_Newest] = rect;
        if (m_Count < N)
            ++m_Count;
    }

private:
    int32_t m_Newest = N - 1;
    int32_t m_Count = 0;
    XRect m_Rects[N] = {};
};

class ZuraSprite : public ScriptSprite, public Host, public BannerAble {
public:
    // PtToPtAngle's answer for two equal points.
    static constexpr int cNoAngle = 0x7fff;
    // The transparent palette index of film-strip pictures.
    static constexpr int cFilmstripTransparentIndex = 253;
    // Frames kept in the draw-rectangle log.
    static constexpr int cDrawRectLogSize = 8;
    static constexpr int cRectHistorySize = 5;

    ZuraSprite();
    ~ZuraSprite() override;
    ZuraSprite(const ZuraSprite&) = delete;
    ZuraSprite& operator=(const ZuraSprite&) = delete;

    // ---- XSprite operations ----

    // Takes the library list; copies the whole record; session identifier
    // -1 and the class identifier from the record.
    void DoInitDownload(const LoadInfo& info, XLibraryList* list) override;
    bool GetIsZura() const override { return true; }
    // The three share their steps: moved, the grab rectangle falls back to
    // the draw rectangle, the rectangle is set or moved, dirty, clipped to
    // the room.
    const XRect& SetDrawRect(const XRect& rect) override;
    // Moves the rectangle itself (never through SetDrawRect, which the
    // cursor sprite relies on) so that its centre lands on the point.
    XPoint SetDrawPoint(const XPoint& point) override;
    XPoint GetHoldPoint() const override;
    XPoint SetHoldPoint(const XPoint& point) override;
    // An object inside another object hands its dirt to that holder, so
    // that only objects that sit in a room touch the stage.
    const XRegion& SetDirty(const XRegion& region, bool full) override;
    const XRect& SetDirty(const XRect& rect, bool full) override;
    bool SetDirty(bool full) override;
    // Marking an object of the world moves it into "Limbo" first (when the
    // world has such an area).
    bool SetShouldIBeDeleted(bool shouldI) override;
    // The current film-strip frame; nothing without a film strip.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    // ---- Host operations ----

    // The contents first, then the holder bookkeeping, the pick-up by the
    // cursor, the release with its drop tests, and the grabbed and dropped
    // hooks (ZuraClicks.cpp).
    void RunClicks() override;
    // The contents first, then the frame's flags, the draw-rectangle log and
    // the toy upkeep.
    void RunAlways() override;
    // The contents first, then the no-levitate countdown, collisions, and
    // either following the cursor or physics.
    void RunUpdate() override;
    bool GetIsHostZuraSprite() const override { return true; }
    // Something was put into or taken out of this object: the holder of
    // this object recomputes its rectangles, and this object is dirty.
    void AddZuraExtraCode(ZuraSprite& zura) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // ---- BannerAble ----

    // Defined out of line: an inline override reached through the banner
    // base's thunk can lose that thunk to another object file's copy of the
    // function at link time.
    const XLibraryList* GetLibraryListForBanner() const override;

    // ---- the object's own virtual operations, in table order ----

    virtual void receive_registry_information(ZuraInfo*) {}
    virtual void save_registry_information(ZuraInfo&) {}
    virtual bool GetIsDependent() const { return false; }
    virtual bool GetIsBehindPetDoor() const { return false; }
    virtual bool get_is_container() const { return false; }
    virtual bool GetBaskable() const { return m_Baskable; }
    virtual bool GetCaseable() const { return m_Caseable; }
    virtual bool SetCaseable(bool b) { return m_Caseable = b; }
    virtual bool GetHoleable() const { return m_Holeable; }
    virtual bool GetPCanable() const { return m_PCanable; }
    virtual bool GetPresable() const { return m_Presable; }
    virtual bool GetSBoxable() const { return m_SBoxable; }
    virtual bool GetTBoxable() const { return m_TBoxable; }
    virtual bool GetTubbable() const { return m_Tubbable; }
    virtual bool GetCleanable() const { return m_Cleanable; }
    // The object keeps its place in the room when the room's view moves
    // (a resize of the window, a room shown shifted).
    virtual bool get_auto_offset() const { return m_AutoOffset; }
    virtual bool GetClipable() const { return m_Clipable; }
    virtual bool SetClipable(bool b) { return m_Clipable = b; }
    virtual bool GetPhotable() const { return m_Photable; }
    virtual bool SetPhotable(bool b) { return m_Photable = b; }
    virtual bool GetPhysical() const { return m_Physical; }
    virtual bool SetPhysical(bool b) { return m_Physical = b; }
    virtual bool GetSaveable() const { return m_Saveable; }
    virtual bool SetSaveable(bool b) { return m_Saveable = b; }
    virtual bool GetBounceable() const { return m_Bounceable; }
    virtual bool SetBounceable(bool b) { return m_Bounceable = b; }
    virtual CursorType GetGrabCurs() const { return m_GrabCurs; }
    virtual CursorType SetGrabCurs(CursorType c) { return m_GrabCurs = c; }
    virtual PhysicsMode GetPhysicsMode() const { return m_PhysicsMode; }
    virtual PhysicsMode SetPhysicsMode(PhysicsMode mode) { return m_PhysicsMode = mode; }
    virtual bool GetBumpable() const { return m_Bumpable; }
    virtual bool GetBumpuseable() const { return m_Bumpuseable; }
    virtual bool GetDodgeable() const { return m_Dodgeable; }
    virtual bool GetDodgeZFixable() const { return m_DodgeZFixable; }
    // The class identifier; every concrete class answers its own and may
    // call this body, which answers the one the object was made with.
    virtual int16_t GetClassID() const { return m_ClassID; }
    // An index outside 0..38 reads -1 and writes nothing (with a debug
    // note): AdjMatch lets any value reach them.
    virtual int GetAdjValue(EAdj adj) const;
    virtual int SetAdjValue(EAdj adj, int value);
    virtual WordConceptIndex GetWordConceptIndex() const { return m_WordConceptIndex; }
    virtual WordConceptIndex SetWordConceptIndex(WordConceptIndex w) { return m_WordConceptIndex = w; }
    virtual int GetIndexOfLentTextureByWeight(zqvector<TextureToLendOut>& list) { return list.GetSize() == 0 ? -1 : 0; }
    virtual void RunClicksClicked() {}
    // Grab sound and event 2; a throw's event 5, or the drop sound and
    // event 3.
    virtual void RunClicksGrabbed(const char* group);
    virtual void RunClicksDropped(const char* group1, const char* group2);
    // Follows the mouse while the cursor holds the object.
    virtual void RunUpdateGrabbed();
    virtual void on_move_into_zura_sprite(ZuraSprite&) {}
    // 1 when the dropped object's draw point lies in this object's draw
    // rectangle and this object lies in a room; else 0.
    virtual EDrop GetDropTest(const ZuraSprite& dropped) const;
    virtual bool GetMoreRoom() const { return false; }
    // Containers and decorations recompute their rectangles here.
    virtual void FixRects(bool) {}
    virtual void FixSound() {}
    // This object's z ordinal is greater than the other's. (XSprite's form
    // on sprite pointers compares foot lines.) This one notes that it ran,
    // so that room physics can ask the room's index for the objects behind
    // this one by their ordinals alone: an override that calls it must
    // return its result unchanged.
    virtual bool GetIsBefore(const ZuraSprite& other) const;
    // The other object follows this one in the current room's recursive
    // list.
    virtual bool GetIsBehind(const ZuraSprite& other) const;
    // The other object holds this one, directly or through holders.
    virtual bool GetIsInside(const ZuraSprite& other) const;
    // The object lies directly in the world's current room.
    virtual bool GetIsInHere() const;
    virtual ECleanUpOrder GetCleanUpOrder() const { return m_CleanUpOrder; }
    virtual ECleanUpOrder SetCleanUpOrder(ECleanUpOrder order) { return m_CleanUpOrder = order; }
    virtual void PutStuffInShelf() {}
    virtual ZuraSprite* GetGrabbing() const { return m_Grabbing; }
    // A previous holder makes the next click pass report the object as
    // dropped by it.
    virtual ZuraSprite* SetGrabbing(ZuraSprite* holder, ZuraSprite* previous);
    virtual bool GetGrabable() const { return m_Grabable; }
    virtual bool SetGrabable(bool b) { return m_Grabable = b; }
    // Held now and not in the previous frame; let go now, held before.
    virtual bool GetGrabbed() const;
    virtual bool GetDropped() const;
    virtual bool GetBounced() const { return m_Bounced; }
    virtual bool SetBounced(bool b) { return m_Bounced = b; }
    virtual void FixBounce() {}
    virtual bool GetFalling() const { return m_Falling; }
    virtual bool GetActive() const { return false; }
    virtual void FixLedgeMove(const Ledge&) {}
    virtual bool PatchDownloadedScripts(PetSprite*, const char*, bool) { return false; }
    // Speed in pixels a frame, angle in 256ths of a turn; restarts the
    // motion and keeps the remainders.
    virtual void SpurtFromShelf(int speed, int angle);
    // The rectangle the depth sort and physics use. This one notes that it
    // ran, so that a room's index by place can tell the objects whose
    // levitate rectangle is their draw rectangle (HostXIndex): an override
    // that calls it must return its result unchanged.
    virtual XRect GetLevitateRect() const
    {
        m_LevitateProbe = true;
        return GetDrawRect();
    }
    // The record, then adjective Type.
    virtual void InitZuraSprite(const LoadInfo& info, EType type);
    virtual void on_pre_auto_offset() {}
    virtual void on_post_auto_offset() {}
    // At most one film-strip step a frame.
    virtual void UpdateFilmstripAndRect();
    // Events 1 and 0 when a held object goes into or out of the toy chest.
    virtual void AddInHostExtraCode(Host& host);
    virtual void RemInHostExtraCode(Host& host, const char*, const char*);
    virtual void on_window_minimized() {}
    // Once a frame, before the object's other updates: the throw countdowns
    // run down, and an object a baby has just tossed bounces off the first
    // other baby under it (ZuraPhysics2D.cpp). True on a hit.
    virtual bool HandleBabyCollisions();
    virtual XPoint GetHoldMagic() const { return XPoint(128, 90); }
    // Keeps a clipable object that sits in a room inside the room.
    virtual void ClipToPlaypen();
    virtual void AddExtras() {}
    virtual bool GetContainsChrz() const;
    // Hands the object to the cursor at the mouse.
    virtual void AttachedToGrabbing();
    // m_GrabRect, or the draw rectangle while all four edges are 0.
    virtual XRect GetGrabRect() const;
    virtual XRect SetGrabRect(const XRect& rect) { return m_GrabRect = rect; }
    virtual XPoint GetGrabPoint() const;
    virtual XPoint SetGrabPoint(const XPoint& point);
    virtual bool GetMoved() const { return m_Moved; }
    virtual bool SetMoved(bool b) { return m_Moved = b; }
    virtual bool IsBasketLike() const { return false; }
    virtual bool CanBeBasketLike() const { return false; }
    virtual XPoint GetInBasketPoint() const { return XPoint(0, 0); }
    virtual XPoint GetCenterLipPoint() const { return XPoint(0, 0); }
    virtual int GetEatenSize() const { return 0; }
    virtual bool Eat() { return false; }
    virtual XPoint GetEatOffset(int) const { return XPoint(0, 0); }
    virtual int GetFullyEatenSize() const { return 0; }
    virtual bool GetRooted() const { return false; }
    virtual bool GetNonGrabbableFlyingSprite() const { return false; }
    virtual bool GetLove() const { return false; }
    virtual bool IsThisAPet(XSprite* sprite) const { return sprite != nullptr && sprite->GetIsFuzlo(); }
    virtual bool IsThisAMouse(XSprite* sprite) const { return sprite != nullptr && sprite->GetIsMice(); }
    virtual bool is_diaper() const { return false; }
    virtual bool is_bi_state_zura() const { return false; }
    virtual bool GetIsSuckleable() const { return false; }
    // A character used the object: its used or dropped film-strip groups,
    // or a drop reported at the next click pass.
    virtual void SetUsed(ZuraSprite* user);
    virtual double GetSpeed() const { return m_Speed; }
    virtual double SetSpeed(double speed) { return m_Speed = speed; }
    virtual double GetAngle() const { return m_Angle; }
    virtual double SetAngle(double angle) { return m_Angle = angle; }
    // Velocity in polar form: speed in pixels a frame, angle in radians from
    // +x toward +y (ZuraPhysics.cpp). Every setter clears the remainders;
    // the vector forms round to single precision.
    virtual XTPoint<double> GetVelocity() const;
    virtual XTPoint<double> SetVelocity(double speed, double angle);
    virtual XTPoint<double> SetVelocity(XTPoint<double> v);
    virtual XTPoint<double> SetVelocity(XTPoint<int> v);
    virtual XTPoint<double> AddVelocity(double speed, double angle);
    virtual XTPoint<double> AddVelocity(XTPoint<double> d);
    // Entry `index` of the object's own sound list; silent (volume 0) until
    // the first game frame, the handle returned all the same
    // (ZuraFoley.cpp).
    virtual DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const;
    // One handling noise from the global foley list, chosen by the kind and
    // the material (-1: the object's own Flavor adjective). The list loads
    // at the first call, and again at each call while it fails to.
    virtual void PlayFoleySound(EFoleySound kind, EFlavor flavor);
    // Entry `entry` of the global foley list with the object's own sound
    // settings, the list loaded as PlayFoleySound loads it; for overrides
    // that give a kind a noise of their own.
    void PlayGlobalFoleyEntry(int entry);
    // A contact noise for the surface under the object; only once the
    // global list is loaded (it never loads it).
    virtual void PlaySurfaceContactSound();
    virtual void GetFreeBallToAttachTo(E3DToyAttach, int, int*, int*) {}
    // The labelled chance registers `percent` as the label's default in the
    // object's chance table and tests the table's value; an object without
    // a table tests `percent`.
    virtual bool percentChance(int percent, const char* label) const;
    // One draw: 0 is never true, 100 always.
    virtual bool percentChance(int percent) const;
    // Hands the object to the current area's physics.
    virtual void DoPhysics();
    // One frame of room physics; reset restarts the motion.
    virtual void DoDefaultPhysics(bool reset);
    // One frame of flat physics: gliding in the window's plane, bouncing off
    // its edges, slowing by friction, no gravity (ZuraPhysics2D.cpp).
    virtual void Do2DPhysics();
    // Moves the draw point by `distance` along `angle` (radians, as the
    // velocity's), keeping the sub-pixel rest; the grab rectangle follows.
    virtual void SmoothPolarOffset(double distance, double angle);
    // The direction from b to a in 256ths of a turn, 0 up and 64 right,
    // within -128..128; cNoAngle when the points are equal.
    virtual int PtToPtAngle(const XTPoint<int>* a, const XTPoint<int>* b) const;
    virtual void MoveAwayFrameTo(int, XRect&, XPoint&) {}
    virtual void MoreAwayFrameTo(int16_t, XRect&, XPoint&) {}
    virtual void DrawAwayFrameTo(XDrawPort*) {}
    // Hands out the reflection port and rectangle.
    virtual void GetReflectInfo(XDrawPort*& port, XRect& rect) const
    {
        port = m_ReflectPort;
        rect = m_ReflectRect;
    }
    virtual void Set2DRect(XRect rect) { m_2DRect = rect; }
    // Whether the object can settle over the stack rectangle. This one
    // notes that it ran, so that room physics can tell when the test is its
    // own and answer it without the whole union.
    virtual bool IsLevitatingOverCase(XRect& stack);
    // The current area's lowest horizon over the columns; 0 without one.
    virtual int GetLowestHorizonAt(int left, int right);

    // ---- non-virtual accessors ----

    using XSprite::GetIsBefore;
    using XSprite::GetIsBehind;

    // Centres the object on the point wherever that is, the room's clip
    // suspended for the move; the clipable flag is kept.
    void SetDrawPointUnclipped(const XPoint& point);
    // Moves the object by `shift` as the room's view moves under it, so that
    // it keeps its place in the room: on_pre_auto_offset, the draw
    // rectangle moved, on_post_auto_offset.
    void MoveWithTheView(const XPoint& shift);
    EVoda GetLivesAround() const { return m_LivesAround; }
    EVoda GetLivesInside() const { return m_LivesInside; }
    // The writable record: the caller may change the session identifier in
    // it, so the world's index of identifiers reads it again (SessionID.h).
    LoadInfo& GetLoadInfo();
    const LoadInfo& GetLoadInfo() const { return m_LoadInfo; }
    uint32_t GetLoadFlag() const { return m_LoadInfo.itsFlags; }
    uint32_t AddLoadFlag(ELoadFlag flag) { return m_LoadInfo.itsFlags |= flag; }
    // Clears the flag's bits.
    uint32_t RemLoadFlag(ELoadFlag flag) { return m_LoadInfo.itsFlags &= ~static_cast<uint32_t>(flag); }
    const XGUID& GetInstanceID() const { return m_LoadInfo.itsGUID; }
    int16_t GetSessionID() const { return m_LoadInfo.itsClassID; }
    // Stores the identifier, then FixSessionID's result.
    int16_t SetSessionID(int16_t id);
    const char* GetSName() const { return m_LoadInfo.itsName; }
    // Cut to the name field (255 characters); null gives "".
    void SetSName(const char* name);
    const char* GetVName() const { return m_LoadInfo.itsVisualBreedName; }
    const char* GetDName() const { return m_LoadInfo.itsDLLName; }
    int32_t GetDIndex() const { return m_LoadInfo.itsItemIndex; }
    Host* GetInHost() const { return m_InHost; }
    Host* SetInHost(Host* host) { return m_InHost = host; }
    // The holding host's name; null when there is none.
    const char* GetInHostName() const;
    // The host as an object (null for a room or no host), or as a room.
    ZuraSprite* GetInHostZura() const;
    Area* GetInHostArea() const;
    EOpen GetInHostOpen() const;
    // Without a host nothing happens and the answer is 0; else the host's
    // mode is set (posting the open-mode message when it changes while the
    // modeless dialog is open) and the mode returned.
    EOpen SetInHostOpen(EOpen mode);
    bool GetHasBeenAdded() const { return m_HasBeenAdded; }
    void SetHasBeenAdded(bool added) { m_HasBeenAdded = added; }
    // Start-up finished, not the system screen saver, saveable, and not
    // marked "don't save" in the record's flags.
    bool GetSaveOkay() const;
    EAddY GetAddY() const { return m_AddY; }
    EAddY SetAddY(EAddY addY) { return m_AddY = addY; }
    // The height the object stands above its floor line while it flies or
    // levitates; 0 in the other modes.
    int32_t GetAddH() const;
    bool GetZNow() const { return m_ZNow; }
    bool SetZNow(bool b) { return m_ZNow = b; }
    // The relation type becomes -1 for a null partner.
    void SetZFix(ZuraSprite* partner, EZFix type);
    ZuraSprite* GetZFixZura() const { return m_ZFixZura; }
    EZFix GetZFixType() const { return m_ZFixType; }
    int32_t GetZNum() const { return m_ZNum; }
    int32_t SetZNum(int32_t n) { return m_ZNum = n; }
    bool GetZFixToDo() const { return m_ZFixToDo; }
    bool SetZFixToDo(bool b) { return m_ZFixToDo = b; }
    int32_t GetZOrdinal() const { return m_ZOrdinal; }
    // The room's index by place keeps a copy of the ordinal: a change
    // reaches it.
    int32_t SetZOrdinal(int32_t n);
    Ledge* GetLedge() const { return m_Ledge; }
    // Deletes the ledge held before.
    Ledge* SetLedge(Ledge* ledge);
    Ledge* GetLedgeImOn() const { return m_LedgeImOn; }
    using DrawRectLog = DrawRectRing<cDrawRectLogSize>;
    const DrawRectLog& GetDrawRectLog() const { return m_DrawRectLog; }
    // Entry i (0 = this frame); the empty rectangle beyond the log.
    XRect GetDrawRectLog(int i) const;
    XPoint GetDrawPointLog(int i) const;
    Filmstrip* GetFilmstrip() const { return m_Filmstrip; }
    // The object owns the film strip from now on.
    Filmstrip* SetFilmstrip(Filmstrip* filmstrip) { return m_Filmstrip = filmstrip; }
    static ZuraSprite* GetUserGrab() { return s_UserGrab; }
    // Setting the object already pointed at does nothing; each returns its
    // argument.
    static ZuraSprite* SetUserGrab(ZuraSprite* z);
    static ZuraSprite* GetUserStop() { return s_UserStop; }
    static ZuraSprite* SetUserStop(ZuraSprite* z);
    // A unique identifier of 100 or more stays; any other becomes the
    // smallest free one from max(id, 100). Returns the identifier.
    int16_t FixSessionID();
    const LoadInfo& SetLoadInfo(const LoadInfo& info);

    // ---- statics ----

    // The object the cursor holds, and the one that claimed the mouse this
    // frame.
    static XTSmartPtr<ZuraSprite*> s_UserGrab;
    static XTSmartPtr<ZuraSprite*> s_UserStop;
    // The global foley sound list, and whether it is loaded.
    static XSound s_Sound;
    static bool s_SoundInit;

    // ---- members, in declaration order ----

    zqvector<TextureToLendOut> m_LentTextures;
    int32_t m_FoodColor = 153;
    int32_t m_LiftFlag = 0;
    bool m_CheckBabyHits = false;
    int32_t m_ThrowTimerA = 0;
    int32_t m_ThrowTimerB = 0;
    XTSmartPtr<ZuraSprite*> m_Thrower;
    // Who threw it, by kind: 3 for an item a baby's body threw off (the baby
    // or the seat it sat in), -1 while nothing threw it.
    int32_t m_ThrowerCode = -1;
    int32_t m_NoLevitateFrames = 0;
    bool m_Baskable = false;
    bool m_Caseable = false;
    bool m_Holeable = false;
    bool m_PCanable = false;
    bool m_Presable = false;
    bool m_SBoxable = false;
    bool m_TBoxable = false;
    bool m_Tubbable = false;
    bool m_Cleanable = true;
    bool m_CatchesLedges = true;
    bool m_NoOffscreenRescue = false;
    bool m_Bumpable = true;
    bool m_Bumpuseable = true;
    bool m_Dodgeable = false;
    bool m_DodgeZFixable = true;
    bool m_Clipable = true;
    bool m_PlayFrameGroups = true;
    bool m_Grabable = true;
    bool m_Photable = true;
    bool m_Physical = true;
    bool m_Saveable = true;
    bool m_Bounceable = true;
    bool m_AutoOffset = true;
    // Three flags a character's own set-up writes (a baby's constructor
    // false, false, true; its initialisation all three true); nothing reads
    // them yet.
    bool m_ChrzSetupFlags[3] = {};
    CursorType m_GrabCurs = 4;
    EVoda m_LivesInside = -1;
    EVoda m_LivesAround = -1;
    Ledge* m_Ledge = nullptr; // owned
    Ledge* m_LedgeImOn = nullptr;
    XRect m_LedgeRect;
    WordConceptIndex m_WordConceptIndex = eWordConcept_None;
    int16_t m_ClassID = -1;
    int32_t m_Adj[cNumAdj];
    XTSmartPtr<Host*> m_InHost;
    bool m_HasBeenAdded = false;
    EAddY m_AddY = 0;
    int32_t m_SavedAddY = 0;
    int32_t m_ZNum = 0;
    bool m_ZNow = false;
    XTSmartPtr<ZuraSprite*> m_ZFixZura;
    EZFix m_ZFixType = eZFix_None;
    bool m_ZFixToDo = false;
    int32_t m_ZOrdinal = -1;
    ECleanUpOrder m_CleanUpOrder = 1;
    bool m_FilmstripStepDue = true;
    bool m_Bounced = false;
    bool m_BounceSoundDue = false;
    bool m_Falling = false;
    bool m_FollowHoldPoint = true;
    XRect m_GrabRect;
    bool m_DragStarted = false;
    XPoint m_DragPoint;
    bool m_Moved = true;
    double m_Speed = 0;
    double m_Angle = 0;
    double m_Fraction[2] = {};
    double m_Depth = 0;
    double m_DepthStep = 0;
    XRect m_2DRect;
    PhysicsMode m_PhysicsMode = ePhysicsMode_Floor;
    bool m_Reset2DRect = true;
    zqvector<XRect> m_RectHistory;
    // Restarts made by the last DoDefaultPhysics call (a debug count).
    int32_t m_PhysicsRestarts = 0;
    Filmstrip* m_Filmstrip = nullptr; // owned
    StochasticsManager* m_Stochastics = nullptr;
    XDrawPort* m_ReflectPort = nullptr;     // owned
    XDrawPort* m_ReflectMaskPort = nullptr; // owned
    XRect m_ReflectRect;
    XTSmartPtr<ZuraSprite*> m_Grabbing;
    XTSmartPtr<ZuraSprite*> m_PrevGrabbing;
    XTSmartPtr<ZuraSprite*> m_NextPrevGrabbing;
    // Above 0: an item the baby holds in its second hand once it has taken
    // it (a block; the reach moves it to universal ball 23).
    int32_t m_holdAtSecondHand = 0;
    // Set on an item when a medicine dropper is handed to it.
    bool m_ReceivedDropper = false;

private:
    friend class HostXIndex;
    // Passes a move of the draw rectangle (or a new z ordinal) on to the
    // index of the room that holds the object, when it is indexed there.
    static void WatchDrawRect(XSprite& sprite);
    mutable bool m_LevitateProbe = false;
    mutable bool m_IsBeforeProbe = false;
    bool m_LevitatingProbe = false;
    // The build of the room's index that holds this object (0: none) and the
    // object's place in it (its band and its slot there).
    uint32_t m_XIndexBuild = 0;
    int32_t m_XIndexBand = -1;
    int32_t m_XIndexSlot = -1;
    // The last settle search of room physics that found nothing in the
    // index's bands, kept while nothing there changes.
    HostXIndexMemo m_SettleMemo;

    // Whether `o` counts toward the stack rectangle of this object's
    // settle search for the working rectangle `stackFor`; its levitate
    // rectangle in `lev` when it gets that far. A question without effects.
    bool CountsTowardStack(ZuraSprite* o, const XRect& stackFor, XRect& lev);
    // The z ordinal the room's index may stop at for this object's settle
    // search: its own under the plain depth order, else no limit.
    int64_t SettleOrdinalLimit();
    // A settle search's answer for the object's rectangle `r`: a part
    // behind it reaching 10 pixels below it (`part`, its levitate
    // rectangle), found by the short pass and handed to the whole pass that
    // follows it in the same call (nothing changes in between).
    struct SettleFound {
        XRect r;
        XRect part;
    };
    // The room physics pass of an object lying still on the floor or its
    // ledge, when the pass would change nothing: true, with the pass's few
    // writes made; false, with nothing changed, when the whole pass must
    // run (with `found` set when the settle search found a part).
    bool RestsUntouched(Area* area, std::optional<SettleFound>& found);

    // The release step of RunClicks: velocity from the mouse and the drop
    // tests below the throw speed.
    void ReleaseFromCursor();
    // The shared steps of SetDrawRect, SetDrawPoint and SetHoldPoint around
    // placing the rectangle.
    void BeginMove();
    void EndMove();

public:
    // Last, after what every frame reads of an object (of the log a frame
    // writes one entry), so that the rest lies on fewer cache lines.
    LoadInfo m_LoadInfo{-1, nullptr};
    DrawRectLog m_DrawRectLog;
};

// The sprite that holds the object: the cursor sprite when the object is the
// cursor sprite or the cursor holds it; else the first character of the
// current room whose control sprite it is; null when none.
ZuraSprite* GetSpriteHoldingThis(ZuraSprite* sprite);

// The one cursor sprite; null while there is none. The shell never moves it
// on a resize.
extern ZuraSprite* g_CursorSprite;
