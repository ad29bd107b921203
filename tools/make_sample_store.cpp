// Writes the bundled sample stores, or a large store for benchmarks, as PST files.
//
//   make-sample-store samples DIR [FORM]
//       DIR/mailbox.pst and DIR/archive.pst, dated relative to now
//   make-sample-store large FILE [--items N] [--folders F] [--senders S] [--attachments A] [--seed X] [FORM]
//       N mails (default 100000) over F folders (20) from S senders (200) with A attachments
//       per mail on average (0.5)
//   FORM: [--format ansi|unicode|unicode4k] [--encoding none|permute|cyclic] [--compress] [--ost]
//       the file's form (default: Unicode, not encoded, not compressed, a PST)
#include "tests/support/pst_writer.h"
#include "tests/support/sample_stores.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int Usage()
{
    std::fputs("usage: make-sample-store samples DIR [FORM]\n"
               "       make-sample-store large FILE [--items N] [--folders F] [--senders S]"
               " [--attachments A] [--seed X] [FORM]\n"
               "FORM:  [--format ansi|unicode|unicode4k] [--encoding none|permute|cyclic] [--compress] [--ost]\n",
               stderr);
    return 2;
}

bool ParseNumber(const char* text, double max, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0 && out <= max;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Takes a form option at argv[i] (and its value), advancing i; false when argv[i] is none.
bool ParseForm(int argc, char** argv, int& i, pst::WriteOptions& o, bool& bad)
{
    const std::string opt = argv[i];
    auto value = [&]() -> std::string {
        if (i + 1 >= argc) {
            bad = true;
            return {};
        }
        return argv[++i];
    };
    if (opt == "--compress") {
        o.compress = true;
    } else if (opt == "--ost") {
        o.layout = pst::Layout::Ost;
    } else if (opt == "--format") {
        const std::string v = value();
        if (v == "ansi")
            o.format = pst::Format::Ansi;
        else if (v == "unicode")
            o.format = pst::Format::Unicode;
        else if (v == "unicode4k")
            o.format = pst::Format::Unicode4k;
        else
            bad = true;
    } else if (opt == "--encoding") {
        const std::string v = value();
        if (v == "none")
            o.encoding = pst::Encoding::None;
        else if (v == "permute")
            o.encoding = pst::Encoding::Permute;
        else if (v == "cyclic")
            o.encoding = pst::Encoding::Cyclic;
        else
            bad = true;
    } else {
        return false;
    }
    ++i;
    return true;
}

int Samples(const std::string& dir, int argc, char** argv)
{
    pst::WriteOptions form;
    for (int i = 0; i < argc;) {
        bool bad = false;
        if (!ParseForm(argc, argv, i, form, bad) || bad)
            return Usage();
    }
    const model::FileTime now = model::FileTime::FromTimePoint(std::chrono::system_clock::now());
    pst::WriteStore(model::SampleMailbox(now), dir + "/mailbox.pst", form);
    pst::WriteStore(model::SampleArchive(now), dir + "/archive.pst", form);
    std::printf("wrote %s/mailbox.pst and %s/archive.pst\n", dir.c_str(), dir.c_str());
    return 0;
}

int Large(const std::string& file, int argc, char** argv)
{
    model::LargeStoreOptions o;
    pst::WriteOptions form;
    for (int i = 0; i < argc; i += 2) {
        bool bad = false;
        if (ParseForm(argc, argv, i, form, bad)) {
            if (bad)
                return Usage();
            i -= 2; // the loop steps by two
            continue;
        }
        double v = 0;
        if (i + 1 >= argc || !ParseNumber(argv[i + 1], 1e7, v))
            return Usage();
        if (std::strcmp(argv[i], "--items") == 0)
            o.items = static_cast<uint32_t>(v);
        else if (std::strcmp(argv[i], "--folders") == 0 && v >= 1)
            o.folders = static_cast<uint32_t>(v);
        else if (std::strcmp(argv[i], "--senders") == 0 && v >= 1)
            o.senders = static_cast<uint32_t>(v);
        else if (std::strcmp(argv[i], "--attachments") == 0 && v <= 100)
            o.attachmentsPerItem = v;
        else if (std::strcmp(argv[i], "--seed") == 0)
            o.seed = static_cast<uint32_t>(v);
        else
            return Usage();
    }
    // Folder by folder: a store of a million mails is never held whole.
    const auto start = std::chrono::steady_clock::now();
    const model::FileTime now = model::FileTime::FromTimePoint(std::chrono::system_clock::now());
    const model::StoreModel store = model::LargeStoreFolders(o);
    const std::vector<model::FolderModel>& folders = store.root.subfolders.at(0).subfolders;
    pst::WriteStore(store, file, form, [&](const model::FolderModel& folder) {
        for (uint32_t at = 0; at < folders.size(); ++at)
            if (&folders[at] == &folder)
                return model::LargeStoreItems(o, now, at);
        return std::vector<model::ItemModel>{};
    });
    std::printf("%u items in %u folders: %.2f s\n", o.items, o.folders, Seconds(start));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    try {
        if (std::strcmp(argv[1], "samples") == 0)
            return Samples(argv[2], argc - 3, argv + 3);
        if (std::strcmp(argv[1], "large") == 0)
            return Large(argv[2], argc - 3, argv + 3);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-sample-store: %s\n", e.what());
        return 1;
    }
    return Usage();
}
