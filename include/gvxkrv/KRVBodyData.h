#pragma once
// KRVBodyData: a kernel BODY as framework body data, the root of the read model.
//
// The body's lumps, faces and edges are listed once, at construction, in kernel
// order. Lump and face adapters are made once per index and kept; edge adapters are
// made anew on every request. Every adapter handed out has this body data as its
// owner and is released with it (never by it directly). The body must outlive it.
// The settings below steer the adapters underneath, which find them through their
// owner chain.

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>

#include <gvx/ITopologyData.h>

#include <cstddef>
#include <map>
#include <memory>

class BODY;
class FACE;

namespace GVX {

class KRVBodyDataImpl;

class GVXKRV_EXPORT KRVBodyData : public KRVEntityData<IBodyData> {
public:
    // A null body gives a body data without lumps, faces or edges.
    explicit KRVBodyData(BODY* body);
    ~KRVBodyData() override;
    KRVBodyData(KRVBodyData const&) = delete;
    KRVBodyData& operator=(KRVBodyData const&) = delete;

    DataReturnCodeEnum NumLumps(int& count) const override;
    DataReturnCodeEnum Lump(int index, ILumpData*& lump) const override;
    DataReturnCodeEnum NumEdges_ex(int& count) const override;
    DataReturnCodeEnum Edge_ex(int index, IEdgeData*& edge) const override;
    DataReturnCodeEnum NumFaces_ex(int& count) const override;
    DataReturnCodeEnum Face_ex(int index, IFaceData*& face) const override;
    // The body's tight box in model space; kDataFailure (arrays untouched) when the
    // kernel cannot give one.
    DataReturnCodeEnum BBox_ex(double* const min, double* const max) const override;
    // Faces (kMergerFaces) or edges (kMergerEdges) carrying two or more data-exchange
    // ids: the first names the merger, the others its mergees. The list is built on the
    // first call that finds it empty; Merger_ex reads it without building it.
    DataReturnCodeEnum NumberOfMergers_ex(MergerTypeEnum type, std::size_t& count) const override;
    DataReturnCodeEnum Merger_ex(MergerTypeEnum type, std::size_t index, MergeInfo& info) const override;

    // Tolerance for approximations and p-curve fitting below (default kLINEARTOLERANCE).
    double LinearTolerance() const;
    void SetLinearTolerance(double tolerance);
    // Fit p-curves to the linear tolerance instead of the kernel's default (default false).
    bool FitPCurvesToSourceTolerance() const;
    void SetFitPCurvesToSourceTolerance(bool fit);
    // Present a torus with poles as a revolved surface (default true).
    bool ConvertTorusWithPolesToRevolvedSurface() const;
    void SetConvertTorusWithPolesToRevolvedSurface(bool convert);

    // Puts a caller's face adapter into slot `index` (not owned); later Face_ex(index)
    // answers it. An index at or past the face count is ignored.
    void SetFaceData(std::size_t index, IFaceData* face);
    // Adds each face with its Face_ex index; faces already in the map keep their entry.
    void FaceFaceIndexMap(std::map<FACE*, std::size_t>& map) const;

protected:
    ENTITY* GetEntity() const override;

private:
    std::unique_ptr<KRVBodyDataImpl> m_impl;
};

}  // namespace GVX
