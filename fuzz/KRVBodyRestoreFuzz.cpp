// Fuzz target: body restore from arbitrary bytes must neither crash nor read past them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <gvxkrv/KRVBodyBuffers.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <krv/modeler.h>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = ZKI_MODELER::start().ok();
    if (!started) return 0;
    // A copy of exactly `size` bytes, so that any read past them is caught.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(data[i]);
    for (bool insecure : {false, true}) {
        GVX::KRVBodyRestoreFromBuffer restore(bytes.get(), size, insecure);
        if (restore.BodyCount() > 0) GVX::KRVBodyHistoryStreamDeleter()(restore.BodyAt(0));
    }
    return 0;
}
