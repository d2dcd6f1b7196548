#pragma once
// The dialogs demo's steps of the baby menus: renaming a baby, copying it
// into the adopted folder through the Save dialog, spaying it (yes, twice),
// the profile of a child of the two starter babies with its family tree
// window, and the speech practice with a recogniser that hears the word
// shown. Run by DialogsDemoScene after its own steps.

#include <cstdint>
#include <string>
#include <vector>

#include "DialogsDemoScene.h"

// How long the family tree and each practice attempt stay before the demo
// moves on (the headless clock steps over it).
void SetBabyMenuStepPause(uint32_t milliseconds);

void AppendBabyMenuSteps(std::vector<DialogsDemoStep>& steps);
// Step i of those steps; answers what it left behind.
std::string RunBabyMenuStep(DialogsDemoScene& scene, size_t i);
