// IDataResourceManager and IBaseData: the owner chain that releases data objects with their owner.
#include <gvx/IBaseData.h>

namespace GVX {

namespace {

// Links `node` at the end of the ring that starts at `first`, or takes it out of it,
// through the node's own neighbour fields (null when it is in no ring).
template <class T>
void Append(T* node, T*& first, T* T::*previous, T* T::*next) {
    if (!first) {
        node->*previous = node->*next = node;
        first = node;
        return;
    }
    T* last = first->*previous;
    node->*previous = last;
    node->*next = first;
    last->*next = node;
    first->*previous = node;
}

template <class T>
void Unlink(T* node, T*& first, T* T::*previous, T* T::*next) {
    if (node->*next == node) {
        first = nullptr;
    } else {
        (node->*previous)->*next = node->*next;
        (node->*next)->*previous = node->*previous;
        if (first == node) first = node->*next;
    }
    node->*previous = node->*next = nullptr;
}

}  // namespace

// IDataResourceManager ------------------------------------------------------

IDataResourceManager::IDataResourceManager() = default;

IDataResourceManager::IDataResourceManager(IDataResourceManager const* parent) : m_parent(parent) {
    if (!m_parent) return;
    Append(this, m_parent->m_firstChildManager, &IDataResourceManager::m_previousManager,
           &IDataResourceManager::m_nextManager);
    ++m_parent->m_childManagerCount;
}

IDataResourceManager::IDataResourceManager(IDataResourceManager const&) {}

IDataResourceManager& IDataResourceManager::operator=(IDataResourceManager const&) { return *this; }

IDataResourceManager::~IDataResourceManager() {
    // Runs after the owner's own destructor body. The first child is unlinked
    // before it is deleted: its destructor may delete a sibling (a holder
    // releasing what it holds), which then only unlinks itself, and may make
    // new children, which join the end of the list and are released as well.
    while (IBaseData* child = m_firstChild) {
        Unregister(child);
        delete child;
    }
    while (IDataResourceManager* child = m_firstChildManager) {
        UnregisterManager(child);
        delete child;
    }
    if (m_parent) m_parent->UnregisterManager(this);
}

void IDataResourceManager::Register(IBaseData* child) const {
    child->m_ownerManager = this;
    Append(child, m_firstChild, &IBaseData::m_previousSibling, &IBaseData::m_nextSibling);
    ++m_childCount;
}

void IDataResourceManager::Unregister(IBaseData* child) const {
    Unlink(child, m_firstChild, &IBaseData::m_previousSibling, &IBaseData::m_nextSibling);
    child->m_ownerManager = nullptr;
    --m_childCount;
}

void IDataResourceManager::UnregisterManager(IDataResourceManager* child) const {
    Unlink(child, m_firstChildManager, &IDataResourceManager::m_previousManager, &IDataResourceManager::m_nextManager);
    child->m_parent = nullptr;
    --m_childManagerCount;
}

// IBaseData -------------------------------------------------------------------

IBaseData::IBaseData(IBaseData const* owner) : m_owner(owner) { Attach(); }

IBaseData::IBaseData(IBaseData const& other) : m_owner(other.m_owner) { Attach(); }

IDataResourceManager const* IBaseData::OwnManager() const {
    // Objects that did not bind theirs are asked only when complete (as owners), so the
    // cross cast finds the manager.
    return m_ownManager ? m_ownManager : dynamic_cast<IDataResourceManager const*>(this);
}

void IBaseData::Attach() {
    if (!m_owner) return;
    if (IDataResourceManager const* manager = m_owner->OwnManager()) manager->Register(this);
}

IBaseData::~IBaseData() {
    if (m_ownerManager) m_ownerManager->Unregister(this);
}

DataReturnCodeEnum IBaseData::EntityColor(EntityColorValue&) const { return kDataNotProvided; }

}  // namespace GVX
