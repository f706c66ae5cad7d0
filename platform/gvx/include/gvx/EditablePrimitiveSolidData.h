#pragma once
// Editable primitive solids for hosts and tests: EditableBlockSolidData,
// EditableCylinderSolidData, EditableConeSolidData, EditableSphereSolidData and
// EditablePyramidSolidData over the shared EditablePrimitiveSolidData base.

#include <gvx/EditableDataControl.h>
#include <gvx/ProceduralBodyData.h>

namespace GVX {

// The placement and the getter control of every primitive kind. Getters log under
// their names ("Position", "Width", ...); AcceptVisitor calls are counted under
// "AcceptVisitor". Dimensions start at 0 and the placement at no transform.
template <class Kind>
class EditablePrimitiveSolidData : public Kind, public EditableDataControl {
public:
    explicit EditablePrimitiveSolidData(IBaseData const* owner = nullptr) : Kind(owner) {}

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override { return AnswerDataId(id, name); }
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override {
        Answer("AcceptVisitor");
        Kind::AcceptVisitor(visitor);
    }
    DataReturnCodeEnum Position(Matrix3d& placement) const override {
        return AnswerValue("Position", m_placement, placement);
    }
    void SetPosition(Matrix3d const& placement) { m_placement = placement; }

protected:
    // The getter's status; the stored value is written only on success.
    template <class T>
    DataReturnCodeEnum AnswerValue(char const* getter, T const& stored, T& out) const {
        DataReturnCodeEnum status = Answer(getter);
        if (status == kDataSuccess) out = stored;
        return status;
    }

private:
    Matrix3d m_placement;
};

// Block between (0, 0, 0) and (Width, Depth, Height) before placement.
class GVX_API EditableBlockSolidData : public EditablePrimitiveSolidData<IBlockSolidData> {
public:
    explicit EditableBlockSolidData(double width = 0.0, double depth = 0.0, double height = 0.0,
                                    IBaseData const* owner = nullptr);
    ~EditableBlockSolidData() override;
    DataReturnCodeEnum Width(double& value) const override;
    DataReturnCodeEnum Depth(double& value) const override;
    DataReturnCodeEnum Height(double& value) const override;
    void SetWidth(double value) { m_width = value; }
    void SetDepth(double value) { m_depth = value; }
    void SetHeight(double value) { m_height = value; }

private:
    double m_width = 0.0, m_depth = 0.0, m_height = 0.0;
};

// Cylinder of the radius along z from 0 to Height.
class GVX_API EditableCylinderSolidData : public EditablePrimitiveSolidData<ICylinderSolidData> {
public:
    explicit EditableCylinderSolidData(double height = 0.0, double radius = 0.0, IBaseData const* owner = nullptr);
    ~EditableCylinderSolidData() override;
    DataReturnCodeEnum Height(double& value) const override;
    DataReturnCodeEnum Radius(double& value) const override;
    void SetHeight(double value) { m_height = value; }
    void SetRadius(double value) { m_radius = value; }

private:
    double m_height = 0.0, m_radius = 0.0;
};

// Cone of the bottom radius at z = 0 with its apex at (0, 0, Height).
class GVX_API EditableConeSolidData : public EditablePrimitiveSolidData<IConeSolidData> {
public:
    explicit EditableConeSolidData(double height = 0.0, double bottomRadius = 0.0, IBaseData const* owner = nullptr);
    ~EditableConeSolidData() override;
    DataReturnCodeEnum Height(double& value) const override;
    DataReturnCodeEnum BottomRadius(double& value) const override;
    void SetHeight(double value) { m_height = value; }
    void SetBottomRadius(double value) { m_bottomRadius = value; }

private:
    double m_height = 0.0, m_bottomRadius = 0.0;
};

// Sphere of the radius about the origin.
class GVX_API EditableSphereSolidData : public EditablePrimitiveSolidData<ISphereSolidData> {
public:
    explicit EditableSphereSolidData(double radius = 0.0, IBaseData const* owner = nullptr);
    ~EditableSphereSolidData() override;
    DataReturnCodeEnum Radius(double& value) const override;
    void SetRadius(double value) { m_radius = value; }

private:
    double m_radius = 0.0;
};

// Pyramid on the base [0, Width] x [0, Depth] at z = 0, apex above its middle at Height.
class GVX_API EditablePyramidSolidData : public EditablePrimitiveSolidData<IPyramidSolidData> {
public:
    explicit EditablePyramidSolidData(double width = 0.0, double depth = 0.0, double height = 0.0,
                                      IBaseData const* owner = nullptr);
    ~EditablePyramidSolidData() override;
    DataReturnCodeEnum Width(double& value) const override;
    DataReturnCodeEnum Depth(double& value) const override;
    DataReturnCodeEnum Height(double& value) const override;
    void SetWidth(double value) { m_width = value; }
    void SetDepth(double value) { m_depth = value; }
    void SetHeight(double value) { m_height = value; }

private:
    double m_width = 0.0, m_depth = 0.0, m_height = 0.0;
};

}  // namespace GVX
