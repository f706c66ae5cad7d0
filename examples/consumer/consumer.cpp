// A host program against the installed library: starts the kernel, makes a block and
// facets it, and checks a kernel outcome through the library.
#include <gvxkrv/KRVErrorChecker.h>

#include <gvx/Exception.h>
#include <krv/construct.h>
#include <krv/facet.h>
#include <krv/history.h>
#include <krv/modeler.h>

#include <cstdio>

namespace {
class counting_output : public ZKI_FACET_ENTITY::face_output {
public:
    int facets = 0;
    ZKI_FACET_ENTITY::callback_outcome output_facet(int, ZKI_FACET_ENTITY::facet_vertex**) override {
        ++facets;
        return ZKI_FACET_ENTITY::go_on;
    }
};
}  // namespace

int main() {
    try {
        GVX::KRVErrorChecker check;
        check = ZKI_MODELER::start();
        BODY* block = nullptr;
        check = ZKI_CONSTRUCT::solid_block({0, 0, 0}, {2, 3, 4}, block);
        ZKI_FACET_ENTITY facet(1, &block);
        check = facet.compute();
        counting_output out;
        check = facet.get_face_results(nullptr, out);
        std::printf("consumer: block faceted into %d triangles\n", out.facets);
        return out.facets == 12 ? 0 : 1;
    } catch (GVX::KRVException const& e) {
        std::printf("consumer: kernel error %d\n", e.KRVErrorNumber());
        return 1;
    }
}
