// IDataResourceManager and IBaseData: the owner chain that releases data objects with their owner.
#include <gvx/IBaseData.h>

namespace GVX {

namespace {

// Links `node` at the end of the list first..last, or takes it out of it, through the
// node's own neighbour fields.
template <class T>
void Append(T* node, T*& first, T*& last, T* T::*previous, T* T::*next) {
    node->*previous = last;
    node->*next = nullptr;
    if (last)
        last->*next = node;
    else
        first = node;
    last = node;
}

template <class T>
void Unlink(T* node, T*& first, T*& last, T* T::*previous, T* T::*next) {
    if (node->*previous)
        (node->*previous)->*next = node->*next;
    else
        first = node->*next;
    if (node->*next)
        (node->*next)->*previous = node->*previous;
    else
        last = node->*previous;
    node->*previous = node->*next = nullptr;
}

}  // namespace

// IDataResourceManager ------------------------------------------------------

IDataResourceManager::IDataResourceManager() = default;

IDataResourceManager::IDataResourceManager(IDataResourceManager const* parent) : m_parent(parent) {
    if (!m_parent) return;
    Append(this, m_parent->m_firstChildManager, m_parent->m_lastChildManager, &IDataResourceManager::m_previousManager,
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
    Append(child, m_firstChild, m_lastChild, &IBaseData::m_previousSibling, &IBaseData::m_nextSibling);
    ++m_childCount;
}

void IDataResourceManager::Unregister(IBaseData* child) const {
    Unlink(child, m_firstChild, m_lastChild, &IBaseData::m_previousSibling, &IBaseData::m_nextSibling);
    child->m_ownerManager = nullptr;
    --m_childCount;
}

void IDataResourceManager::UnregisterManager(IDataResourceManager* child) const {
    Unlink(child, m_firstChildManager, m_lastChildManager, &IDataResourceManager::m_previousManager,
           &IDataResourceManager::m_nextManager);
    child->m_parent = nullptr;
    --m_childManagerCount;
}

// IBaseData -------------------------------------------------------------------

IBaseData::IBaseData(IBaseData const* owner) : m_owner(owner) { Attach(); }

IBaseData::IBaseData(IBaseData const& other) : m_owner(other.m_owner) { Attach(); }

IDataResourceManager const* IBaseData::OwnManager() const {
    // Objects that did not bind theirs are asked only when complete (as owners), so the
    // cross cast finds the manager; the answer cannot change for the object's life.
    if (!m_ownManagerKnown) {
        m_ownManager = dynamic_cast<IDataResourceManager const*>(this);
        m_ownManagerKnown = true;
    }
    return m_ownManager;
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
