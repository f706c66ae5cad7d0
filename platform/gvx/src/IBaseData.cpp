#include <gvx/IBaseData.h>

#include <algorithm>

namespace GVX {

// IDataResourceManager ------------------------------------------------------

IDataResourceManager::IDataResourceManager() = default;

IDataResourceManager::IDataResourceManager(IDataResourceManager const* parent) : m_parent(parent) {
    if (m_parent) {
        std::lock_guard<std::mutex> lock(m_parent->m_mutex);
        m_parent->m_childManagers.push_back(this);
    }
}

IDataResourceManager::IDataResourceManager(IDataResourceManager const&) {}

IDataResourceManager& IDataResourceManager::operator=(IDataResourceManager const&) { return *this; }

IDataResourceManager::~IDataResourceManager() {
    // Runs after the owner's own destructor body. Children are taken one at a
    // time and their slot emptied first: a child's destructor may delete a
    // sibling (a holder releasing what it holds), which then only empties the
    // sibling's slot, and may make new children, which are released as well.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_releasing = true;
    }
    for (std::size_t i = 0;; ++i) {
        IBaseData* child = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (i >= m_children.size()) break;
            child = m_children[i];
            m_children[i] = nullptr;
        }
        if (!child) continue;
        child->m_ownerManager = nullptr;
        delete child;
    }
    for (std::size_t i = 0;; ++i) {
        IDataResourceManager* child = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (i >= m_childManagers.size()) break;
            child = m_childManagers[i];
            m_childManagers[i] = nullptr;
        }
        if (!child) continue;
        child->m_parent = nullptr;
        delete child;
    }
    if (m_parent) {
        std::lock_guard<std::mutex> lock(m_parent->m_mutex);
        auto& list = m_parent->m_childManagers;
        auto const it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            if (m_parent->m_releasing)
                *it = nullptr;
            else
                list.erase(it);
        }
    }
}

std::size_t IDataResourceManager::ManagedChildCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_children.begin(), m_children.end(), [](IBaseData const* c) { return c != nullptr; }));
}

std::size_t IDataResourceManager::ManagedChildManagerCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_childManagers.begin(), m_childManagers.end(),
                                                  [](IDataResourceManager const* c) { return c != nullptr; }));
}

void IDataResourceManager::Register(IBaseData* child) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_children.push_back(child);
}

void IDataResourceManager::Unregister(IBaseData* child) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    // While releasing, the release loop walks the list by index: empty the slot.
    if (m_releasing)
        *it = nullptr;
    else
        m_children.erase(it);
}

// IBaseData -------------------------------------------------------------------

IBaseData::IBaseData(IBaseData const* owner) : m_owner(owner) { Attach(); }

IBaseData::IBaseData(IBaseData const& other) : m_owner(other.m_owner) { Attach(); }

void IBaseData::Attach() {
    // The owner is complete at this point, so the cross cast finds its manager.
    m_ownerManager = m_owner ? dynamic_cast<IDataResourceManager const*>(m_owner) : nullptr;
    if (m_ownerManager) m_ownerManager->Register(this);
}

IBaseData::~IBaseData() {
    if (m_ownerManager) m_ownerManager->Unregister(this);
}

DataReturnCodeEnum IBaseData::EntityColor(EntityColorValue&) const { return kDataNotProvided; }

}  // namespace GVX
