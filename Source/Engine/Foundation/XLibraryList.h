#pragma once
// Library lists: the module handles an object was loaded from. An object made
// from an add-on module holds a list for as long as it lives, which keeps the
// module loaded, and finds its resources by walking the list's handles.
//
// The instance list of a library list is a read-only array of handles ended
// by a null handle; the first handle is the primary module, whose strings
// are read for the object.
//
// Modules are never freed while a list is being destroyed: when the last
// list holding a module goes, the handle joins the queue s_DLLsToFree, which
// the application empties with s_FreeDLLs during clean-up.

#include <cstdint>

#include "Foundation/XDLink.h"
#include "Foundation/zqvector.h"
#include "Platform/Handles.h"

// An empty base that marks classes carrying debug information.
class DebugInfo {
};

class XLibraryList {
public:
    XLibraryList() = default;
    XLibraryList(const XLibraryList&) = default;
    XLibraryList& operator=(const XLibraryList&) = delete;

    // Virtual operations in slot order: destructor, GetInstanceList, Clone.
    virtual ~XLibraryList() = default;

    // The handles, ended by a null handle.
    virtual const plat::ModuleHandle* GetInstanceList() const = 0;

    // A new heap copy of the same type, owned by the caller; it holds the
    // same modules.
    virtual XLibraryList* Clone() const = 0;

    // A clone of the list, or null for a null list.
    static XLibraryList* s_CopyInstanceList(const XLibraryList* list);

    // True when handles wait to be freed.
    static bool s_HaveDLLsToFree();

    // Frees every queued handle in queue order, then empties the queue (its
    // storage stays).
    static void s_FreeDLLs();

    // The handles waiting to be freed. The same handle stands here once for
    // every load whose lists have all gone, so each free balances one load.
    static zqvector<plat::ModuleHandle> s_DLLsToFree;
};

// A list of up to two handles. All copies of one small list form one ring;
// the ring is the shared ownership of the handles, and the last member to be
// destroyed queues them.
class XLibraryListSmall : public XLibraryList, public XDLink, public DebugInfo {
public:
    // A new ring of one node. Either handle may be null.
    XLibraryListSmall(plat::ModuleHandle h0, plat::ModuleHandle h1);

    // Copies the handles and joins the source's ring directly after it.
    XLibraryListSmall(const XLibraryListSmall& other);
    XLibraryListSmall& operator=(const XLibraryListSmall&) = delete;

    // The last node of a ring queues its non-null handles, handle 0 first.
    ~XLibraryListSmall() override;

    const plat::ModuleHandle* GetInstanceList() const override { return m_Instances; }
    XLibraryListSmall* Clone() const override;

    static XLibraryListSmall* s_CopyInstanceList(const XLibraryListSmall* list);

private:
    // Handle 0, handle 1 and the null that ends the instance list.
    plat::ModuleHandle m_Instances[3];
};

// A list that gathers other lists: it owns a clone of each appended list,
// which keeps their modules held, and concatenates their instance lists.
class XLibraryListLarge : public XLibraryList {
public:
    // Room for `expected` lists (and twice as many handles), then appends
    // list (which may be null).
    XLibraryListLarge(const XLibraryList* list, int expected);

    // Clones every held list; the handles are copied as they are.
    XLibraryListLarge(const XLibraryListLarge& other);
    XLibraryListLarge& operator=(const XLibraryListLarge&) = delete;

    ~XLibraryListLarge() override;

    const plat::ModuleHandle* GetInstanceList() const override { return m_Instances.GetData(); }
    XLibraryListLarge* Clone() const override;

    // Holds a clone of list and appends its handles (null changes nothing).
    // Handles are not compared with those already present: appending a list
    // twice gives its handles twice. Returns the large list.
    XLibraryListLarge& Append(const XLibraryList* list);

    static XLibraryListLarge* s_CopyInstanceList(const XLibraryListLarge* list);

private:
    zqvector<XLibraryList*> m_Lists;          // owned clones
    zqvector<plat::ModuleHandle> m_Instances; // always ends with one null
};
