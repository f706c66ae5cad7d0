// Deleting a copy: ZKI_DELETE::delete_all of a copied body against the engine
// releasing its copy of the same shape (the last handle dropped).
#include <vector>

#include "BenchSupport.h"
#include "DeleteBare.h"
#include "krv/construct.h"
#include "krv/operations.h"

namespace {

constexpr int kCopies = 100;

void BM_DeleteCopyOfBlock(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    BODY* block = nullptr;
    if (!ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(2, 3, 4), block).ok()) {
        state.SkipWithError("no block");
        return;
    }
    auto const box = bare_engine::make_engine_box(2, 3, 4);
    gvxkrv_bench::compare(
        state,
        [&] {
            std::vector<ENTITY*> copies(kCopies);
            for (ENTITY*& c : copies) static_cast<void>(ZKI_COPY::copy(block, c));
            return gvxkrv_bench::timed([&] {
                for (ENTITY* c : copies) static_cast<void>(ZKI_DELETE::delete_all(c));
            });
        },
        [&] { return bare_engine::release_copies(*box, kCopies); },
        0.0);
}
BENCHMARK(BM_DeleteCopyOfBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
