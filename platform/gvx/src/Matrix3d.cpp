/*
 * Presents an optional transformation as a 4 by 4 matrix for row vectors, with the translation in
 * the last row. An empty m_transf stands for the identity.
 */
#include <gvx/Matrix3d.h>

namespace GVX {

Matrix3d::Matrix3d(Transf const& transf) : m_transf(transf) {}

Matrix3d::~Matrix3d() = default;

void Matrix3d::Transform(Matrix3d const& then) {
    if (!then.m_transf) return;
    if (m_transf)
        *m_transf *= *then.m_transf;
    else
        m_transf = then.m_transf;
}

bool Matrix3d::IsIdentity() const { return !m_transf || m_transf->IsIdentity(); }

double Matrix3d::Element(int row, int column) const {
    if (row < 0 || row > 3 || column < 0 || column > 3) return 0.0;
    if (column == 3) return row == 3 ? 1.0 : 0.0;
    if (!m_transf) return row == column ? 1.0 : 0.0;
    if (row == 3) return m_transf->Translation()[column];
    // The scale is held apart from the affine part, so it must be multiplied back in here.
    return m_transf->Affine().Element(row, column) * m_transf->Scaling();
}

// Comparing elements makes an empty transformation equal to an explicit identity.
bool operator==(Matrix3d const& a, Matrix3d const& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.Element(r, c) != b.Element(r, c)) return false;
    return true;
}

}  // namespace GVX
