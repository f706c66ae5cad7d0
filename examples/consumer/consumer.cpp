// A host program against the installed library: starts the kernel, makes a block and
// facets it, checks kernel outcomes through the library, and turns a quad mesh into a
// T-spline surface whose instance it hands to the T-spline library.
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/RIvidavUtil.h>

#include <gridform/gridform.h>
#include <gvx/Polygon.h>
#include <gvx/PolygonMesh.h>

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

        // Two quads side by side as a T-spline control net.
        GVX::PolygonMesh* mesh = GVX::PolygonMesh::Create("net", u"Net");
        for (int i = 0; i < 6; ++i) mesh->AddVertex(GVX::PolygonVertex(i % 3, i / 3, 0));
        std::uint32_t const quads[2][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}};
        for (auto const& q : quads) {
            GVX::EditablePolygon* p = GVX::PolygonFactory::Create(4);
            p->SetVertexIndices(4, q);
            mesh->AddIPolygon(p, GVX::IdSet());
        }
        bool exists = false;
        {
            GVX::RIvidavUtil::MeshConverter converter(mesh, nullptr);
            gridform::Surface* surface = converter.ToRIvidav();
            exists = surface && gridform_SurfInst_exists(surface->InstanceHandle());
            std::printf("consumer: T-spline surface %s\n", exists ? "made" : "missing");
        }
        mesh->Destroy();
        return out.facets == 12 && exists ? 0 : 1;
    } catch (GVX::KRVException const& e) {
        std::printf("consumer: kernel error %d\n", e.KRVErrorNumber());
        return 1;
    }
}
