#pragma once
// An animated prop: a decoration that waits off stage, in "Limbo", until it
// is started. Started, it moves into the area the world shows, plays one or
// more of its frame groups ("PropA", "PropB", ...) picked at random, and
// goes back to "Limbo" when its animation has run out. In paired mode the
// groups come in pairs: the first of a pair plays, the prop holds its last
// frame for a random wait, then the second plays. A prop may be kept off
// stage by other props, send others off when it starts, and bring others
// along (EPropNeed). Nothing can pick it up, photograph, move or save it.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Objects/ZuraSprite.h"

class XLibraryList;

enum EPropNeed : int32_t {
    ePropNeed_Absent = 0, // blocks this prop while it is on stage
    ePropNeed_Reset = 1,  // sent off stage when this prop starts
    ePropNeed_Start = 2,  // started with this prop
};

class Sprite_Prop : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 217;
    // Props sort behind the other sprites of their area.
    static constexpr EAddY cAddY = -50000;
    static constexpr EType cPropType = 4;

    Sprite_Prop();
    // Empties the dependency lists; the props they name are not touched.
    ~Sprite_Prop() override;

    int16_t GetClassID() const override { return cClassID; }
    // Plays the pair's second group after the wait, and leaves the stage
    // when the animation has run out.
    void RunUpdate() override;

    // From a session-identifier start value, a library list (cloned; may be
    // null), the film strip's file name, the number of groups, the paired
    // flag, the least wait and the wait range; adds the prop to the world
    // (in "Limbo"). Counts that would divide by zero are raised to the
    // least that works, with a trace.
    virtual void InitProp(int16_t id, const XLibraryList* list, const char* filmName, int numGroups, bool paired,
        int waitMin, int waitRange);
    // Brings the prop on stage and plays `count` groups (one pair in paired
    // mode). Nothing happens while it is on stage, while a blocking prop is,
    // or while this prop is already being started (a cycle of start
    // dependencies).
    virtual void Start(int count);
    // Sends the prop off stage, into "Limbo".
    virtual void Reset();
    // Appends the prop to the list of the need; another need adds nothing.
    virtual Sprite_Prop& AddDependency(Sprite_Prop& prop, EPropNeed need);
    // Removes the first entry naming the prop, looking through the blocking,
    // the reset and the start lists in that order.
    virtual Sprite_Prop& RemDependency(Sprite_Prop& prop);

    // The prop lies directly in the area the world shows.
    bool GetOnStage() const;

    int m_NumGroups = 1;
    bool m_Paired = false;
    int m_WaitMin = 0;
    int m_WaitRange = 0;
    int m_CurGroup = 0;
    int m_WaitLeft = 0;
    bool m_Done = true;
    zqvector_safe<XTSmartPtr<Sprite_Prop*>> m_NeedAbsent;
    zqvector_safe<XTSmartPtr<Sprite_Prop*>> m_NeedReset;
    zqvector_safe<XTSmartPtr<Sprite_Prop*>> m_NeedStart;

private:
    // Cuts to group g's frame and pushes the group once when it exists;
    // with `place`, the draw rectangle becomes that frame's bounds (frame
    // 0's when it is missing).
    void PlayGroup(int group, bool place);

    // "PropX" with X the letter of the group.
    char m_GroupName[6] = {'P', 'r', 'o', 'p', 'X', '\0'};
    bool m_Starting = false;
};
