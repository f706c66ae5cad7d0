// ConcreteKRVCurve: owned kernel curves, the locked adapter cache, the maker setters.
#include "curves/ConcreteKRVCurve.h"

#include <gvx/ICurveData.h>
#include <gvxkrv/KRVCurveData.h>
#include <krv/geometry.h>

#include <stdexcept>

namespace GVX {

ConcreteKRVCurve::ConcreteKRVCurve(UTF8String const& id, UTF16String const& label) : m_id(id), m_label(label) {}

ConcreteKRVCurve::~ConcreteKRVCurve() {
    m_transform.reset();
    for (curve* c : m_curves) KRV::curve_xs::destroy(c).set_checked();
    DropCache();
}

// Takes no lock itself: SetCurves calls it with m_cacheMutex held, and a std::mutex must not be
// locked twice by one thread.
void ConcreteKRVCurve::DropCache() {
    for (ICurveData* d : m_cache) delete d;
    m_cache.clear();
}

// IsThreadSafe answers true, so concurrent first readers must not both fill the cache.
void ConcreteKRVCurve::FillCache() const {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    // Equal sizes mean the cache is filled. Null adapters are stored too, so a curve without an
    // adapter still counts and does not cause a refill on every call.
    if (m_cache.size() == m_curves.size() || m_curves.empty()) return;
    m_cache.reserve(m_curves.size());
    for (curve* c : m_curves) m_cache.push_back(KRVCurveDataFactory::Make(c, nullptr));
}

UTF8String ConcreteKRVCurve::Id() const { return m_id; }
UTF16String ConcreteKRVCurve::Label() const { return m_label; }

IsValueSpecifiedEnum ConcreteKRVCurve::VersionPersistentId(UTF8String& id) const {
    if (persistentId.Str().empty()) return kValueNotSpecified;
    id = persistentId;
    return kValueSpecified;
}

double ConcreteKRVCurve::AngularTolerance() const { return angularTolerance; }
double ConcreteKRVCurve::LinearTolerance() const { return linearTolerance; }
double ConcreteKRVCurve::ParamTolerance() const { return paramTolerance; }
bool ConcreteKRVCurve::IsNetVisible() const { return netVisible; }
IdSet ConcreteKRVCurve::Styles() const { return m_styles; }
IdSet ConcreteKRVCurve::NetStyles() const { return m_netStyles; }

std::size_t ConcreteKRVCurve::CurveDICount() const {
    // FillCache has released the mutex by the time it returns; it has to, because the next line
    // locks the same non-recursive mutex for the read.
    FillCache();
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    return m_cache.size();
}

ICurveData* ConcreteKRVCurve::CurveDI(std::size_t i) const {
    FillCache();
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    // Checked under the lock against the cache as it is now, since SetCurves may have run between
    // the fill and this read.
    if (i >= m_cache.size()) throw std::out_of_range("invalid vector subscript");
    return m_cache[i];
}

// Hands out the pointers only; the curves stay owned here and are destroyed by the next SetCurves
// or the destructor.
void ConcreteKRVCurve::Curves(KRV::krv_array<curve*>& out) const { out = m_curves; }

Matrix3d const* ConcreteKRVCurve::Transform() const { return m_transform.get(); }

IsValueSpecifiedEnum ConcreteKRVCurve::LengthUnit(UnitTypeEnum& unit) const {
    unit = lengthUnit;
    return kValueSpecified;
}

IsValueSpecifiedEnum ConcreteKRVCurve::DisplayAngleUnit(UnitTypeEnum& unit) const {
    unit = displayAngleUnit;
    return kValueSpecified;
}

IsValueSpecifiedEnum ConcreteKRVCurve::DisplayLengthUnit(UnitTypeEnum& unit) const {
    unit = displayLengthUnit;
    return kValueSpecified;
}

bool ConcreteKRVCurve::IsVisible() const { return visible; }

// The held curves are destroyed before the new list is stored, so the argument must not contain
// any of them. The adapters have to go as well: FillCache compares only sizes, and after replacing
// two curves by two others it would take the old adapters for current ones.
void ConcreteKRVCurve::SetCurves(KRV::krv_array<curve*> const& curves) {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    for (curve* c : m_curves) KRV::curve_xs::destroy(c).set_checked();
    DropCache();
    m_curves = curves;
}

void ConcreteKRVCurve::SetStyles(IdSet&& styles) { m_styles = std::move(styles); }
void ConcreteKRVCurve::SetNetStyles(IdSet&& styles) { m_netStyles = std::move(styles); }

void ConcreteKRVCurve::SetTransform(Matrix3d const& transform) {
    // No matrix is stored for identity, so Transform answers null and callers must read null as
    // "no transform".
    m_transform = transform.IsIdentity() ? nullptr : std::make_unique<Matrix3d>(transform);
}

void ConcreteKRVCurve::SetTransform(Matrix3d&& transform) {
    m_transform = transform.IsIdentity() ? nullptr : std::make_unique<Matrix3d>(std::move(transform));
}

}  // namespace GVX
