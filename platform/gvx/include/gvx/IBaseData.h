#pragma once

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/String.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GVX {

class IBaseData;

// A colour with components in [0, 1].
struct GVX_API EntityColorValue {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;
};

// Releases the data objects made with it as their owner. Every data interface
// has it as its second base, beside IBaseData:
//   - a data object constructed with an owner that has a resource manager
//     registers with it;
//   - a data object deleted directly unregisters from its owner;
//   - when the owner is destroyed, the objects still registered are deleted
//     after the owner's own destructor body has run, each exactly once (also
//     when one of them deletes a sibling, or makes a new child, meanwhile).
// A child must therefore not call its owner from its destructor.
// Managers chain too: a manager made with a parent manager is deleted (through its
// virtual destructor, so the whole object goes) when the parent is destroyed, unless it
// was deleted first, which unregisters it.
// Registering and unregistering cost constant time and allocate nothing (the children
// are linked in a ring through themselves, which keeps every data object small), and a
// release is one pass over the children. A manager
// is not synchronised: one tree of data objects is made, read and released on one thread
// (objects shared between threads lock around making children).
class GVX_API IDataResourceManager {
public:
    IDataResourceManager();
    // Null gives a manager without parent.
    explicit IDataResourceManager(IDataResourceManager const* parent);
    // A copy starts with no children: children belong to one owner only.
    IDataResourceManager(IDataResourceManager const&);
    IDataResourceManager& operator=(IDataResourceManager const&);
    virtual ~IDataResourceManager();

    // Number of data objects currently registered with this manager.
    std::size_t ManagedChildCount() const { return m_childCount; }
    // Number of managers made with this one as parent and still alive.
    std::size_t ManagedChildManagerCount() const { return m_childManagerCount; }
    IDataResourceManager const* ParentManager() const { return m_parent; }

private:
    friend class IBaseData;
    void Register(IBaseData* child) const;
    void Unregister(IBaseData* child) const;
    void UnregisterManager(IDataResourceManager* child) const;

    // Children in registration order, in a ring through their own fields: the first
    // one's previous is the last one.
    mutable IBaseData* m_firstChild = nullptr;
    mutable IDataResourceManager* m_firstChildManager = nullptr;
    IDataResourceManager const* m_parent = nullptr;
    // Neighbours in the parent's ring of managers.
    IDataResourceManager* m_previousManager = nullptr;
    IDataResourceManager* m_nextManager = nullptr;
    mutable std::uint32_t m_childCount = 0;
    mutable std::uint32_t m_childManagerCount = 0;
};

// Base of every framework data interface. A data object knows its owner (the
// object it was made for, may be null) and can be asked for its id and colour.
class GVX_API IBaseData {
public:
    // Registers with the owner's resource manager when the owner has one. The
    // owner must be completely constructed: its manager is the one it bound, or
    // else found by dynamic cast.
    explicit IBaseData(IBaseData const* owner);
    // A copy has the same owner and registers with it as well.
    IBaseData(IBaseData const& other);
    IBaseData& operator=(IBaseData const&) { return *this; }
    virtual ~IBaseData();

    // The data id and name of the object.
    virtual DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const = 0;
    // The colour of the entity; the framework's objects answer kDataNotProvided
    // (and leave `color` alone) unless a subclass knows one.
    virtual DataReturnCodeEnum EntityColor(EntityColorValue& color) const;

    IBaseData const* Owner() const { return m_owner; }

protected:
    // Names this object's own resource manager (the data interfaces call it from their
    // constructor body with `this`), so that its children need no cast to find it.
    void BindResourceManager(IDataResourceManager const* own) { m_ownManager = own; }

private:
    friend class IDataResourceManager;
    void Attach();
    // This object's own resource manager (null when it has none): the bound one, or else
    // found by dynamic cast.
    IDataResourceManager const* OwnManager() const;

    IBaseData const* m_owner;
    IDataResourceManager const* m_ownerManager = nullptr;
    // Neighbours in the owner manager's ring of children.
    IBaseData* m_previousSibling = nullptr;
    IBaseData* m_nextSibling = nullptr;
    IDataResourceManager const* m_ownManager = nullptr;
};

}  // namespace GVX
