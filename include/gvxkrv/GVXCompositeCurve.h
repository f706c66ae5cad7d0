#pragma once
// GVXCompositeCurve: an ordered chain of owned component curves of any kind.

#include <gvxkrv/GVXCurve.h>

#include <memory>
#include <vector>

namespace GVX {

class GVXCompositeCurveImpl;

class GVXKRV_EXPORT GVXCompositeCurve : public GVXCurve {
public:
    GVXCompositeCurve();
    // Takes over the curves (null entries allowed): the composite deletes them.
    // Negated flags all 0, continuity codes all 1.
    explicit GVXCompositeCurve(std::vector<GVXCurve*>& components);
    // Copies hold clones of the components (null where the source's is null or invalid).
    GVXCompositeCurve(GVXCompositeCurve const& other);
    GVXCompositeCurve& operator=(GVXCompositeCurve const& other);
    ~GVXCompositeCurve() override;

    int NumComponents() const;
    // Checked accessors: std::out_of_range ("invalid vector subscript") outside
    // the component list, respectively the flag and continuity lists.
    GVXCurve* ComponentCurveAt(int i) const;
    void ComponentCurves(std::vector<GVXCurve*>& out) const;
    bool ComponentNegated(int i) const;
    int TransitionContinuity(int i) const;
    // [0, 0] for a null or invalid component, else its ParameterRange.
    void ComponentRange(int i, double& t0, double& t1) const;
    // The first (last) leaf component, descending into nested composites, and its
    // negated flag in the innermost list.
    void NonCompositeStartComponentAndNegateFlag(GVXCurve*& curve, bool& negated) const;
    void NonCompositeEndComponentAndNegateFlag(GVXCurve*& curve, bool& negated) const;

    void SetClosed(bool closed);
    void SetPeriodic(bool periodic);
    void SetComponentsNegated(std::vector<int> const& flags);
    void SetTransitionContinuity(std::vector<int> const& codes);

    GVXCurve* Clone() const override;
    // Always [0, 0].
    void ParameterRange(double& t0, double& t1) const override;
    bool Closed() const override;
    bool Periodic() const override;
    // Implemented beside its adapter, in curves/GVXCompositeCurveData.cpp.
    ICurveData* ConvertToDI(IBaseData const* parent) override;
    // Transforms every valid component.
    void ApplyTransform(Matrix3d const& m) override;
    // Some component is non-null and valid.
    bool IsValid() const override;
    // The first leaf's start (its end when negated); "Invalid GVXCompositeCurve."
    // (GVX::GeneralException) when that leaf is null, std::out_of_range when empty.
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;

private:
    std::unique_ptr<GVXCompositeCurveImpl> m_impl;
};

}  // namespace GVX
