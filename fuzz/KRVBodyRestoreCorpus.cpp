// Writes the seed corpus of the body restore fuzz target: valid saves of several bodies.
#include <cstdio>
#include <string>

#include <gvxkrv/KRVBodyBuffers.h>
#include <krv/attributes.h>
#include <krv/construct.h>
#include <krv/history.h>
#include <krv/modeler.h>
#include <krv/testing_geometry.h>
#include <krv/topology.h>

int main(int argc, char** argv) {
    // Exit code 2 means a wrong call or a kernel that did not start; 1 means a seed could not be
    // saved or written.
    if (argc != 2 || !ZKI_MODELER::start().ok()) return 2;
    HISTORY_STREAM* stream = nullptr;
    ZKI_HISTORY::create(stream);
    ZKI_HISTORY::set_default(stream);
    BODY* block = nullptr;
    ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 2, 3), block);
    // Gives one seed an attribute, so the corpus covers more than bare geometry.
    zki_set_datax_id(block, DXID_DATA("block", "B1"));
    BODY* bodies[] = {block, KRV::testing::build_block_row(2), KRV::testing::build_plate_with_holes(4.0),
                      KRV::testing::build_wire_body({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false),
                      KRV::testing::build_torus(KRV::position(0, 0, 0), 3.0, 1.0)};
    int written = 0;
    for (BODY* body : bodies) {
        GVX::UTF8String bytes = GVX::KRVBodySaveToBuffer(body, KRV::get_major_version(), 0).Buffer();
        // The count is raised after use, so the five files are seed0 to seed4.
        std::string path = std::string(argv[1]) + "/seed" + std::to_string(written++);
        // Binary mode keeps line-end bytes unchanged on platforms that translate them.
        FILE* f = std::fopen(path.c_str(), "wb");
        // An empty save would pass the length test, with 0 of 0 bytes written, so it is tested
        // separately.
        if (!f || std::fwrite(bytes.Value(), 1, bytes.Length(), f) != bytes.Length() || bytes.IsEmpty()) return 1;
        std::fclose(f);
    }
    std::printf("%d seeds written\n", written);
    return 0;
}
