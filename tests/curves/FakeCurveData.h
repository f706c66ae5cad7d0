#pragma once
// Small framework NURBS data whose answers a test sets field by field, including
// counts that disagree and reads that fail.

#include <vector>

#include <gvx/ICurveData.h>
#include <gvxkrv/GVXCurve.h>

struct FakeNurbsData : GVX::INurbsCurveData {
    FakeNurbsData() : GVX::INurbsCurveData(nullptr) {}

    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum Degree(int& d) const override {
        d = degree;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum NumberOfKnots(int& n) const override {
        n = knotCount >= 0 ? knotCount : static_cast<int>(knots.size());
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum NumberOfControlPts(int& n) const override {
        n = static_cast<int>(points.size());
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum IsRational(bool& r) const override {
        r = rational;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum Knot(int i, double& k) const override {
        if (i < 0 || i >= static_cast<int>(knots.size())) return GVX::kDataFailure;
        k = knots[i];
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum ControlPoint(int i, double& x, double& y, double& z, double& w) const override {
        if (i == failingPoint) return GVX::kDataFailure;
        x = points[i].x;
        y = points[i].y;
        z = points[i].z;
        w = i < static_cast<int>(weights.size()) ? weights[i] : 5.0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum KnotTolerance(double& t) const override {
        t = 0.0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum ParameterRange(GVX::Interval& r) const override {
        if (!hasRange) return GVX::kDataNotProvided;
        r = range;
        return GVX::kDataSuccess;
    }

    int degree = 2;
    bool rational = false;
    std::vector<GVX::GVXPoint> points;
    std::vector<double> weights;
    std::vector<double> knots;
    int knotCount = -1;      // the count answered, -1 for the real one
    int failingPoint = -1;   // ControlPoint(i) fails for this index
    bool hasRange = false;
    GVX::Interval range;
};

// A framework data kind with no id, made without an owner.
template <class Kind>
struct FakeData : Kind {
    FakeData() : Kind(nullptr) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
};

// Writes the value and answers the status (the getter pattern of these fakes).
template <class T>
GVX::DataReturnCodeEnum Give(T const& value, T& out, GVX::DataReturnCodeEnum status = GVX::kDataSuccess) {
    out = value;
    return status;
}
