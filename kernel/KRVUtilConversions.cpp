/*
 * Translates values between the framework's types and the kernel's: transforms, matrices,
 * intervals, entity pointers and import results. Transforms are built from their parts, with the
 * matrix conversions called for the affine part and the translation, scaling and flags carried
 * across unchanged. Import results become messages one by one, and the set conversion filters them
 * by severity first. Apart from one heap-allocated transform, results are returned by value or
 * written to an output parameter.
 */
#include <gvxkrv/KRVUtil.h>

#include <krv/accessors.h>
#include <krv/topology.h>

namespace GVX {

void KRVUtil::KRVTransf(Matrix3d const& placement, KRV::transf& out) {
    Transf const* transf = placement.GVXTransf();
    // A placement without a Transf gives a default kernel transform, so out is overwritten on
    // every path.
    if (!transf) {
        out = KRV::transf();
        return;
    }
    ConvertGVXTransfToKRVTransf(*transf, out);
}

// The caller owns the returned object. Null means either that the placement has no Transf or that
// the allocation failed.
KRV::transf* KRVUtil::KRVTransfPtr(Matrix3d const& placement) {
    Transf const* transf = placement.GVXTransf();
    if (!transf) return nullptr;
    KRV::transf local;
    ConvertGVXTransfToKRVTransf(*transf, local);
    // The kernel's class allocator answers null rather than throwing.
    return new KRV::transf(local);
}

void KRVUtil::ConvertGVXTransfToKRVTransf(Transf const& transf, KRV::transf& out) {
    // A named local is needed because the matrix conversion takes a non-const reference. The
    // scaling is passed on separately below and is not multiplied into this matrix.
    Matrix affine = transf.Affine();
    KRV::matrix matrix;
    ConvertMatrixToKRVMatrix(affine, matrix);
    Vector const& translation = transf.Translation();
    out = KRV::transf(matrix, KRV::vector(translation.X(), translation.Y(), translation.Z()), transf.Scaling(),
                      transf.Rotate(), transf.Reflect(), transf.Shear());
}

Transf KRVUtil::ConvertKRVTransfToGVXTransf(KRV::transf const& transf) {
    KRV::matrix affine = transf.affine();
    KRV::vector const& translation = transf.translation();
    return Transf(ConvertKRVMatrixToMatrix(affine), Vector(translation.x(), translation.y(), translation.z()),
                  transf.scaling(), transf.rotate(), transf.reflect(), transf.shear());
}

// Copies row by row in the same order, so there is no transposition and ConvertKRVMatrixToMatrix
// reverses it exactly.
void KRVUtil::ConvertMatrixToKRVMatrix(Matrix& matrix, KRV::matrix& out) {
    KRV::vector rows[3];
    for (int i = 0; i < 3; ++i) {
        Vector const row = matrix.Row(i);
        rows[i] = KRV::vector(row.X(), row.Y(), row.Z());
    }
    out = KRV::matrix(rows[0], rows[1], rows[2]);
}

Matrix KRVUtil::ConvertKRVMatrixToMatrix(KRV::matrix& matrix) {
    Vector rows[3];
    for (int i = 0; i < 3; ++i) {
        KRV::vector const row = matrix.row(i);
        rows[i] = Vector(row.x(), row.y(), row.z());
    }
    return Matrix(rows[0], rows[1], rows[2]);
}

Interval KRVUtil::ConvertKRVInvertalToGVXInvertal(KRV::interval const& range) {
    // Only the ends that the kind defines are read: type 2 with start 5 becomes a start-only
    // interval at 5, and its end point is never asked for.
    switch (static_cast<int>(range.type())) {
    case 1:
        return Interval(Interval::kIntervalFinite, range.start_pt(), range.end_pt());
    case 2:
        return Interval(Interval::kIntervalStartOnly, range.start_pt());
    case 3:
        return Interval(Interval::kIntervalEndOnly, range.end_pt());
    case 4:
        return Interval(Interval::kIntervalUnbounded);
    default:  // 0 and types the framework has no kind for
        return Interval(Interval::kIntervalOther, range.start_pt(), range.end_pt());
    }
}

// The implicit upcast is all that is needed, and a null body stays null.
ENTITY* KRVUtil::BodyToEntity(BODY* body) { return body; }

BODY* KRVUtil::EntityToBody(ENTITY* entity) { return KRV::BODY_xs(entity).get(); }

GeomProcessMessage KRVUtil::ConvertKRVImportResultToGeomProcessMessage(ImportResult const& result) {
    // The last code with a message type of its own; others are general problems.
    constexpr int kLastMessageType = GeomProcessMessage::kMessageTypeLast;
    int const code = result.GetErrorCode();
    // Codes from 0 up to the last message type map to themselves; -1 or one past the last becomes
    // the general type, so the cast below always gets a value within that range.
    int const type = (code >= 0 && code <= kLastMessageType) ? code : GeomProcessMessage::kMessageGeneral;

    GeomProcessMessage message(static_cast<GeomProcessMessage::SeverityEnum>(result.GetErrSeverity()),
                               static_cast<GeomProcessMessage::MessageTypeEnum>(type),
                               UTF8String(result.GetEntityId()));
    message.SetDebugString(UTF16String::FromUTF8(UTF8String(result.GetDebugString())));
    return message;
}

GeomProcessMessageSet KRVUtil::ConvertKRVErrorsAndWarningsToGeomProcessMessageSet(
    KRV::krv_array<ImportResult> const& results) {
    GeomProcessMessageSet messages;
    for (ImportResult const& result : results) {
        // Keeps severities 0, 1 and 2. The unsigned cast lets one comparison reject negatives as
        // well: with 32 bits, -1 turns into 4294967295 and is dropped. Results dropped here leave
        // no trace in the set.
        if (static_cast<unsigned int>(result.GetErrSeverity()) >= 3u) continue;
        messages.Add(ConvertKRVImportResultToGeomProcessMessage(result));
    }
    return messages;
}

}  // namespace GVX
