// GVX::Curve: the framework curve object over the library's curves; copying another
// framework curve object, the lazy curve data cache, setters.
#include <gvxkrv/Curve.h>

#include <gvx/ICurveData.h>
#include <gvx/MathUtil.h>
#include <gvx/TransformUtil.h>
#include <gvxkrv/GVXCurve.h>
#include <gvxkrv/GVXCurveData.h>
#include <gvxkrv/GVXCurveFactory.h>

#include "curves/CheckedIndex.h"

namespace GVX {

// The state behind Curve. It owns both the curves and the curve data adapters made from them;
// cache entry i belongs to curve i.
class CurveImpl {
public:
    CurveImpl(UTF8String const& curveId, UTF16String const& curveLabel) : id(curveId), label(curveLabel) {}
    ~CurveImpl() {
        // The adapters go first, while the curves they were made from still exist.
        DropCache();
        for (GVXCurve* c : curves) delete c;
    }

    void DropCache() {
        for (ICurveData* d : cache) delete d;
        cache.clear();
    }
    void BuildCurveDataCache() {
        // Only the sizes are compared, so a replaced list of equal length or a moved curve goes
        // unnoticed here. Code that changes the curves must therefore call DropCache itself, as
        // SetCurves and ApplyTransform do.
        if (cache.size() == curves.size() || curves.empty()) return;
        // A fill cut short by an exception leaves fewer entries than curves; clearing them first
        // keeps the entries in step with the curves.
        DropCache();
        for (GVXCurve* c : curves) cache.push_back(GVXCurveDataFactory::Create(c, nullptr));
    }
    void SetTransform(Matrix3d const& m) { transform = m.IsIdentity() ? nullptr : std::make_unique<Matrix3d>(m); }
    void CopyFromCurve(ICurve const& source);

    UTF8String id;
    UTF16String label;
    UTF8String versionPersistentId;
    std::vector<GVXCurve*> curves;
    std::vector<ICurveData*> cache;
    UnitTypeEnum displayAngleUnit = kUnitNone;
    UnitTypeEnum displayLengthUnit = kUnitNone;
    std::unique_ptr<Matrix3d> transform;
    bool visible = true;
    bool netVisible = true;
    IdSet styles;
    IdSet netStyles;
    double angularTolerance = MathUtil::kANGULARTOLERANCE;
    double linearTolerance = MathUtil::kLINEARTOLERANCE;
    double paramTolerance = MathUtil::kPARAMTOLERANCE;
    IdSet materials;
};

namespace {
// The one length unit that every Curve reports; CopyFromCurve converts into it and there is no
// setter for it.
constexpr UnitTypeEnum kLibraryLengthUnit = kUnitKernelModel;

// A positive value, else the default.
double PositiveOr(double value, double fallback) { return value > 0.0 ? value : fallback; }
}  // namespace

void CurveImpl::CopyFromCurve(ICurve const& source) {
    // Data for which the factory makes no curve are skipped, so indices can shift: if the second
    // of three data yields nothing, the third becomes curve 1.
    for (std::size_t i = 0; i < source.CurveDICount(); ++i)
        if (GVXCurve* c = GVXCurveFactory::Create(source.CurveDI(i))) curves.push_back(c);
    // Preset because the answer of LengthUnit is not looked at: a source that writes nothing
    // leaves kUnitNone.
    UnitTypeEnum unit = kUnitNone;
    source.LengthUnit(unit);
    // The curves keep the source's coordinates: the unit change travels in the transform.
    SetTransform(TransformUtil::UnitScaleTransform(source.Transform(), unit, kLibraryLengthUnit));
    visible = source.IsVisible();
    netVisible = source.IsNetVisible();
    styles = source.Styles();
    netStyles = source.NetStyles();
    double linear = source.LinearTolerance();
    // The linear tolerance is a length, so it is scaled with the unit: 0.01 in a unit of factor
    // 100 becomes 1.0. Without a unit the factor is 1, and a value that is not positive gives the
    // default, unscaled. The angular and parameter tolerances below are no lengths and keep their
    // values.
    linearTolerance = linear > 0.0 ? linear * (unit == kUnitNone ? 1.0 : UnitUtil::ScaleFactorToCM(unit))
                                   : MathUtil::kLINEARTOLERANCE;
    angularTolerance = PositiveOr(source.AngularTolerance(), MathUtil::kANGULARTOLERANCE);
    paramTolerance = PositiveOr(source.ParamTolerance(), MathUtil::kPARAMTOLERANCE);
    UnitTypeEnum length = kUnitNone;
    UnitTypeEnum angle = kUnitNone;
    source.DisplayLengthUnit(length);
    source.DisplayAngleUnit(angle);
    displayLengthUnit = length;
    displayAngleUnit = angle;
    // Without an id from the source the field stays empty, which VersionPersistentId reports as
    // not specified.
    UTF8String persistent;
    if (source.VersionPersistentId(persistent) == kValueSpecified) versionPersistentId = persistent;
}

Curve::Curve(UTF8String const& id, UTF16String const& label) : m_impl(std::make_unique<CurveImpl>(id, label)) {}
// Defaulted here rather than where the class is declared, because the unique_ptr can delete a
// CurveImpl only where that type is complete.
Curve::~Curve() = default;

Curve* Curve::Create(UTF8String const& id, UTF16String const& label) { return new Curve(id, label); }

Curve* Curve::Create(ICurve const* source, UTF8String const& id) { return Create(source, id, UTF16String()); }

// The caller owns the result and releases it with Destroy. Id and label come from the arguments,
// not from the source; a null source gives a curve object without curves and with default
// settings.
Curve* Curve::Create(ICurve const* source, UTF8String const& id, UTF16String const& label) {
    auto release = [](Curve* c) { c->Destroy(); };
    // Guards the new object while it is being filled: if copying throws, Destroy frees it along
    // with the curves made so far.
    std::unique_ptr<Curve, decltype(release)> made(new Curve(id, label), release);
    if (source) made->m_impl->CopyFromCurve(*source);
    return made.release();
}

// Requires an object made with new, as Create does; no member may be used after this call.
void Curve::Destroy() { delete this; }

UTF8String Curve::Id() const { return m_impl->id; }
UTF16String Curve::Label() const { return m_impl->label; }

IsValueSpecifiedEnum Curve::VersionPersistentId(UTF8String& id) const {
    // The empty string stands for "no id"; the argument is then left as the caller passed it.
    if (m_impl->versionPersistentId.Str().empty()) return kValueNotSpecified;
    id = m_impl->versionPersistentId;
    return kValueSpecified;
}

double Curve::AngularTolerance() const { return m_impl->angularTolerance; }
double Curve::LinearTolerance() const { return m_impl->linearTolerance; }
double Curve::ParamTolerance() const { return m_impl->paramTolerance; }
bool Curve::IsNetVisible() const { return m_impl->netVisible; }
IdSet Curve::Styles() const { return m_impl->styles; }
IdSet Curve::NetStyles() const { return m_impl->netStyles; }
IdSet Curve::Materials() const { return m_impl->materials; }

std::size_t Curve::CurveDICount() const {
    m_impl->BuildCurveDataCache();
    return m_impl->cache.size();
}

ICurveData* Curve::CurveDI(std::size_t i) const {
    // Makes the adapters on first use although the method is const. The returned pointer stays
    // owned by the cache and dies with the next SetCurves or ApplyTransform.
    m_impl->BuildCurveDataCache();
    if (i >= m_impl->cache.size()) throw std::out_of_range("invalid vector subscript");
    return m_impl->cache[i];
}

Matrix3d const* Curve::Transform() const { return m_impl->transform.get(); }

IsValueSpecifiedEnum Curve::LengthUnit(UnitTypeEnum& unit) const {
    unit = kLibraryLengthUnit;
    return kValueSpecified;
}

IsValueSpecifiedEnum Curve::DisplayAngleUnit(UnitTypeEnum& unit) const {
    unit = m_impl->displayAngleUnit;
    return kValueSpecified;
}

IsValueSpecifiedEnum Curve::DisplayLengthUnit(UnitTypeEnum& unit) const {
    unit = m_impl->displayLengthUnit;
    return kValueSpecified;
}

bool Curve::IsVisible() const { return m_impl->visible; }

// Copies the pointers; the curves still belong to this object.
void Curve::Curves(std::vector<GVXCurve*>& curves) const { curves = m_impl->curves; }

// Takes ownership of the given curves. The held ones are deleted first, so the new list must not
// contain any of them; to keep some, a caller would have to pass clones.
void Curve::SetCurves(std::vector<GVXCurve*> const& curves) {
    m_impl->DropCache();
    for (GVXCurve* c : m_impl->curves) delete c;
    m_impl->curves = curves;
}

// Changes the curves' own geometry and leaves the matrix that Transform answers as it is. Null
// entries in the list are passed over, and the answer is kValueSpecified even when there are no
// curves.
IsValueSpecifiedEnum Curve::ApplyTransform(Matrix3d const& m) {
    for (GVXCurve* c : m_impl->curves)
        if (c) c->ApplyTransform(m);
    // The adapters were made before the move, and the unchanged curve count would not cause a
    // rebuild.
    m_impl->DropCache();
    return kValueSpecified;
}

void Curve::SetId(UTF8String&& id) { m_impl->id = std::move(id); }
void Curve::SetId(UTF8String const& id) { m_impl->id = id; }
void Curve::SetVersionPersistentId(UTF8String const& id) { m_impl->versionPersistentId = id; }
// The tolerance setters store the value as given; the replacement of non-positive values by
// defaults happens only when copying from another curve.
void Curve::SetAngularTolerance(double tolerance) { m_impl->angularTolerance = tolerance; }
void Curve::SetLinearTolerance(double tolerance) { m_impl->linearTolerance = tolerance; }
void Curve::SetParamTolerance(double tolerance) { m_impl->paramTolerance = tolerance; }
void Curve::SetDisplayAngleUnit(UnitTypeEnum unit) { m_impl->displayAngleUnit = unit; }
void Curve::SetDisplayLengthUnit(UnitTypeEnum unit) { m_impl->displayLengthUnit = unit; }
void Curve::SetVisible(bool visible) { m_impl->visible = visible; }
void Curve::SetNetVisible(bool visible) { m_impl->netVisible = visible; }
void Curve::SetStyles(IdSet&& styles) { m_impl->styles = std::move(styles); }
void Curve::SetStyles(IdSet const& styles) { m_impl->styles = styles; }
void Curve::SetNetStyles(IdSet&& styles) { m_impl->netStyles = std::move(styles); }
void Curve::SetNetStyles(IdSet const& styles) { m_impl->netStyles = styles; }
void Curve::SetMaterials(IdSet&& materials) { m_impl->materials = std::move(materials); }
void Curve::SetMaterials(IdSet const& materials) { m_impl->materials = materials; }

void Curve::SetTransform(Matrix3d&& transform) {
    // As in the copying overload, identity is stored as null.
    m_impl->transform = transform.IsIdentity() ? nullptr : std::make_unique<Matrix3d>(std::move(transform));
}
void Curve::SetTransform(Matrix3d const& transform) { m_impl->SetTransform(transform); }

}  // namespace GVX
