#pragma once
// Concrete pets for tests: a species class with the three open slots given
// empty bodies (the class library's pets are all abstract).

#include "Characters/PetSprite.h"

template <class Species>
class TestPetOf : public Species {
public:
    void InitBreedSprite(const LoadInfo&, bool) override {}
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}
};

using TestDog = TestPetOf<DogSprite>;
using TestCat = TestPetOf<CatSprite>;
