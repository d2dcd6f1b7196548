#pragma once
// The frame of every demo program: start the SDL backend and the settings,
// open the main window, run frames at a steady pace until the time is up or
// the user presses a key or a mouse button, then clean up.

#include <cstdint>
#include <functional>
#include <memory>

class DemoLoop {
public:
    virtual ~DemoLoop() = default;
    // Draws and shows one frame, `elapsed` milliseconds after the start.
    // False ends the demo as a failure.
    virtual bool Frame(uint32_t elapsed) = 0;
};

struct DemoWindow {
    const char* name;        // for messages
    const char* title;       // of the window
    int width;
    int height;
    uint32_t frameMilliseconds;
};

// Runs the demo; the loop is made once the window exists. Returns the exit
// status of the program.
int RunDemo(const DemoWindow& demo, uint32_t duration, const std::function<std::unique_ptr<DemoLoop>()>& makeLoop);

// The duration from the command line's first argument, or the default.
uint32_t DemoDuration(int argc, char** argv, uint32_t fallback);
