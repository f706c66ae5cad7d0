#pragma once
// Editable half-space data for hosts and tests: EditableHalfSpaceData,
// EditableBoxedHalfSpaceData and EditablePolygonalBoundedHalfSpaceData, over a
// borrowed base surface (and boundary curve). Implemented in src/EditableHalfSpaceData.cpp.
//
// Getters count, log and answer the status set for them (EditableDataControl) under
// their names ("BaseSurface", "AgreementFlag", "Enclosure", "Position",
// "PolygonalBoundary", "AcceptVisitor") and write their values only on success.

#include <gvx/EditableDataControl.h>
#include <gvx/ProceduralBodyData.h>

namespace GVX {

// The getters every half-space kind shares.
template <class Kind>
class EditableHalfSpaceBase : public Kind, public EditableDataControl {
public:
    explicit EditableHalfSpaceBase(ISurfaceData* base, bool agrees, IBaseData const* owner)
        : Kind(owner), m_base(base), m_agrees(agrees) {}

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override { return AnswerDataId(id, name); }
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override {
        Answer("AcceptVisitor");
        Kind::AcceptVisitor(visitor);
    }
    DataReturnCodeEnum BaseSurface(ISurfaceData*& surface) const override {
        DataReturnCodeEnum status = Answer("BaseSurface");
        if (status == kDataSuccess) surface = m_base;
        return status;
    }
    DataReturnCodeEnum AgreementFlag(bool& agrees) const override {
        DataReturnCodeEnum status = Answer("AgreementFlag");
        if (status == kDataSuccess) agrees = m_agrees;
        return status;
    }

    void SetBaseSurface(ISurfaceData* base) { m_base = base; }
    void SetAgreementFlag(bool agrees) { m_agrees = agrees; }

private:
    ISurfaceData* m_base;
    bool m_agrees;
};

// The side of the base surface: with the flag true the side opposite to a plane's normal.
class GVX_API EditableHalfSpaceData : public EditableHalfSpaceBase<IHalfSpaceData> {
public:
    explicit EditableHalfSpaceData(ISurfaceData* base = nullptr, bool agrees = false, IBaseData const* owner = nullptr)
        : EditableHalfSpaceBase(base, agrees, owner) {}
    ~EditableHalfSpaceData() override;
};

// A half space bounded by an enclosing box (two corners, the half space's length unit).
class GVX_API EditableBoxedHalfSpaceData : public EditableHalfSpaceBase<IBoxedHalfSpaceData> {
public:
    EditableBoxedHalfSpaceData(ISurfaceData* base, bool agrees, GVX::Position const& low, GVX::Position const& high,
                               IBaseData const* owner = nullptr)
        : EditableHalfSpaceBase(base, agrees, owner), m_low(low), m_high(high) {}
    ~EditableBoxedHalfSpaceData() override;

    DataReturnCodeEnum Enclosure(GVX::Position& low, GVX::Position& high) const override;
    void SetEnclosure(GVX::Position const& low, GVX::Position const& high) {
        m_low = low;
        m_high = high;
    }

private:
    GVX::Position m_low, m_high;
};

// A half space bounded by the prism over a closed boundary curve lying in the xy plane
// of its placement.
class GVX_API EditablePolygonalBoundedHalfSpaceData : public EditableHalfSpaceBase<IPolygonalBoundedHalfSpaceData> {
public:
    EditablePolygonalBoundedHalfSpaceData(ISurfaceData* base, bool agrees, ICurveData* boundary,
                                          Matrix3d const& placement = Matrix3d(), IBaseData const* owner = nullptr)
        : EditableHalfSpaceBase(base, agrees, owner), m_boundary(boundary), m_placement(placement) {}
    ~EditablePolygonalBoundedHalfSpaceData() override;

    DataReturnCodeEnum Position(Matrix3d& placement) const override;
    DataReturnCodeEnum PolygonalBoundary(ICurveData*& curve) const override;
    void SetPolygonalBoundary(ICurveData* boundary) { m_boundary = boundary; }
    void SetPosition(Matrix3d const& placement) { m_placement = placement; }

private:
    ICurveData* m_boundary;
    Matrix3d m_placement;
};

}  // namespace GVX
