// ZKI_TOPT on faces of a body: removing faces and turning a body inside out.
#include <vector>

#include "geometry/geometry_impl.h"
#include "krv/operations.h"
#include "krv/testing.h"
#include "krv/topt.h"

namespace {

outcome present(ENTITY const* entity) {
    if (!entity) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(entity)) return outcome(KRV::err::entity_not_found);
    return outcome();
}

// The loop runs the other way from the same start: coedges in the opposite order,
// each against the sense it had; their p-curves lie where they did.
void reverse_loop(LOOP* loop) {
    std::vector<COEDGE*> ring = loop->coedges();
    for (COEDGE* c : ring) loop->remove_coedge(c);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        COEDGE* c = ring[i == 0 ? 0 : ring.size() - i];
        KRV::detail::pcurve_data const* kept = c->pcurve();
        KRV::detail::pcurve_ptr copy(kept ? new KRV::detail::pcurve_data(*kept) : nullptr);
        c->set_reversed(!c->reversed());
        loop->add_coedge(c);
        if (copy) c->set_pcurve(std::move(copy));
    }
}

}  // namespace

outcome ZKI_TOPT::remove_and_delete(int count, FACE* const* faces) {
    KRV_ENTRY("ZKI_TOPT::remove_and_delete", count);
    if (count < 0 || (count > 0 && !faces)) return outcome(KRV::err::bad_argument);
    for (int i = 0; i < count; ++i) {
        outcome o = present(faces[i]);
        if (!o.ok()) return o;
    }
    for (int i = 0; i < count; ++i) {
        // A face listed twice is gone at its second mention.
        if (!KRV::is_alive(faces[i])) continue;
        outcome o = ZKI_DELETE::delete_all(faces[i]);
        if (!o.ok()) return o;
    }
    return outcome();
}

outcome ZKI_TOPT::reverse_body(BODY* body) {
    KRV_ENTRY("ZKI_TOPT::reverse_body", body);
    outcome o = present(body);
    if (!o.ok()) return o;
    for (LUMP* l : body->lumps())
        for (SHELL* s : l->shells())
            for (FACE* f : s->faces()) {
                f->set_reversed(!f->reversed());
                for (LOOP* loop : f->loops()) reverse_loop(loop);
            }
    return o;
}
