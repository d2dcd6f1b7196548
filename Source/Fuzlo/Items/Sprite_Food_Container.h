#pragma once
// A bowl or jar of food (item kind 8). STAND-IN until the toys are built:
// it holds m_capacity blobs and counts the spoonfuls taken; it lends its
// food (textures, food colour, Flavor adjective, word concept) to the blobs
// made from it. A jar is held at the baby's second hand
// (m_holdAtSecondHand above 0). The counts are kept in bounds whatever an
// add-on set them to: a negative capacity holds nothing, a taken count
// below 0 or past the capacity is read as 0 or the capacity.

#include "Items/Sprite_Bowl.h"

class Sprite_Food_Container : public Sprite_Bowl {
public:
    // One blob more taken while any is left: the first and the last are
    // announced, then the new level.
    void on_grab_food() override;
    // More blobs available than taken.
    virtual bool is_food_left() const;
    // Blobs still in the container, 0..capacity.
    int FoodLeft() const;

    virtual void on_first_blob_taken() {}
    virtual void on_last_blob_taken() {}
    virtual void on_new_food_level() {}

    int32_t m_capacity = 10;
    int32_t m_spoonfulsTaken = 0;
    int32_t m_holdAtSecondHand = 0;

private:
    int Capacity() const { return m_capacity > 0 ? m_capacity : 0; }
    int Taken() const;
};
