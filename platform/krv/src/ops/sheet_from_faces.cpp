// ZKI_CONSTRUCT::sheet_from_faces: a sheet body of copies of faces.
#include "krv/construct.h"
#include "krv/operations.h"
#include "krv/testing.h"

// Gathers copies of the given faces in one shell of a new body and leaves the faces themselves as
// they were. The whole list is checked before anything is made, so a null or dead face costs no
// cleanup. The caller's pointer stays null until the sheet is complete.
outcome ZKI_CONSTRUCT::sheet_from_faces(int count, FACE* const* faces, BODY*& sheet) {
    KRV_ENTRY("ZKI_CONSTRUCT::sheet_from_faces", count);
    sheet = nullptr;
    if (count < 1) return outcome(KRV::err::bad_argument);
    if (!faces) return outcome(KRV::err::null_argument);
    for (int i = 0; i < count; ++i) {
        if (!faces[i]) return outcome(KRV::err::null_argument);
        if (!KRV::is_alive(faces[i])) return outcome(KRV::err::entity_not_found);
    }
    auto* body = new BODY;
    auto* lump = new LUMP;
    auto* shell = new SHELL;
    body->add_lump(lump);
    lump->add_shell(shell);
    for (int i = 0; i < count; ++i) {
        FACE* copy = nullptr;
        outcome o = ZKI_COPY::copy_face(faces[i], copy);
        if (!o.ok()) {
            // The earlier copies already hang in this body, so deleting it clears them as well.
            ZKI_DELETE::delete_all(body).set_checked();
            return o;
        }
        shell->add_face(copy);
    }
    // Copies keep body-space geometry: the sheet takes the first face's placement.
    if (BODY const* owner = KRV::owning_body(faces[0]); owner && owner->transform())
        body->set_transform(*owner->transform());
    sheet = body;
    return {};
}
