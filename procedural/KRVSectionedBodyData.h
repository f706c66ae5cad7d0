#pragma once
// Private: the four sectioned kinds (horizontal and spine solids, surfaces and spine
// surfaces) read through one adapter, so that one conversion lofts them all.

#include <gvx/Enums.h>
#include <gvx/ISectionedSurfaceData.h>
#include <gvx/ISpineData.h>
#include <gvx/Matrix3d.h>
#include <gvx/ProceduralBodyData.h>

#include <cstddef>

namespace GVX {

class KRVSectionedBodyData {
public:
    virtual DataReturnCodeEnum Directrix(ICurveData const*& curve) const = 0;
    virtual DataReturnCodeEnum NumberOfCrossSections(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionAt(std::size_t index, IProfileData const*& profile) const = 0;
    virtual DataReturnCodeEnum NumberOfCrossSectionPositions(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionPositionAt(std::size_t index, Matrix3d& placement) const = 0;
    virtual bool IsSolid() const = 0;

protected:
    ~KRVSectionedBodyData() = default;  // adapters live on the stack of a visit
};

// The adapter over one kind: Data's directrix from `directrix`, solid or not.
template <class Data, bool Solid>
class KRVSectionedKindData final : public KRVSectionedBodyData {
public:
    explicit KRVSectionedKindData(Data const* data) : m_data(data) {}
    DataReturnCodeEnum Directrix(ICurveData const*& curve) const override {
        if constexpr (requires { m_data->Spine(std::declval<ISpineData const*&>()); }) {
            ISpineData const* spine = nullptr;
            DataReturnCodeEnum status = m_data->Spine(spine);
            curve = spine;  // the spine as its curve data (null stays null)
            return status;
        } else {
            return m_data->Directrix(curve);
        }
    }
    DataReturnCodeEnum NumberOfCrossSections(std::size_t& count) const override {
        return m_data->NumberOfCrossSections(count);
    }
    DataReturnCodeEnum CrossSectionAt(std::size_t index, IProfileData const*& profile) const override {
        return m_data->CrossSectionAt(index, profile);
    }
    DataReturnCodeEnum NumberOfCrossSectionPositions(std::size_t& count) const override {
        return m_data->NumberOfCrossSectionPositions(count);
    }
    DataReturnCodeEnum CrossSectionPositionAt(std::size_t index, Matrix3d& placement) const override {
        return m_data->CrossSectionPositionAt(index, placement);
    }
    bool IsSolid() const override { return Solid; }

private:
    Data const* m_data;
};

using KRVSectionedSolidHorizontalData = KRVSectionedKindData<ISectionedSolidHorizontalData, true>;
using KRVSectionedSpineSolidData = KRVSectionedKindData<ISectionedSpineSolidData, true>;
using KRVSectionedSurfaceData = KRVSectionedKindData<ISectionedSurfaceData, false>;
using KRVSectionedSpineSurfaceData = KRVSectionedKindData<ISectionedSpineSurfaceData, false>;

}  // namespace GVX
