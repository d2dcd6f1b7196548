#pragma once
// What the player tests share: a sandbox with a copy of the program folder,
// and their look at the X display (the program's windows by title, and a
// close as a window's close box sends it).

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace playertest {

// A fresh folder of the running test's own below the player tests' folder,
// with "config", a private "runtime" and "bin", the program folder: hard
// links to the built one, so that what the program writes (always a new
// file renamed into place) stays here.
inline std::filesystem::path MakeProgramSandbox()
{
    namespace fs = std::filesystem;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path root =
        fs::path(CUBBIT_PLAYER_SANDBOX_DIR) / (std::string(info->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "config");
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    fs::copy(CUBBIT_PROGRAM_DIR, root / "bin", fs::copy_options::recursive | fs::copy_options::create_hard_links);
    // A fresh installation holds no player's babies: whatever a test run
    // left in the build's program folder would otherwise be moved into the
    // sandbox's new data folder at the first start.
    for (const char* playerFolder : {"Adopted Cubbit", "Fuzlo Missing Breedz"})
        fs::remove_all(root / "bin" / playerFolder);
    return root;
}

// The viewable X windows anywhere under `under` whose name is `title`.
inline void FindViewableWindows(Display* x, Window under, const char* title, std::vector<Window>& found)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, under, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) != 0 && name != nullptr) {
            XWindowAttributes a{};
            if (std::strcmp(name, title) == 0 && XGetWindowAttributes(x, children[i], &a) != 0 &&
                a.map_state == IsViewable)
                found.push_back(children[i]);
            XFree(name);
        }
        FindViewableWindows(x, children[i], title, found);
    }
    if (children != nullptr)
        XFree(children);
}

inline std::vector<Window> ViewableWindowsNamed(Display* x, const char* title)
{
    std::vector<Window> found;
    FindViewableWindows(x, DefaultRootWindow(x), title, found);
    return found;
}

// Sends the window manager's close request, as the window's close box does.
inline void SendCloseRequest(Display* x, Window window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    XSendEvent(x, window, False, NoEventMask, &close);
    XFlush(x);
}

} // namespace playertest
