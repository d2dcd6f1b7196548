#include "Shell/FuzloApp.h"

FuzloApp g_FuzloApp;

void FuzloApp::CommandList::Push(const ShellRequest& request)
{
    if (m_Requests.GetSize() > 0)
        m_Requests[0] = request;
    else
        m_Requests.Append(request);
}
