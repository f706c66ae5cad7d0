// KRVBrep, DetachableKRVBrep, KVT7KRVBrep and BodyDataConversionUtil: the brep over a body and its body data.
#include <gvxkrv/KRVBrep.h>

#include <gvx/MathUtil.h>
#include <gvx/TransformUtil.h>
#include <gvxkrv/BodyDataConversionUtil.h>
#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>
#include <krv/krv.h>
#include <krv/transform.h>

#include "kernel/KRVHistoryCleanup.h"
#include "kernel/readmodel/KRVBrepImpl.h"

namespace GVX {

// Holds a raw body pointer with the metadata of a brep, and answers the IBrep readers straight
// from that shared KRVBrepImpl. The values come either from explicit arguments or are copied from
// another IBrep, in which case lengths are restated in the kernel model unit. BodyDI passes the
// body, unit and linear tolerance to BodyDataConversionUtil, which applies the body transform
// before wrapping the body. KRVBrep does not delete the body. DetachableKRVBrep also takes the
// body's history stream and clears it on destruction, unless DetachKRVBody has released the body
// first.
KRVBrep::KRVBrep() : m_impl(std::make_unique<KRVBrepImpl>()) {}

KRVBrep::KRVBrep(UTF8String const& id, UTF16String const& label, BODY* body, ProducerGeometryTypeEnum type)
    : KRVBrep() {
    KRVBrepImpl& d = *m_impl;
    d.id = id;
    d.label = label;
    d.body = body;
    d.srcGeomType = type;
    // Without a body the unit stays kUnitNone, as there is no geometry to measure.
    if (body) d.lengthUnit = kUnitKernelModel;
}

// Everything wanted from the source is copied, so the source may go away afterwards. With a null
// source only the body and the solid geometry type are set, and the rest keeps the defaults of
// KRVBrepImpl.
KRVBrep::KRVBrep(IBrep* source, BODY* body) : KRVBrep() {
    KRVBrepImpl& d = *m_impl;
    d.body = body;
    d.srcGeomType = kProducerGeometrySolid;
    if (!source) return;
    d.id = source->Id();
    d.label = source->Label();
    d.srcGeomType = source->SrcGeomType();
    d.visible = source->IsVisible();
    d.netVisible = source->IsNetVisible();
    d.styles = source->Styles();
    d.materials = source->Materials();
    d.netStyles = source->NetStyles();
    source->KeyframeAnimationChannels(d.keyframeAnimationChannels);
    // The map is cloned because the source keeps its own; a source without one leaves stylesMap
    // null, which StylesMap() passes on as null.
    if (SubEntityToStylesMap const* map = source->StylesMap()) d.stylesMap = std::make_unique<SubEntityToStylesMap>(*map);
    if (DataIdToPersistentIdMap const* map = source->PersistentIDsMap())
        d.persistentIdsMap = std::make_unique<EditableDataIdToPersistentIdMap>(*map);
    // Preset so that a source which reports no unit still leaves a defined value for the two
    // conversions below.
    UnitTypeEnum sourceUnit = kUnitNone;
    source->LengthUnit(sourceUnit);
    d.lengthUnit = kUnitKernelModel;
    source->DisplayAngleUnit(d.displayAngleUnit);
    source->DisplayLengthUnit(d.displayLengthUnit);
    d.angularTolerance = source->AngularTolerance();
    d.paramTolerance = source->ParamTolerance();
    // Only the linear tolerance is a length, so it alone is scaled: with a factor of 0.1, a source
    // tolerance of 0.01 is stored as 0.001. The angular and parameter tolerances are taken over as
    // they are.
    d.linearTolerance = source->LinearTolerance() * UnitUtil::ScaleFactorToCM(sourceUnit);
    UTF8String versionId;
    if (source->VersionPersistentId(versionId) == kValueSpecified) d.versionPersistentId = versionId;
    // Must come after sourceUnit has been read. If the converted matrix is the identity, none is
    // stored and Transform() answers null.
    d.SetTransform(TransformUtil::UnitScaleTranslate(source->Transform(), sourceUnit, kUnitKernelModel));
}

// Defined here, where KRVBrepImpl is a complete type, as its unique_ptr needs that to delete it.
// The body is a plain pointer and is left alone.
KRVBrep::~KRVBrep() = default;

// Drops the pointer without deleting the body. From then on BodyDI answers null and BrepType_ex
// answers kBrepTypeNone.
void KRVBrep::ForgetBody() { m_impl->body = nullptr; }

UTF8String KRVBrep::Id() const { return m_impl->id; }
UTF16String KRVBrep::Label() const { return m_impl->label; }
bool KRVBrep::IsThreadSafe() const { return true; }

IsValueSpecifiedEnum KRVBrep::VersionPersistentId(UTF8String& id) const {
    // The caller's id is left untouched when none is stored, whereas KeyframeAnimationChannels
    // overwrites its output even with an empty set.
    if (m_impl->versionPersistentId.IsEmpty()) return kValueNotSpecified;
    id = m_impl->versionPersistentId;
    return kValueSpecified;
}

IsValueSpecifiedEnum KRVBrep::KeyframeAnimationChannels(IdSet& channels) const {
    channels = m_impl->keyframeAnimationChannels;
    return channels.IsEmpty() ? kValueNotSpecified : kValueSpecified;
}

double KRVBrep::AngularTolerance() const { return m_impl->angularTolerance; }
double KRVBrep::LinearTolerance() const { return m_impl->linearTolerance; }
double KRVBrep::ParamTolerance() const { return m_impl->paramTolerance; }
bool KRVBrep::IsNetVisible() const { return m_impl->netVisible; }
IdSet KRVBrep::Styles() const { return m_impl->styles; }
IdSet KRVBrep::NetStyles() const { return m_impl->netStyles; }
IdSet KRVBrep::Materials() const { return m_impl->materials; }

// Each call builds a new KRVBodyData that the brep does not keep, so releasing it falls to the
// caller; BodyDataConversionUtil::DeleteBodyData is the counterpart. Null means no body, or a body
// transform that could not be applied.
IBodyData const* KRVBrep::BodyDI() const {
    if (!m_impl->body) return nullptr;
    return BodyDataConversionUtil::CreateKRVBodyData(m_impl->body, m_impl->lengthUnit, m_impl->linearTolerance, true);
}

IBrep::ProducerGeometryTypeEnum KRVBrep::SrcGeomType() const { return m_impl->srcGeomType; }

IBrep::BrepTypeEnum KRVBrep::BrepType_ex() const {
    // The first matching test below decides, so their order matters if a body satisfies more than
    // one. No match gives the same answer as no body.
    if (!m_impl->body) return kBrepTypeNone;
    KRV::BODY_const_xs body(m_impl->body);
    if (body.is_wire_body()) return kBrepTypeWire;
    if (body.is_closed_solid()) return kBrepTypeClosedSolid;
    if (body.is_sheet_body()) return kBrepTypeSheet;
    if (body.is_mixed_body()) return kBrepTypeMixed;
    return kBrepTypeNone;
}

// Null stands for the identity. The matrix belongs to the brep and is replaced by each
// SetTransform, so the pointer must not be kept across one.
Matrix3d const* KRVBrep::Transform() const { return m_impl->transform.get(); }

IsValueSpecifiedEnum KRVBrep::LengthUnit(UnitTypeEnum& unit) const {
    unit = m_impl->lengthUnit;
    return kValueSpecified;
}

IsValueSpecifiedEnum KRVBrep::DisplayAngleUnit(UnitTypeEnum& unit) const {
    unit = m_impl->displayAngleUnit;
    return kValueSpecified;
}

IsValueSpecifiedEnum KRVBrep::DisplayLengthUnit(UnitTypeEnum& unit) const {
    unit = m_impl->displayLengthUnit;
    return kValueSpecified;
}

bool KRVBrep::IsVisible() const { return m_impl->visible; }
SubEntityToStylesMap* KRVBrep::StylesMap() const { return m_impl->stylesMap.get(); }
DataIdToPersistentIdMap* KRVBrep::PersistentIDsMap() const { return m_impl->persistentIdsMap.get(); }

BODY* KRVBrep::Body() const { return m_impl->body; }
void KRVBrep::SetSrcGeomType(ProducerGeometryTypeEnum type) { m_impl->srcGeomType = type; }

void KRVBrep::AppendStylesToMap(SubEntityToStylesMap const& styles) {
    // The map is created on first use, so a brep that never had sub-entity styles keeps answering
    // null from StylesMap().
    if (!m_impl->stylesMap) m_impl->stylesMap = std::make_unique<SubEntityToStylesMap>();
    m_impl->stylesMap->AppendStylesMap(styles);
}

void KRVBrep::AppendPersistentIDsToMap(EditableDataIdToPersistentIdMap const& ids) {
    if (!m_impl->persistentIdsMap) m_impl->persistentIdsMap = std::make_unique<EditableDataIdToPersistentIdMap>();
    m_impl->persistentIdsMap->AppendPersistentIDsMap(ids);
}

void KRVBrep::RemoveSubEntityStyles(UTF8String const& id) {
    if (m_impl->stylesMap) m_impl->stylesMap->RemoveStyles(id);
}

void KRVBrep::RemoveSubEntityPersistentIDs(UTF8String const& id) {
    if (m_impl->persistentIdsMap) m_impl->persistentIdsMap->RemovePersistentID(id);
}

void KRVBrep::RemoveAllSubEntityStyles() {
    // Empties the map but keeps the object, so StylesMap() stays non-null and pointers already
    // handed out remain valid.
    if (m_impl->stylesMap) m_impl->stylesMap->RemoveAllStyles();
}

void KRVBrep::RemoveAllSubEntityPersistentIDs() {
    if (m_impl->persistentIdsMap) m_impl->persistentIdsMap->RemoveAllPersistentIDs();
}

void KRVBrep::SetStyles(IdSet&& styles) { m_impl->styles = styles; }
void KRVBrep::SetStyles(IdSet const& styles) { m_impl->styles = styles; }
void KRVBrep::SetMaterials(IdSet&& materials) { m_impl->materials = materials; }
void KRVBrep::SetMaterials(IdSet const& materials) { m_impl->materials = materials; }
void KRVBrep::SetNetStyles(IdSet&& styles) { m_impl->netStyles = styles; }
void KRVBrep::SetNetStyles(IdSet const& styles) { m_impl->netStyles = styles; }
void KRVBrep::SetTransform(Matrix3d&& transform) { m_impl->SetTransform(transform); }
void KRVBrep::SetTransform(Matrix3d const& transform) { m_impl->SetTransform(transform); }
void KRVBrep::SetVisible(bool visible) { m_impl->visible = visible; }
// Changes the unit alone: neither the stored linear tolerance nor the transform is rescaled. As
// BodyDI multiplies the tolerance by this unit's factor, set both together when the unit changes.
void KRVBrep::SetLengthUnit(UnitTypeEnum unit) { m_impl->lengthUnit = unit; }
void KRVBrep::SetDisplayAngleUnit(UnitTypeEnum unit) { m_impl->displayAngleUnit = unit; }
void KRVBrep::SetDisplayLengthUnit(UnitTypeEnum unit) { m_impl->displayLengthUnit = unit; }
void KRVBrep::SetAngularTolerance(double tolerance) { m_impl->angularTolerance = tolerance; }
void KRVBrep::SetLinearTolerance(double tolerance) { m_impl->linearTolerance = tolerance; }
void KRVBrep::SetParamTolerance(double tolerance) { m_impl->paramTolerance = tolerance; }

void KRVBrep::SetId(UTF8String&& id) { m_impl->id = id; }
void KRVBrep::SetId(UTF8String const& id) { m_impl->id = id; }
void KRVBrep::SetKeyframeAnimationChannels(IdSet&& channels) { m_impl->keyframeAnimationChannels = std::move(channels); }
void KRVBrep::SetVersionPersistentId(UTF8String&& id) { m_impl->versionPersistentId = id; }
void KRVBrep::SetVersionPersistentId(UTF8String const& id) { m_impl->versionPersistentId = id; }
void KRVBrep::SetNetVisibility(bool visible) { m_impl->netVisible = visible; }

// ---- DetachableKRVBrep ---------------------------------------------------------------------

DetachableKRVBrep::DetachableKRVBrep() : m_stream(std::make_unique<HISTORY_STREAM*>(nullptr)) {}

DetachableKRVBrep::DetachableKRVBrep(UTF8String const& id, UTF16String const& label, BODY* body,
                                     ProducerGeometryTypeEnum type)
    : KRVBrep(id, label, body, type), m_stream(std::make_unique<HISTORY_STREAM*>(nullptr)) {
    // Runs in the body of the constructor because it writes through m_stream and reads Body(),
    // both of which must be set up by then.
    TakeStream();
}

DetachableKRVBrep::DetachableKRVBrep(IBrep* source, BODY* body)
    : KRVBrep(source, body), m_stream(std::make_unique<HISTORY_STREAM*>(nullptr)) {
    TakeStream();
}

// Fetches the stream the body belongs to and stores it in the holder. Without a body the holder
// keeps null and the destructor has nothing to clear.
void DetachableKRVBrep::TakeStream() {
    if (!Body()) return;
    KRVErrorChecker checker;
    // Set before the assignment below, which hands the kernel's outcome to the checker to be
    // judged under this policy.
    checker.SetReportPolicy(KRVErrorChecker::kThrow);
    checker = ZKI_HISTORY::get_history_from_entity(Body(), *m_stream);
}

DetachableKRVBrep::~DetachableKRVBrep() {
    // Clearing deletes the body; a destructor must not throw, so the no-throw form.
    if (m_stream && *m_stream) ClearHistoryStreamNoThrow(*m_stream);
}

// Hands the body to the caller and nulls the held stream, so the destructor no longer clears it
// and the body survives this brep. A second call returns null.
BODY* DetachableKRVBrep::DetachKRVBody() {
    // Read before ForgetBody, which nulls the pointer that Body() returns.
    BODY* body = Body();
    ForgetBody();
    *m_stream = nullptr;
    return body;
}

KVT7KRVBrep::KVT7KRVBrep(UTF8String const& id, UTF16String const& label, BODY* body, ProducerGeometryTypeEnum type)
    : KRVBrep(id, label, body, type) {}

// Adds nothing to the base constructor: no history stream is taken here, unlike in
// DetachableKRVBrep.
KVT7KRVBrep::KVT7KRVBrep(IBrep* source, BODY* body) : KRVBrep(source, body) {}

KVT7KRVBrep::~KVT7KRVBrep() = default;

// ---- BodyDataConversionUtil ----------------------------------------------------------------

KRVBodyData* BodyDataConversionUtil::CreateKRVBodyData(BODY* body, UnitTypeEnum unit, double tolerance,
                                                       bool convertTorus) {
    if (!body) return nullptr;
    KRVGlobalDataSaveRestore guard;
    // Done before the transform is applied, since that step can change the body and should run
    // with the body's own stream active.
    KRVHistoryUtil::SetActiveHistoryStream(body);
    // Without the body transform in its geometry the data would show it misplaced.
    if (!KRVUtil::check_outcome(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(body, 1))) return nullptr;
    // Allocated only once the transform has succeeded, so the early returns have nothing to free.
    // The caller owns the result.
    auto* data = new KRVBodyData(body);
    // The tolerance arrives in the given unit and is stored in centimetres: 0.01 with a factor of
    // 0.1 becomes 0.001.
    data->SetLinearTolerance(UnitUtil::ScaleFactorToCM(unit) * tolerance);
    data->SetConvertTorusWithPolesToRevolvedSurface(convertTorus);
    return data;
}

void BodyDataConversionUtil::DeleteBodyData(IBodyData* data) { delete data; }

}  // namespace GVX
