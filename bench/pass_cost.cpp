// What one pass over a store costs the reader, against the store's size: block bytes decoded and
// inflated per byte of file, entries and objects per 64 bytes, folder text per byte. The pass
// walks everything a tree fill and a report read (the file backend's walk of the tests), with no
// budget, so that the budget's factors can be set from what real and written stores need.
//
//   pass_cost STORE...
#include "platform/rdo/pst_store.h"
#include "tests/rdo/store_walk.h"

#include <cstdio>
#include <limits>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pass_cost STORE...\n");
        return 2;
    }
    std::printf("%-60s %12s %10s %10s %10s %10s %8s\n", "store", "bytes", "bytes/B", "obj/64B", "names/B", "paths/B", "named");
    double most[4] = {0, 0, 0, 0};
    for (int i = 1; i < argc; ++i) {
        try {
            rdo::PstStore store(wxString::FromUTF8(argv[i]), 1252);
            constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max() / 2;
            store.Database().SetPassBudget({kAll, kAll, kAll, kAll});
            walk::Walker walker;
            walker.Store(store);
            const auto& work = store.Database().WorkDone();
            const double size = static_cast<double>(store.Database().FileSize());
            const double ratios[4] = {work.bytes / size, work.objects / (size / 64), work.names / size, work.paths / size};
            for (int k = 0; k < 4; ++k)
                most[k] = std::max(most[k], ratios[k]);
            std::printf("%-60s %12.0f %10.3f %10.3f %10.4f %10.4f %8d\n", argv[i], size, ratios[0], ratios[1], ratios[2], ratios[3],
                        walker.Result().named);
        } catch (const std::exception& e) {
            std::printf("%-60s cannot be read: %s\n", argv[i], e.what());
        }
    }
    std::printf("%-60s %12s %10.3f %10.3f %10.4f %10.4f\n", "most", "", most[0], most[1], most[2], most[3]);
    return 0;
}
