// What one pass over a store costs the reader, against the store's size: each meter of the pass's
// budget per byte of file. The pass walks everything a tree fill and a report read (the file
// backend's walk of the tests), with no budget, so that the budget's factors can be set from what
// real and written stores need.
//
//   pass_cost STORE...
//   pass_cost --shapes DIR [--quick]
//
// --shapes writes to DIR (or reuses) the folder trees a mail program could write at the format's
// and the paths' limits, in every form, and measures each: chains to the 32,767-character path
// limit with names of 1 and of 255 characters, the same with 1,000 folders below the deepest,
// a binary tree of depth 10 with 255-character names, mails whose headers inflate as far as
// a compressed block may, and compressed stores of long names or of large property contexts.
// --quick writes the trees a tenth as deep and wide.
#include "platform/rdo/pst_store.h"
#include "tests/rdo/store_walk.h"
#include "tests/support/hostile_stores.h"
#include "tests/support/legal_stores.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace legal = pst::legal;

constexpr int kMeters = 4;
const char* const kMeterNames[kMeters] = {"bytes/B", "objects/B", "names/B", "paths/B"};

// What the pass spent on each meter.
std::array<uint64_t, kMeters> Spent(const pstfile::NodeDatabase& ndb)
{
    const pstfile::Budget& w = ndb.WorkDone();
    return {w.bytes, w.objects, w.names, w.paths};
}

struct Row {
    std::string name;
    uint64_t size = 0;
    double perByte[kMeters] = {};
    int folders = 0, named = 0;
    std::string failure;
};

Row Measure(const std::string& path, const std::string& name)
{
    Row row;
    row.name = name;
    try {
        rdo::PstStore store(wxString::FromUTF8(path), 1252);
        constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max() / 2;
        store.Database().SetPassBudget({kAll, kAll, kAll, kAll});
        walk::Walker walker;
        walker.Store(store);
        row.size = store.Database().FileSize();
        const auto spent = Spent(store.Database());
        for (int k = 0; k < kMeters; ++k)
            row.perByte[k] = static_cast<double>(spent[k]) / static_cast<double>(row.size);
        row.folders = walker.Result().folders;
        row.named = walker.Result().named;
        if (!walker.Result().errors.empty())
            row.failure = walker.Result().errors.front();
    } catch (const std::exception& e) {
        row.failure = e.what();
    }
    return row;
}

void PrintHeader()
{
    std::printf("%-44s %11s", "store", "size");
    for (const char* m : kMeterNames)
        std::printf(" %10s", m);
    std::printf(" %8s %6s\n", "folders", "named");
}

void Print(const Row& row)
{
    std::printf("%-44s %11ju", row.name.c_str(), static_cast<uintmax_t>(row.size));
    for (double v : row.perByte)
        std::printf(" %10.4f", v);
    std::printf(" %8d %6d\n", row.folders, row.named);
    if (!row.failure.empty())
        std::printf("    first failure: %s\n", row.failure.c_str());
}

void PrintMost(const std::vector<Row>& rows)
{
    std::printf("%-44s %11s", "most", "");
    for (int k = 0; k < kMeters; ++k) {
        double most = 0;
        for (const Row& r : rows)
            most = std::max(most, r.perByte[k]);
        std::printf(" %10.4f", most);
    }
    std::printf("\n");
}

struct Shape {
    std::string name;
    std::function<void(const std::string& path, const pst::WriteOptions&)> write;
    bool everyForm = true; // else compressed 4 KiB pages only
};

std::vector<Shape> Shapes(bool quick)
{
    const size_t siblings = quick ? 100 : 1000;
    const int treeDepth = quick ? 7 : 10;
    auto chain = [quick](size_t chars, size_t siblings) {
        return [=](const std::string& path, const pst::WriteOptions& options) {
            const size_t levels = (legal::kMaxPathChars - legal::kInboxPathChars) / (chars + 1);
            pst::WriteStore(quick ? legal::FolderChain(levels / 10, chars, siblings) : legal::ChainToPathLimit(chars, siblings),
                            path, options);
        };
    };
    std::vector<Shape> shapes = {
        {"chain, 1-char names", chain(1, 0)},
        {"chain, 255-char names", chain(255, 0)},
        {"chain+" + std::to_string(siblings) + ", 1-char names", chain(1, siblings)},
        {"chain+" + std::to_string(siblings) + ", 255-char names", chain(255, siblings)},
        {"tree depth " + std::to_string(treeDepth) + ", 255-char names",
         [=](const std::string& path, const pst::WriteOptions& options) {
             pst::WriteStore(legal::BinaryTree(treeDepth, 255), path, options);
         }},
        {"mails of 1 MiB inflating headers",
         [=](const std::string& path, const pst::WriteOptions&) {
             pst::hostile::MailsWithInflatingHeaders(path, quick ? 20 : 200, 1 << 20);
         },
         false},
        {"100 folders of 10,000-char names",
         [](const std::string& path, const pst::WriteOptions&) { pst::hostile::LongNamedSiblings(path, 100, 10000); },
         false},
        {"100 mails of 30,000 properties",
         [](const std::string& path, const pst::WriteOptions&) { pst::hostile::MailsOfManyProperties(path, 100, 30000); },
         false},
    };
    return shapes;
}

int MeasureShapes(const std::string& dir, bool quick)
{
    fs::create_directories(dir);
    PrintHeader();
    std::vector<Row> rows;
    int index = 0;
    for (const Shape& shape : Shapes(quick)) {
        for (const legal::Form& form : legal::Forms()) {
            if (!shape.everyForm && !form.options.compress)
                continue;
            const std::string path = dir + "/shape-" + std::to_string(index) + "-" + form.name + (quick ? "-quick" : "") + ".pst";
            try {
                if (!fs::exists(path))
                    shape.write(path, form.options);
            } catch (const std::exception& e) {
                std::printf("%s, %s: cannot be written: %s\n", shape.name.c_str(), form.name, e.what());
                continue;
            }
            rows.push_back(Measure(path, shape.name + ", " + form.name));
            Print(rows.back());
            std::fflush(stdout);
        }
        ++index;
    }
    PrintMost(rows);
    return 0;
}

int Main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--shapes") == 0)
        return MeasureShapes(argv[2], argc >= 4 && std::strcmp(argv[3], "--quick") == 0);
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: pass_cost STORE...\n       pass_cost --shapes DIR [--quick]\n");
        return 2;
    }
    PrintHeader();
    std::vector<Row> rows;
    for (int i = 1; i < argc; ++i) {
        rows.push_back(Measure(argv[i], argv[i]));
        Print(rows.back());
    }
    PrintMost(rows);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Chains to the path limit are 16,000 folders deep: the model, the writer and the walk recurse
    // once per level.
    struct Args {
        int argc;
        char** argv;
        int status;
    } args{argc, argv, 0};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t{1} << 30);
    pthread_t thread;
    if (pthread_create(&thread, &attr, [](void* p) -> void* {
            auto* a = static_cast<Args*>(p);
            a->status = Main(a->argc, a->argv);
            return nullptr;
        }, &args) != 0) {
        std::fprintf(stderr, "pass_cost: cannot start the walk\n");
        return 1;
    }
    pthread_join(thread, nullptr);
    return args.status;
}
