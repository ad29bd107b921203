/*
 * Builds model stores of folder trees that stay within the format's name and path limits, and
 * lists the write options to store them in. FolderName gives each folder a name of a set length
 * that starts with its number. FolderChain and BinaryTree put such names below an Inbox.
 * ChainToPathLimit sizes a chain so that its deepest folders reach kMaxPathChars plus an
 * overshoot, and Deepest finds where those go. Forms gives the four formats, each with shortEnd
 * set.
 */
#include "tests/support/legal_stores.h"

#include "tests/support/store_builder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace pst::legal {

std::string FolderName(size_t index, size_t chars)
{
    if (chars < 1 || chars > 255)
        throw std::invalid_argument("a folder name has 1 to 255 characters");
    // One character each: ASCII, Latin-1 (in Windows-1252) and Cyrillic and CJK (in no 8-bit page).
    static const std::array<const char*, 12> kLetters = {"a", "b", "c", "d", "e", "f", "\xC3\xA9", "\xC3\xBC",
                                                         "\xD0\x96", "\xE4\xB8\xAD", "x", "y"};
    std::string name;
    size_t count = 0;
    // The decimal number comes first, cut at `chars`, so names long enough to hold the whole
    // number all differ. For example, index 0 with chars 3 gives "1", then kLetters[0] and
    // kLetters[1]: "1ab".
    for (char digit : std::to_string(index + 1)) {
        if (count == chars)
            break;
        name += digit;
        ++count;
    }
    // Count goes by characters, not bytes, so each multi-byte letter counts as one. Starting the
    // letters at offset `index` also makes neighbouring names differ after the number.
    for (size_t i = 0; count < chars; ++i, ++count)
        name += kLetters[(index + i) % kLetters.size()];
    return name;
}

model::StoreModel FolderChain(size_t levels, size_t chars, size_t siblings)
{
    if (levels == 0)
        throw std::invalid_argument("a chain has a folder at least");
    // The deepest folder is built first, with its mail and siblings. The loop then wraps it in
    // parents from level levels-2 down to 0, so level 0 ends up directly below Inbox.
    model::FolderModel deepest = model::Folder(FolderName(levels - 1, chars)).Add(model::Mail("Deepest"));
    for (size_t s = 0; s < siblings; ++s)
        deepest.Sub(model::Folder(FolderName(levels + s, chars)));
    model::FolderModel chain = std::move(deepest);
    for (size_t level = levels - 1; level-- > 0;) {
        model::FolderModel parent = model::Folder(FolderName(level, chars));
        parent.Sub(std::move(chain));
        chain = std::move(parent);
    }
    return model::Store("Mailbox").Add(model::Folder("Inbox").Sub(std::move(chain)));
}

model::StoreModel ChainToPathLimit(size_t chars, size_t siblings, size_t over)
{
    // Below the chain, the deepest names take what is left of the path after a backslash.
    const size_t target = kMaxPathChars + over - kInboxPathChars;
    // The -2 keeps at least one character for the deepest names. With chars 10 and over 0: target
    // = 32767 - 13 = 32754, levels = 32752 / 11 = 2977, last = 32754 - 32747 - 1 = 6, and 13 +
    // 32747 + 1 + 6 = 32767.
    const size_t levels = (target - 2) / (chars + 1);
    const size_t last = target - levels * (chars + 1) - 1;
    // Last is the remainder plus one, at most chars + 1, so it can exceed 255 only when chars is
    // 255.
    if (last > 255)
        throw std::invalid_argument("the deepest names cannot fill the path");
    model::StoreModel store = FolderChain(levels, chars);
    model::FolderModel& deepest = Deepest(store);
    // At least one folder of length `last` is added even when siblings is 0.
    for (size_t s = 0; s < std::max<size_t>(siblings, 1); ++s)
        deepest.Sub(model::Folder(FolderName(levels + s, last)));
    return store;
}

model::FolderModel& Deepest(model::StoreModel& store)
{
    model::FolderModel* folder = store.root.Find("Inbox");
    if (!folder)
        throw std::invalid_argument("the store has no Inbox");
    // Breadth first: the first folder of the last level.
    std::vector<model::FolderModel*> level{folder};
    while (true) {
        std::vector<model::FolderModel*> next;
        for (model::FolderModel* f : level)
            for (model::FolderModel& sub : f->subfolders)
                next.push_back(&sub);
        if (next.empty())
            return *level.front();
        level = std::move(next);
    }
}

namespace {
model::FolderModel Subtree(int depth, size_t chars, size_t& next)
{
    model::FolderModel folder = model::Folder(FolderName(next++, chars));
    // Depth counts levels including this folder. `next` numbers folders in preorder across the
    // whole tree, so each gets its own name.
    for (int child = 0; depth > 1 && child < 2; ++child)
        folder.Sub(Subtree(depth - 1, chars, next));
    return folder;
}
} // namespace

model::StoreModel BinaryTree(int depth, size_t chars)
{
    model::FolderModel inbox = model::Folder("Inbox");
    size_t next = 0;
    // Depth 0 leaves Inbox empty. Depth d gives 2^(d+1) - 2 folders, e.g. 6 for depth 2.
    for (int child = 0; depth > 0 && child < 2; ++child)
        inbox.Sub(Subtree(depth, chars, next));
    return model::Store("Mailbox").Add(std::move(inbox));
}

size_t FolderCount(const model::FolderModel& folder)
{
    size_t count = 0;
    // Each subfolder counts itself plus all its descendants.
    for (const model::FolderModel& sub : folder.subfolders)
        count += 1 + FolderCount(sub);
    return count;
}

std::vector<Form> Forms()
{
    std::vector<Form> forms;
    for (auto [name, format, compress] : {std::tuple{"ansi", Format::Ansi, false}, std::tuple{"unicode", Format::Unicode, false},
                                          std::tuple{"4k", Format::Unicode4k, false},
                                          std::tuple{"4k-compressed", Format::Unicode4k, true}}) {
        WriteOptions options;
        options.format = format;
        options.compress = compress;
        options.shortEnd = true;
        forms.push_back({name, options});
    }
    return forms;
}

} // namespace pst::legal
