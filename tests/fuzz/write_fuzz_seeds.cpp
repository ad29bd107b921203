// Writes the store fixtures as PST files into a folder: seeds of the fuzzer and of its replay
// test, written at build time rather than committed.
#include "tests/support/pst_writer.h"
#include "tests/support/store_fixtures.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        for (const std::string& name : model::StoreFixtureNames()) {
            // Ten thousand items make a slow seed that adds no code path the others lack.
            if (name == "TenThousandItems")
                continue;
            pst::WriteStore(model::FixtureStore(name), std::string(argv[1]) + "/written-" + name + ".pst");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
