#pragma once
// Waiting input of the game's window, in the numbering of the message model
// the game is written against.

#include <cstdint>

namespace plat {

namespace msg {
// Keyboard messages occupy 256..264, mouse messages 512..521.
constexpr uint32_t KeyFirst = 0x0100;
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t KeyUp = 0x0101;
constexpr uint32_t Char = 0x0102;
constexpr uint32_t KeyLast = 0x0108;
constexpr uint32_t MouseFirst = 0x0200;
constexpr uint32_t MouseMove = 0x0200;
constexpr uint32_t LeftButtonDown = 0x0201;
constexpr uint32_t LeftButtonUp = 0x0202;
constexpr uint32_t LeftButtonDoubleClick = 0x0203;
constexpr uint32_t RightButtonDown = 0x0204;
constexpr uint32_t RightButtonUp = 0x0205;
constexpr uint32_t RightButtonDoubleClick = 0x0206;
constexpr uint32_t MiddleButtonDown = 0x0207;
constexpr uint32_t MiddleButtonUp = 0x0208;
constexpr uint32_t MiddleButtonDoubleClick = 0x0209;
constexpr uint32_t MouseLast = 0x0209;
} // namespace msg

struct InputMessage {
    uint32_t message = 0;
    uint32_t key = 0;   // keyboard messages: the virtual-key code (Keyboard.h); Char: the character
    int32_t x = 0;      // pointer position in screen coordinates
    int32_t y = 0;
    int32_t wheel = 0;  // the wheel (0x020A): the distance turned, 120 a notch, away from the user positive
};

// The first waiting input message whose number lies in first..last; when
// `remove` is set it is taken out of the queue. False when none waits.
bool PeekInputMessage(uint32_t first, uint32_t last, bool remove, InputMessage* out);

// Removes every waiting input message whose number lies in first..last.
void FlushInputMessages(uint32_t first, uint32_t last);

// The pointer position in screen coordinates.
void GetCursorPosition(int32_t& x, int32_t& y);

} // namespace plat
