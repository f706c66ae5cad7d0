#pragma once

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/String.h>

#include <mutex>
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
    std::size_t ManagedChildCount() const;
    // Number of managers made with this one as parent and still alive.
    std::size_t ManagedChildManagerCount() const;
    IDataResourceManager const* ParentManager() const { return m_parent; }

private:
    friend class IBaseData;
    void Register(IBaseData* child) const;
    void Unregister(IBaseData* child) const;

    mutable std::mutex m_mutex;
    mutable std::vector<IBaseData*> m_children;
    mutable std::vector<IDataResourceManager*> m_childManagers;
    mutable bool m_releasing = false;
    IDataResourceManager const* m_parent = nullptr;
};

// Base of every framework data interface. A data object knows its owner (the
// object it was made for, may be null) and can be asked for its id and colour.
class GVX_API IBaseData {
public:
    // Registers with the owner's resource manager when the owner has one. The
    // owner must be completely constructed (its manager is found by dynamic cast).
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

private:
    friend class IDataResourceManager;
    void Attach();

    IBaseData const* m_owner;
    IDataResourceManager const* m_ownerManager = nullptr;
};

}  // namespace GVX
