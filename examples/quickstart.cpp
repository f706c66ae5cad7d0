// First steps with the library: start the kernel, build a block in a history
// stream of its own, look at its topology, and let the body's owner clear the
// stream again.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>
#include <krv/construct.h>
#include <krv/entity.h>
#include <krv/history.h>
#include <krv/operations.h>

namespace {

// How many entities of one kind a kernel query answers for the body.
template <class Kind>
std::size_t Count(outcome (*query)(BODY*, KRV::krv_array<Kind*>&), BODY* body) {
    KRV::krv_array<Kind*> found;
    return GVX::KRVUtil::check_outcome(query(body, found)) ? found.size() : 0;
}

}  // namespace

int main() {
    std::puts("== quickstart");

    if (!GVX::KRVUtil::StartKRVModeler()) return 1;
    std::printf("kernel %d.%d.%d (build %d) started\n", GVX::KRVUtil::KRVMajorVersion(),
                GVX::KRVUtil::KRVMinorVersion(), GVX::KRVUtil::KRVPointVersion(), GVX::KRVUtil::KRVBuildVersion());

    // Bodies travel with a deleter that clears their history stream, and with it the body.
    using OwnedBody = std::unique_ptr<BODY, GVX::KRVBodyHistoryStreamDeleter>;

    HISTORY_STREAM* work = nullptr;
    GVX::KRVHistoryUtil::CreateHistoryStream(work);

    OwnedBody block;
    {
        // An entity belongs to the default stream of its making: make the work
        // stream the default while building; the guard restores the caller's.
        GVX::KRVGlobalDataSaveRestore guard;
        GVX::KRVHistoryUtil::SetActiveHistoryStream(work);
        BODY* made = nullptr;
        if (!GVX::KRVUtil::check_outcome(
                ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(2, 3, 4), made)))
            return 1;
        block.reset(made);
    }

    BODY* const body = block.get();
    std::printf("block 2 x 3 x 4: %zu lump, %zu shell, %zu faces, %zu edges, %zu vertices\n",
                Count(&ZKI_QUERY::get_lumps, body), Count(&ZKI_QUERY::get_shells, body),
                Count(&ZKI_QUERY::get_faces, body), Count(&ZKI_QUERY::get_edges, body),
                Count(&ZKI_QUERY::get_vertices, body));

    HISTORY_STREAM* home = nullptr;
    GVX::KRVUtil::check_outcome(ZKI_HISTORY::get_history_from_entity(body, home));
    HISTORY_STREAM* current = nullptr;
    GVX::KRVUtil::check_outcome(ZKI_HISTORY::get_default(current, false));
    std::vector<ENTITY*> const entities = KRV::collect_tree(body);
    std::printf("history: the block lives in the work stream: %s; the work stream is the default: %s\n",
                home == work ? "yes" : "no", current == work ? "yes" : "no");
    std::printf("history: the block is %zu entities of the work stream\n", entities.size());

    block.reset();  // the deleter clears the work stream
    std::size_t const alive = static_cast<std::size_t>(
        std::count_if(entities.begin(), entities.end(), [](ENTITY* e) { return KRV::is_alive(e); }));
    std::printf("after the deleter: block alive: %s; entities left: %zu\n", KRV::is_alive(body) ? "yes" : "no",
                alive);
    return 0;
}
