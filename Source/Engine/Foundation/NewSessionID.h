#pragma once
// A catalogue record's session identifier is new among the world's objects
// and the adopted babies' records, which the game keeps: the game defines
// this (Objects/SessionID.cpp, where the rule is written).

#include <cstdint>

int16_t GetNewSessionID(int16_t start);
