// Writes the store fixtures as PST files into a folder: seeds of the fuzzer and of its replay
// test, written at build time rather than committed. With --hostile, the crafted stores whose
// gzipped copies are kept as regression inputs instead.
#include "tests/support/hostile_stores.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_fixtures.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {
void WriteHostile(const std::string& folder)
{
    pst::hostile::FolderChainListedTwice(folder + "/folder-chain-listed-twice.pst", 12);
    pst::hostile::SubnodeLeafNamedOften(folder + "/subnode-leaf-named-510-times.pst", 510);
    pst::hostile::SubnodeLeavesFullOfEntries(folder + "/subnode-leaves-fuller-than-the-file.pst", 64);
    pst::hostile::RowsInMissingBlocks(folder + "/rows-in-missing-blocks.pst", 1000);
    pst::hostile::OneMailNamedOften(folder + "/mail-and-attachment-named-often.pst", 20, 1000);
    pst::hostile::MailsListedByOtherFolders(folder + "/mails-listed-by-other-folders.pst", 5, 2, true);
    pst::hostile::FoldersTheIndexLacks(folder + "/hierarchy-rows-naming-no-folder.pst", 4000, "Gone");
    pst::hostile::MailOfRecords(folder + "/property-id-twice.pst", {0x0E07, 0x0E08, 0x0E08});
    pst::hostile::MailOfRecords(folder + "/65537-properties.pst", pst::hostile::EveryPropertyIdAndOneMore());
    // Stores of one large value shared by several texts are not regression inputs: the fuzz walk
    // reads every value of the reader whole, as large as a value may be, while a report reads the
    // texts it shows only up to their limit (the crafted-store tests hold them).
    pst::hostile::RowsInflatingPastTheFile(folder + "/3300000-compressed-rows.pst", 3'300'000);
    // Parts shared or repeated past what the file holds where no rule of the reader names the
    // sharing: the budget of a pass ends each walk. (An attachment table with a row block failing
    // its checksum is not one: the fuzz build reads through checksums.)
    pst::hostile::InnerBlockNamedOften(folder + "/index-block-named-8189-times.pst", 40, 8189);
    pst::hostile::MailsSharingAttachments(folder + "/200-mails-sharing-4000-attachments.pst", 200, 4000);
    pst::hostile::FoldersSharingOneName(folder + "/100-folders-chained-sharing-a-long-name.pst", 100, true, 16000);
    pst::hostile::FoldersSharingOneName(folder + "/2000-folders-sharing-a-long-name.pst", 2000, false, 16000);
    pst::hostile::MailsOfNoFolder(folder + "/mails-of-no-folder-in-three-tables.pst", 5, 2, 0);
    pst::hostile::SenderInBlocks(folder + "/sender-of-two-32-kib-blocks.pst", {32768, 32768}, true);
}
} // namespace

int main(int argc, char** argv)
{
    const bool hostile = argc == 3 && std::string(argv[1]) == "--hostile";
    if (argc != 2 && !hostile) {
        std::fprintf(stderr, "usage: %s [--hostile] FOLDER\n", argv[0]);
        return 2;
    }
    try {
        if (hostile) {
            std::filesystem::create_directories(argv[2]);
            WriteHostile(argv[2]);
            return 0;
        }
        std::filesystem::create_directories(argv[1]);
        for (const std::string& name : model::StoreFixtureNames()) {
            // Ten thousand items make a slow seed that adds no code path the others lack.
            if (name == "TenThousandItems")
                continue;
            pst::WriteStore(model::FixtureStore(name), std::string(argv[1]) + "/written-" + name + ".pst");
        }
        // The other forms of file, over small fixtures with attachments and nested folders.
        const struct {
            const char* name;
            pst::Format format;
            pst::Encoding encoding;
            bool compress;
            pst::Layout layout;
        } forms[] = {
            {"ansi-permute", pst::Format::Ansi, pst::Encoding::Permute, false, pst::Layout::Pst},
            {"ansi-cyclic", pst::Format::Ansi, pst::Encoding::Cyclic, false, pst::Layout::Pst},
            {"unicode-cyclic", pst::Format::Unicode, pst::Encoding::Cyclic, false, pst::Layout::Pst},
            {"4k-compressed", pst::Format::Unicode4k, pst::Encoding::None, true, pst::Layout::Pst},
            {"4k-compressed-permute-ost", pst::Format::Unicode4k, pst::Encoding::Permute, true, pst::Layout::Ost},
        };
        for (const auto& f : forms) {
            pst::WriteOptions options;
            options.format = f.format;
            options.encoding = f.encoding;
            options.compress = f.compress;
            options.layout = f.layout;
            // A 4 KiB-page file would fill a whole map's reach (16.8 MB): too large to fuzz.
            options.shortEnd = f.format == pst::Format::Unicode4k;
            for (const char* name : {"AttachmentMethods", "DeepNesting"})
                pst::WriteStore(model::FixtureStore(name),
                                std::string(argv[1]) + "/written-" + name + "-" + f.name + ".pst", options);
        }
        // Heaps over several 4 KiB pages (the page bits of a heap ID), with a short end.
        pst::WriteOptions options;
        options.format = pst::Format::Unicode4k;
        options.shortEnd = true;
        pst::WriteStore(model::LongHeaps(300), std::string(argv[1]) + "/written-LongHeaps-4k.pst", options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
