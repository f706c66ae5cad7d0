#pragma once
// KRVBodyData: a kernel BODY as framework body data, the top of every read-model
// owner chain, carrying the settings the adapters below it read.
// So far only the settings and the entity are built here (kernel/readmodel/KRVBodyData.cpp);
// the body's lumps, faces, edges, box and mergers (the IBodyData getters) come with the
// topology read model, so the class is abstract until then.

#include <gvx/ITopologyData.h>
#include <gvx/MathUtil.h>

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>

#include <krv/topology.h>

namespace GVX {

class GVXKRV_EXPORT KRVBodyData : public KRVEntityData<IBodyData> {
public:
    explicit KRVBodyData(BODY* body);
    ~KRVBodyData() override;

    double LinearTolerance() const { return m_linearTolerance; }
    void SetLinearTolerance(double tolerance) { m_linearTolerance = tolerance; }
    bool FitPCurvesToSourceTolerance() const { return m_fitPCurves; }
    void SetFitPCurvesToSourceTolerance(bool fit) { m_fitPCurves = fit; }
    bool ConvertTorusWithPolesToRevolvedSurface() const { return m_torusAsRevolved; }
    void SetConvertTorusWithPolesToRevolvedSurface(bool convert) { m_torusAsRevolved = convert; }

protected:
    ENTITY* GetEntity() const override { return m_body; }

private:
    BODY* m_body;
    double m_linearTolerance = MathUtil::kLINEARTOLERANCE;
    bool m_fitPCurves = false;
    bool m_torusAsRevolved = true;
};

}  // namespace GVX
