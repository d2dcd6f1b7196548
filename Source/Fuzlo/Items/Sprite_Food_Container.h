#pragma once
// A bowl or jar of food that a spoon empties one spoonful at a time. It
// shows its food level (0 full, 1 after 1 to 5 spoonfuls, 2 after 6 to 8,
// 3 after 9 or more) by the groups "Grabbed%d", "Dropped%d", "Resting%d" and
// "Eating%d" (the level minus 1) of its film strip, draws its current frame
// in every pass, and keeps its food rectangle on its draw rectangle. A
// concrete container sets its capacity and bite timing in
// set_container_parameters.
//
// While something eats from it (the bowl's being-eaten flag) it also loses
// its remaining amount step by step, fast while a rush runs, and never while
// it is held. The spoonfuls taken only grow, up to the blob count.

#include "Items/Sprite_Bowl.h"

// Which group of the food level a comment names.
enum eCommentType : int32_t {
    eComment_Dropped = 0,
    eComment_Resting = 1,
    eComment_Grabbed = 2,
    eComment_Eating = 3,
};

class Sprite_Food_Container : public Sprite_Bowl {
public:
    static constexpr int cGroupNameSize = 32;

    explicit Sprite_Food_Container(const bool& idleLevelGroups = false);

    // ---- overrides of the bases ----

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunAlways() override;
    void RunUpdate() override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    void SetUsed(ZuraSprite* user) override;
    void InitToyResources() override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
    // One spoonful more while any is left; the first and the last are
    // announced, then the new level is shown.
    void on_grab_food() override;
    void SetFoodRect() override;

    // ---- virtual operations added here, in table order ----

    virtual void on_first_blob_taken() {}
    virtual void on_last_blob_taken() {}
    // Pushes the eating group of the level, then its resting group.
    virtual void on_new_food_level();
    // A concrete container sets its blob count and tick bases and spreads.
    virtual void set_container_parameters() {}

    // ---- non-virtual operations ----

    bool is_food_left() const;
    // Spoonfuls still in the container (0 when none).
    int FoodLeft() const;
    // 0 while nothing is taken, 1 below 6 taken, 2 below 9, else 3.
    int get_food_level() const;
    // The group of the current level for the comment type; "" for an eating
    // group outside 1 to 9 spoonfuls taken.
    char* get_food_level_comment_string(char* out, const eCommentType& type) const;

    // ---- members, in table order ----

    int32_t m_spoonfulsTaken = 0;
    int32_t m_capacity = 0;
    int32_t m_rushBiteBase = 0;
    int32_t m_rushBiteRange = 0;
    int32_t m_biteBase = 0;
    int32_t m_biteRange = 0;
    bool m_idleLevelGroups = false;

private:
    void PushLevelGroup(eCommentType type);
};
