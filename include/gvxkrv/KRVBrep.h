#pragma once
// KRVBrep, DetachableKRVBrep and KVT7KRVBrep: the framework brep object over a kernel BODY.
//
// Everything a brep reports (id, label, visibility, styles, units, tolerances,
// transform, attribute maps) is held by the object; only Body, BrepType_ex and
// BodyDI consult the body. KRVBrep and KVT7KRVBrep never delete the body;
// DetachableKRVBrep owns the body's history stream until DetachKRVBody.

#include <gvxkrv/Export.h>

#include <gvx/IBrep.h>

#include <memory>

class BODY;
class HISTORY_STREAM;

namespace GVX {

class KRVBrepImpl;

class GVXKRV_EXPORT KRVBrep : public IBrep {
public:
    // Copies of id and label; length unit 13 when a body is given.
    KRVBrep(UTF8String const& id, UTF16String const& label, BODY* body, ProducerGeometryTypeEnum type);
    // The body with everything else taken from the source brep: unit 13, the linear
    // tolerance and the translation scaled from the source's unit. A null source
    // leaves the defaults (producer geometry type 2, unit 0).
    KRVBrep(IBrep* source, BODY* body);
    ~KRVBrep() override;
    KRVBrep(KRVBrep const&) = delete;
    KRVBrep& operator=(KRVBrep const&) = delete;

    UTF8String Id() const override;
    UTF16String Label() const override;
    bool IsThreadSafe() const override;
    // kValueNotSpecified (id untouched) while the stored id is empty.
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override;
    // kValueSpecified when the stored set is not empty.
    IsValueSpecifiedEnum KeyframeAnimationChannels(IdSet& channels) const override;

    double AngularTolerance() const override;
    double LinearTolerance() const override;
    double ParamTolerance() const override;
    bool IsNetVisible() const override;
    IdSet Styles() const override;
    IdSet NetStyles() const override;
    IdSet Materials() const override;

    // A new body data over the body (null without one), made anew on every call, its
    // transform baked into the body first. The caller owns it: release it with
    // BodyDataConversionUtil::DeleteBodyData. Null as well when the body's transform
    // cannot be baked (the data would show misplaced geometry).
    IBodyData const* BodyDI() const override;
    ProducerGeometryTypeEnum SrcGeomType() const override;
    // From the body each time: wire 4, closed solid 2, sheet 3, mixed 1, else 0.
    BrepTypeEnum BrepType_ex() const override;

    Matrix3d const* Transform() const override;
    // Each writes the stored unit and answers kValueSpecified.
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const override;
    bool IsVisible() const override;
    SubEntityToStylesMap* StylesMap() const override;
    DataIdToPersistentIdMap* PersistentIDsMap() const override;

    virtual BODY* Body() const;
    virtual void SetSrcGeomType(ProducerGeometryTypeEnum type);
    // Make the map on first use, then append.
    virtual void AppendStylesToMap(SubEntityToStylesMap const& styles);
    virtual void AppendPersistentIDsToMap(EditableDataIdToPersistentIdMap const& ids);
    // Without a map these do nothing.
    virtual void RemoveSubEntityStyles(UTF8String const& id);
    virtual void RemoveSubEntityPersistentIDs(UTF8String const& id);
    virtual void RemoveAllSubEntityStyles();
    virtual void RemoveAllSubEntityPersistentIDs();
    virtual void SetStyles(IdSet&& styles);
    virtual void SetStyles(IdSet const& styles);
    virtual void SetMaterials(IdSet&& materials);
    virtual void SetMaterials(IdSet const& materials);
    virtual void SetNetStyles(IdSet&& styles);
    virtual void SetNetStyles(IdSet const& styles);
    // An identity matrix leaves no transform held.
    virtual void SetTransform(Matrix3d&& transform);
    virtual void SetTransform(Matrix3d const& transform);
    virtual void SetVisible(bool visible);
    // Stored as given, no unit conversion.
    virtual void SetLengthUnit(UnitTypeEnum unit);
    virtual void SetDisplayAngleUnit(UnitTypeEnum unit);
    virtual void SetDisplayLengthUnit(UnitTypeEnum unit);
    virtual void SetAngularTolerance(double tolerance);
    virtual void SetLinearTolerance(double tolerance);
    virtual void SetParamTolerance(double tolerance);

    // The held values in place (kernel/readmodel/KRVBrepImpl.h), for the library's own
    // readers that copy them on (the virtual readers above answer copies).
    KRVBrepImpl const& Held() const { return *m_impl; }

    void SetId(UTF8String&& id);
    void SetId(UTF8String const& id);
    void SetKeyframeAnimationChannels(IdSet&& channels);
    void SetVersionPersistentId(UTF8String&& id);
    void SetVersionPersistentId(UTF8String const& id);
    void SetNetVisibility(bool visible);

protected:
    // Every field at its default, no body.
    KRVBrep();
    // Forgets the body without touching it.
    void ForgetBody();

private:
    std::unique_ptr<KRVBrepImpl> m_impl;
};

// Owns its body's history stream: destruction clears it (deleting the body) unless
// the body was detached first.
class GVXKRV_EXPORT DetachableKRVBrep : public KRVBrep {
public:
    // As KRVBrep's; throws KRVException when the body's stream cannot be found.
    DetachableKRVBrep(UTF8String const& id, UTF16String const& label, BODY* body, ProducerGeometryTypeEnum type);
    DetachableKRVBrep(IBrep* source, BODY* body);
    // Never throws: a refused switch of the default stream reaches the assertion hook.
    ~DetachableKRVBrep() override;

    // Hands the body and its stream to the caller (release: KRVBodyHistoryStreamDeleter);
    // afterwards Body() answers null and destruction clears nothing.
    virtual BODY* DetachKRVBody();

protected:
    DetachableKRVBrep();

private:
    void TakeStream();
    std::unique_ptr<HISTORY_STREAM*> m_stream;
};

// A brep of its own type for hosts to build and test for; otherwise a KRVBrep.
class GVXKRV_EXPORT KVT7KRVBrep : public KRVBrep {
public:
    KVT7KRVBrep(UTF8String const& id, UTF16String const& label, BODY* body, ProducerGeometryTypeEnum type);
    KVT7KRVBrep(IBrep* source, BODY* body);
    ~KVT7KRVBrep() override;
};

}  // namespace GVX
