#include "Items/Sprite_Food_Container.h"

int Sprite_Food_Container::Taken() const
{
    if (m_spoonfulsTaken < 0)
        return 0;
    return m_spoonfulsTaken < Capacity() ? m_spoonfulsTaken : Capacity();
}

int Sprite_Food_Container::FoodLeft() const
{
    return Capacity() - Taken();
}

bool Sprite_Food_Container::is_food_left() const
{
    return FoodLeft() > 0;
}

void Sprite_Food_Container::on_grab_food()
{
    if (!is_food_left())
        return;
    m_spoonfulsTaken = Taken() + 1;
    if (m_spoonfulsTaken == 1)
        on_first_blob_taken();
    if (!is_food_left())
        on_last_blob_taken();
    on_new_food_level();
}
