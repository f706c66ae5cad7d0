// ZKI_TOPT::separate_body: a body per lump, copied, the source left as it is.
#include "krv/operations.h"
#include "krv/testing.h"
#include "krv/topt.h"

// Copies the lumps one at a time into new bodies that take the source's transform, so the pieces
// stay where the source stands. A body without lumps gives an empty array and an ok outcome.
outcome ZKI_TOPT::separate_body(BODY* body, KRV::krv_array<BODY*>& lumps) {
    KRV_ENTRY("ZKI_TOPT::separate_body", body);
    lumps.clear();
    if (!body) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(body)) return outcome(KRV::err::entity_not_found);
    KRV::entity_list<LUMP> sources = body->lumps();
    for (LUMP* lump : sources) {
        ENTITY* copy = nullptr;
        outcome o = ZKI_COPY::copy(lump, copy);
        if (!o.ok()) {
            // Pieces finished before the failure are deleted, so the caller gets all or none.
            for (std::size_t i = 0; i < lumps.size(); ++i) ZKI_DELETE::delete_all(lumps[i]);
            lumps.clear();
            return o;
        }
        BODY* piece = new BODY();
        piece->add_lump(static_cast<LUMP*>(copy));
        if (body->transform()) piece->set_transform(*body->transform());
        lumps.push_back(piece);
    }
    return {};
}
