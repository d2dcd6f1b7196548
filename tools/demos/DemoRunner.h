#pragma once
// The frame of every demo program: start the SDL backend and the settings,
// open the main window, run frames at a steady pace until the time is up or
// the loop takes the user's input as the end (by default any key or mouse
// button), then clean up.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

namespace plat {
struct InputMessage;
}

class DemoLoop {
public:
    virtual ~DemoLoop() = default;
    // Draws and shows one frame, `elapsed` milliseconds after the start.
    // False ends the demo as a failure.
    virtual bool Frame(uint32_t elapsed) = 0;
    // One input message of the window, mouse messages with the pointer in
    // the window's coordinates. True ends the demo; by default any key or
    // mouse button does.
    virtual bool Input(const plat::InputMessage& message);
};

// A loop over a scene that shows its frame, then moves on: about thirty
// frames a second of `Scene::ShowFrame` (false ends the demo as a failure)
// and `Scene::Step`.
template <class Scene>
class SceneLoop : public DemoLoop {
public:
    // The arguments go to the scene's constructor.
    template <class... Args>
    explicit SceneLoop(Args&&... args) : m_Scene(std::forward<Args>(args)...)
    {
    }

    bool Frame(uint32_t) override
    {
        if (!m_Scene.ShowFrame())
            return false;
        m_Scene.Step();
        return true;
    }

protected:
    Scene& GetScene() { return m_Scene; }

private:
    Scene m_Scene;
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

// Runs the demo from a program folder of its own, with settings of its own:
// a new folder under the system's temporary folder, which `prepare` fills
// from `starter` (the folder the program is in) before the window opens,
// removed at the end. A folder that cannot be made or filled (prepare
// throws std::exception) ends the demo with a message and status 1.
int RunDemoInOwnFolder(const DemoWindow& demo, uint32_t duration,
    const std::function<void(const std::filesystem::path& starter, const std::filesystem::path& program)>& prepare,
    const std::function<std::unique_ptr<DemoLoop>()>& makeLoop);

// The duration from the command line's first argument, or the default.
uint32_t DemoDuration(int argc, char** argv, uint32_t fallback);
