// The statistics of one conversion.
#include <gvxkrv/KRVConvertWorkData.h>

namespace GVX {

// Keeps a face total and named counters for one conversion behind a pointer. Copies get counters
// of their own, while a move hands over the impl and leaves the source with null, which copying
// and assignment accept.
class KRVConvertWorkDataImpl {
public:
    std::uint64_t m_faceCount = 0;
    std::map<std::string, std::uint64_t> m_counters;
};

KRVConvertWorkData::KRVConvertWorkData() : m_impl(new KRVConvertWorkDataImpl) {}

KRVConvertWorkData::KRVConvertWorkData(KRVConvertWorkData const& other)
    : m_impl(other.m_impl ? new KRVConvertWorkDataImpl(*other.m_impl) : new KRVConvertWorkDataImpl) {}

KRVConvertWorkData::KRVConvertWorkData(KRVConvertWorkData&& other) noexcept : m_impl(other.m_impl) {
    other.m_impl = nullptr;
}

KRVConvertWorkData::~KRVConvertWorkData() { delete m_impl; }

KRVConvertWorkData& KRVConvertWorkData::operator=(KRVConvertWorkData const& other) {
    if (this == &other) return *this;
    // The copy is made before anything changes, so an exception while copying leaves the old
    // counts intact. A moved-from source gives zero counts.
    KRVConvertWorkDataImpl copy = other.m_impl ? *other.m_impl : KRVConvertWorkDataImpl();
    if (!m_impl) m_impl = new KRVConvertWorkDataImpl;
    *m_impl = std::move(copy);
    return *this;
}

KRVConvertWorkData& KRVConvertWorkData::operator=(KRVConvertWorkData&& other) noexcept {
    if (this == &other) return *this;
    delete m_impl;
    m_impl = other.m_impl;
    other.m_impl = nullptr;
    return *this;
}

std::uint64_t KRVConvertWorkData::FaceCount() const { return m_impl->m_faceCount; }

void KRVConvertWorkData::IncreaseFaceCount() { ++m_impl->m_faceCount; }

// A new key starts at 0, so its first increase gives 1.
void KRVConvertWorkData::IncreaseLocalMap(std::string const& key) { ++m_impl->m_counters[key]; }

// Sets 1, not 0: one increase afterwards gives 2.
void KRVConvertWorkData::ResetLocalMap(std::string const& key) { m_impl->m_counters[key] = 1; }

std::map<std::string, std::uint64_t> const& KRVConvertWorkData::LocalEntityCountMap() const {
    return m_impl->m_counters;
}

}  // namespace GVX
