#pragma once
// The application object, as far as the engine needs it so far: the queue of
// shell requests, the frame-in-progress flag and the latched mouse buttons.
// The shell's start-up, message loop and frame timer build on this.

#include "Foundation/zqvector.h"
#include "Shell/ShellRequest.h"

class FuzloApp {
public:
    // The pending shell requests. It holds at most one: a second push in the
    // same frame replaces the pending request.
    class CommandList {
    public:
        CommandList() : m_Requests(1) {}

        void Push(const ShellRequest& request);
        void Clear() { m_Requests.SetSize(0); }
        int GetN() const { return m_Requests.GetSize(); }
        const ShellRequest& Get(int i) const { return m_Requests[i]; }

    private:
        zqvector<ShellRequest> m_Requests;
    };

    // Queues a request for after the frame.
    FuzloApp& DoNextFrame(const ShellRequest& request)
    {
        m_CommandList.Push(request);
        return *this;
    }

    CommandList m_CommandList;
    bool m_InDrawFrame = false;   // set while a frame is being drawn
    bool m_LButtonDown = false;   // latched mouse buttons of the window
    bool m_RButtonDown = false;
};

extern FuzloApp g_FuzloApp;
