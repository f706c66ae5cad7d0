#include <gvx/IBaseData.h>

#include <algorithm>

namespace GVX {

// IDataResourceManager ------------------------------------------------------

IDataResourceManager::IDataResourceManager() = default;

IDataResourceManager::IDataResourceManager(IDataResourceManager const&) {}

IDataResourceManager& IDataResourceManager::operator=(IDataResourceManager const&) { return *this; }

IDataResourceManager::~IDataResourceManager() {
    // Runs after the owner's own destructor body. The list is taken out first:
    // each child's destructor unregisters, which must not touch it any more.
    std::vector<IBaseData*> children;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_releasing = true;
        children.swap(m_children);
    }
    for (IBaseData* child : children) {
        child->m_ownerManager = nullptr;
        delete child;
    }
}

std::size_t IDataResourceManager::ManagedChildCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_children.size();
}

void IDataResourceManager::Register(IBaseData* child) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_releasing) m_children.push_back(child);
}

void IDataResourceManager::Unregister(IBaseData* child) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_releasing) return;
    auto const it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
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
