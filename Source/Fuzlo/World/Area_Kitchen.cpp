#include "World/Area_Kitchen.h"

Area_Kitchen::~Area_Kitchen() = default;
