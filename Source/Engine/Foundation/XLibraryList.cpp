#include "Foundation/XLibraryList.h"

#include <memory>

#include "Platform/Files/Module.h"

zqvector<plat::ModuleHandle> XLibraryList::s_DLLsToFree;

XLibraryList* XLibraryList::s_CopyInstanceList(const XLibraryList* list)
{
    return list != nullptr ? list->Clone() : nullptr;
}

bool XLibraryList::s_HaveDLLsToFree()
{
    return s_DLLsToFree.GetSize() > 0;
}

void XLibraryList::s_FreeDLLs()
{
    for (int32_t i = 0; i < s_DLLsToFree.GetSize(); ++i)
        plat::ReleaseModule(s_DLLsToFree[i]);
    s_DLLsToFree.RemoveAll();
}

// ---- XLibraryListSmall ----

XLibraryListSmall::XLibraryListSmall(plat::ModuleHandle h0, plat::ModuleHandle h1)
    : m_Instances{h0, h1, nullptr}
{
}

XLibraryListSmall::XLibraryListSmall(const XLibraryListSmall& other)
    : XLibraryList(other), XDLink(other), DebugInfo(other),
      m_Instances{other.m_Instances[0], other.m_Instances[1], nullptr}
{
    // Ring membership is the shared ownership, not part of the source's
    // value, so joining its ring is allowed on a const source.
    AttachTo(const_cast<XLibraryListSmall&>(other));
}

XLibraryListSmall::~XLibraryListSmall()
{
    if (!IsAttached()) {
        for (int i = 0; i < 2; ++i) {
            if (m_Instances[i] != nullptr)
                s_DLLsToFree.Append(m_Instances[i]);
        }
    }
    // XDLink's destructor unlinks the node.
}

XLibraryListSmall* XLibraryListSmall::Clone() const
{
    return new XLibraryListSmall(*this);
}

XLibraryListSmall* XLibraryListSmall::s_CopyInstanceList(const XLibraryListSmall* list)
{
    return list != nullptr ? list->Clone() : nullptr;
}

// ---- XLibraryListLarge ----

namespace {
// A capacity argument kept in the range the arrays accept.
int32_t Slots(int expected)
{
    if (expected < 0)
        return 0;
    return expected > (INT32_MAX - 1) / 2 ? (INT32_MAX - 1) / 2 : expected;
}
} // namespace

XLibraryListLarge::XLibraryListLarge(const XLibraryList* list, int expected)
    : m_Lists(Slots(expected)), m_Instances(2 * Slots(expected) + 1)
{
    m_Instances.Append(nullptr);
    Append(list);
}

XLibraryListLarge::XLibraryListLarge(const XLibraryListLarge& other)
    : XLibraryList(other), m_Lists(other.m_Lists.GetSize()), m_Instances(other.m_Instances)
{
    try {
        for (int32_t i = 0; i < other.m_Lists.GetSize(); ++i) {
            if (other.m_Lists[i] == nullptr)
                continue;
            std::unique_ptr<XLibraryList> clone(other.m_Lists[i]->Clone());
            m_Lists.Append(clone.get());
            clone.release();
        }
    } catch (...) {
        m_Lists.DeleteAll();
        throw;
    }
}

XLibraryListLarge::~XLibraryListLarge()
{
    m_Lists.DeleteAll();
}

XLibraryListLarge* XLibraryListLarge::Clone() const
{
    return new XLibraryListLarge(*this);
}

XLibraryListLarge& XLibraryListLarge::Append(const XLibraryList* list)
{
    if (list == nullptr)
        return *this;

    std::unique_ptr<XLibraryList> clone(list->Clone());
    // The handles are read from the clone: the argument may be this list,
    // whose handles change below.
    const plat::ModuleHandle* handles = clone->GetInstanceList();
    int32_t n = 0;
    while (handles[n] != nullptr)
        ++n;

    // Make room first so that a failed allocation leaves the list as it was.
    m_Lists.Reserve(m_Lists.GetSize() + 1);
    m_Instances.Reserve(m_Instances.GetSize() + n);
    m_Lists.Append(clone.release());

    m_Instances.RemoveLast(); // the closing null
    for (int32_t i = 0; i < n; ++i)
        m_Instances.Append(handles[i]);
    m_Instances.Append(nullptr);
    return *this;
}

XLibraryListLarge* XLibraryListLarge::s_CopyInstanceList(const XLibraryListLarge* list)
{
    return list != nullptr ? list->Clone() : nullptr;
}
