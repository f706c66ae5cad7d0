// Child process of the unload-order test: converts a subdivision mesh through
// the shared library, writes the callback tables the library made (in order of
// creation) to the first file, and then has the T-spline library log every
// release call to the second file while the process exits.

#include <gridform/testing.h>
#include <gvx/PolygonMesh.h>
#include <gvxkrv/RIvidavUtil.h>

#include <fstream>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    {
        GVX::SubdivPolygonMesh* const mesh =
            GVX::SubdivPolygonMesh::Create(GVX::UTF8String("unload"), GVX::UTF16String(GVX::UTF8String("Unload")));
        for (int row = 0; row <= 1; ++row) {
            for (int column = 0; column <= 2; ++column) {
                mesh->AddVertex(GVX::PolygonVertex(column, row, 0.0));
            }
        }
        for (std::uint32_t column = 0; column < 2; ++column) {
            std::uint32_t const corners[] = {column, column + 1, column + 4, column + 3};
            auto polygon = std::make_unique<GVX::EditablePolygon>();
            polygon->SetVertexIndices(4, corners);
            mesh->AddIPolygon(std::move(polygon), GVX::IdSet());
        }
        mesh->SetVertexCreaseWeight(0, 1, 1.0);
        mesh->SetEdgeCreaseWeight(1, 0, 1.0);

        bool converted = false;
        {
            GVX::RIvidavUtil::MeshConverter const converter(mesh, nullptr);
            converted = converter.ToRIvidav() != nullptr;
        }
        mesh->Destroy();
        if (!converted) {
            return 3;
        }
    }

    std::ofstream tables(argv[1]);
    for (auto const& call : gridform_testing::callLog()) {
        if (call.name == "gridform_createContCallbacks") {
            tables << call.args.at(0) << '\n';
        }
    }
    tables.close();
    gridform_testing_logDestroysTo(argv[2]);
    return 0;
}
