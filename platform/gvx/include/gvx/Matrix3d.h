#pragma once

#include <gvx/Export.h>
#include <gvx/Transf.h>

#include <optional>

namespace GVX {

// A 4x4 placement. It either holds a transform or holds none, which stands for
// the identity (the default). As a 4x4 matrix with row vectors, rows 0-2 are
// Scaling() * Affine() with 0 in column 3, and row 3 is the translation with 1.
class GVX_API Matrix3d {
public:
    Matrix3d() = default;
    explicit Matrix3d(Transf const& transf);
    Matrix3d(Matrix3d const&) = default;
    Matrix3d(Matrix3d&&) noexcept = default;
    Matrix3d& operator=(Matrix3d const&) = default;
    Matrix3d& operator=(Matrix3d&&) noexcept = default;
    virtual ~Matrix3d();

    // The held transform, null when the placement holds none.
    Transf const* GVXTransf() const { return m_transf ? &*m_transf : nullptr; }
    void SetTransf(Transf const& transf) { m_transf = transf; }
    void Reset() { m_transf.reset(); }

    // This placement followed by `then` (a placement holding none changes nothing;
    // this one holding none takes a copy of `then`'s transform).
    void Transform(Matrix3d const& then);

    // True when no transform is held or the held one is the identity.
    bool IsIdentity() const;

    // Element (row, column) of the 4x4 form; indices outside 0..3 answer 0.
    double Element(int row, int column) const;

private:
    std::optional<Transf> m_transf;
};

// Equal 4x4 forms, element by element (a placement holding none equals one
// holding the exact identity).
GVX_API bool operator==(Matrix3d const& a, Matrix3d const& b);
inline bool operator!=(Matrix3d const& a, Matrix3d const& b) { return !(a == b); }

}  // namespace GVX
