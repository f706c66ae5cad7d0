/*
 * Two abstract surface kinds that hand out cross sections and their placements by index, one along
 * a curve and the other along a spine object. A reader fetches the path, then each count, then the
 * items one at a time, testing the returned status before using what was written.
 */
#pragma once
// ISectionedSurfaceData, ISectionedSpineSurfaceData: sheets lofted through cross sections
// placed along a directrix or a spine. Defaults as in gvx/ISurfaceData.h; the
// constructors, destructors and visitors are in src/SurfaceDataKinds.cpp.

#include <cstddef>

#include <gvx/ISurfaceData.h>

namespace GVX {

// Declarations are enough here because the signatures use these types only through pointers and
// references; code that creates a Matrix3d to be filled needs its full definition.
class ICurveData;
class IProfileData;
class ISpineData;
class Matrix3d;

class GVX_API ISectionedSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit ISectionedSurfaceData(IBaseData const* owner);
    ~ISectionedSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum Directrix(ICurveData const*& curve) const = 0;
    virtual DataReturnCodeEnum NumberOfCrossSections(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionAt(std::size_t index, IProfileData const*& profile) const = 0;
    // Placements have their own count, so a loop over them is bounded by this one, not by
    // NumberOfCrossSections.
    virtual DataReturnCodeEnum NumberOfCrossSectionPositions(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionPositionAt(std::size_t index, Matrix3d& placement) const = 0;

protected:
    char const* SurfaceKindName() const override { return "ISectionedSurfaceData"; }
};

// Not related to ISectionedSurfaceData by inheritance, although the cross-section methods match,
// so a change to those must be made in both classes.
class GVX_API ISectionedSpineSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit ISectionedSpineSurfaceData(IBaseData const* owner);
    ~ISectionedSpineSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum Spine(ISpineData const*& spine) const = 0;
    virtual DataReturnCodeEnum NumberOfCrossSections(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionAt(std::size_t index, IProfileData const*& profile) const = 0;
    virtual DataReturnCodeEnum NumberOfCrossSectionPositions(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionPositionAt(std::size_t index, Matrix3d& placement) const = 0;

protected:
    char const* SurfaceKindName() const override { return "ISectionedSpineSurfaceData"; }
};

}  // namespace GVX
