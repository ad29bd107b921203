#include "platform/rdo/pst_store.h"

#include <algorithm>
#include <climits>

namespace rdo {

namespace {
constexpr uint16_t kDisplayName = 0x3001;
constexpr uint16_t kContainerClass = 0x3613;
// Callers walk the tree by recursion (the tree fill, the report): a deeper tree, damaged or legal
// (a chain of one-character names reaches the path limit at 16,383 levels), would run them past
// their stack. What lies below is named as not listed.
constexpr size_t kMaxFolderDepth = 512;
// What a workbook cell and a Windows path hold: a folder whose display path would be longer is
// not handed out (a crafted store can give every folder of a deep chain a long name).
constexpr size_t kMaxPathChars = 32767; // as the refusal says
// What callers show for a folder whose name cannot be read ("(folder name cannot be read)").
constexpr size_t kUnreadableNameChars = 28;

std::optional<wxString> RowText(PstFile& file, pstfile::TableContext& table, size_t row, uint16_t id)
{
    const std::optional<size_t> column = table.Column(id);
    if (!column)
        return std::nullopt;
    const std::optional<pstfile::RawValue> cell = PstFile::Cell(table, row, *column, static_cast<uint32_t>(id) << 16);
    if (!cell)
        return std::nullopt;
    const PropValue value = file.Convert(static_cast<uint32_t>(id) << 16 | cell->type, *cell);
    if (value.type != PropType::String)
        return std::nullopt;
    return value.text;
}

int CountOf(size_t count) { return static_cast<int>(std::min<size_t>(count, INT_MAX)); }
} // namespace

PstFolder::PstFolder(std::shared_ptr<PstFile> file, uint32_t nid, std::vector<uint32_t> ancestors, RowValues row)
    : m_file(std::move(file)),
      m_nid(nid),
      m_path(std::move(ancestors)),
      m_pathChars(m_file->storeNameChars),
      m_row(std::move(row)),
      m_context(std::make_shared<FolderContext>(FolderContext{wxString::Format("folder %u of '%s'", nid, m_file->path), {}})),
      m_what(m_context->what),
      m_properties(m_file->ndb, nid)
{
    m_path.push_back(nid);
}

wxString PstFolder::Text(uint16_t id, const std::optional<wxString>& fallback)
{
    try {
        const std::optional<pstfile::RawValue> raw = PstFile::Get(m_properties.Get(), static_cast<uint32_t>(id) << 16);
        if (!raw)
            return wxString();
        const uint32_t tag = static_cast<uint32_t>(id) << 16 | raw->type;
        const PropValue value = m_file->Convert(tag, *raw);
        if (value.type != PropType::String)
            throw BackendError::WithCause(wxString::Format("property 0x%08X of %s is not text", tag, m_what).utf8_string(),
                                          "a property is not text");
        return value.text;
    } catch (const pstfile::FormatError& e) {
        if (fallback)
            return *fallback;
        throw BackendError(("cannot read the properties of " + m_what).utf8_string(), e.Cause());
    }
}

wxString PstFolder::Name()
{
    wxString name = Text(kDisplayName, m_row.name);
    // The folder was listed with its row's name: a longer name of its own lengthens its path.
    if (m_nameChars && name.length() > *m_nameChars) {
        const size_t longer = name.length() - *m_nameChars;
        if (m_pathChars + longer > kMaxPathChars)
            throw BackendError(("cannot read the name of " + m_what).utf8_string(), "its path would be longer than 32,767 characters");
        Reading(m_what, [&] {
            m_file->ndb.CountNames(longer);
            m_file->ndb.CountPaths(m_pathChars + longer);
        });
        m_nameChars = name.length();
        m_pathChars += longer;
    }
    return name;
}

wxString PstFolder::ContainerClass() { return Text(kContainerClass, m_row.containerClass); }

wxString PstFolder::EntryId() { return PstStore::MakeEntryId(m_file->recordKey, m_nid); }

PstFolder::Listing& PstFolder::Read(uint32_t tableType)
{
    const bool subfolders = tableType == pstfile::kNidTypeHierarchyTable;
    Listing& listing = subfolders ? m_hierarchy : m_contents;
    if (listing.read)
        return listing;
    bool damaged = false;
    std::string why;
    const uint32_t tableNid = pstfile::NidWithType(m_nid, tableType);
    try {
        listing.table = Watching(m_file->ndb, listing.suspect, [&] { return pstfile::OpenTable(m_file->ndb, tableNid); });
        // Every normal folder has its tables: one the node index lacks is lost too.
        damaged = !listing.table && pstfile::NidType(m_nid) == pstfile::kNidTypeNormalFolder;
        why = "its table is missing";
    } catch (const pstfile::FormatError& e) {
        damaged = true;
        why = e.Cause();
    }
    if (damaged) {
        // The node index names each object's parent: what the table listed is found there.
        for (uint32_t nid : m_file->NodesUnder(m_nid)) {
            const bool folder = pstfile::NidType(nid) != pstfile::kNidTypeNormalMessage;
            if (folder == subfolders)
                listing.recovered.push_back(nid);
        }
        if (const size_t lost = m_file->IndexPagesLost())
            listing.lostCause = wxString::Format("%s; the node index, which stands in for it, is damaged too (%zu %s lost)",
                                                 wxString::FromUTF8(why), lost, lost == 1 ? "page" : "pages")
                                    .utf8_string();
        if (listing.suspect.empty() && !m_file->IndexSuspect().empty())
            listing.suspect = m_file->IndexSuspect();
    }
    listing.read = true;
    // A table's rows were paid for when it opened; what the node index stands in with is paid for
    // whole here, so that a list shared by many folders fails once in each, not row by row.
    try {
        m_file->ndb.CountEntries(listing.table ? 0 : listing.Count());
    } catch (const pstfile::FormatError& e) {
        listing.failure = (wxString::Format("cannot list the %s of ", subfolders ? "subfolders" : "items") + m_what +
                           ": " + wxString::FromUTF8(e.what()))
                              .utf8_string();
        listing.failureCause = e.Cause();
    }
    return listing;
}

PstFolder::Listing& PstFolder::List(uint32_t tableType)
{
    Listing& listing = Read(tableType);
    if (!listing.failure.empty())
        throw BackendError::WithCause(listing.failure, listing.failureCause);
    return listing;
}

FolderSource::Gaps PstFolder::ReadGapParts(FolderList list)
{
    Listing& listing = Read(list == FolderList::SubFolders ? pstfile::kNidTypeHierarchyTable : pstfile::kNidTypeContentsTable);
    Gaps gaps;
    gaps.missing = listing.failure.empty() ? listing.lostCause : listing.failureCause;
    if (list == FolderList::SubFolders)
        gaps.storeDamage = m_storeDamage;
    gaps.damagedPart = listing.suspect;
    if (gaps.damagedPart.empty() && list == FolderList::Items)
        gaps.damagedPart = m_context->suspect;
    return gaps;
}

PstFolder::Owner PstFolder::OwnerOf(const pstfile::NodeEntry& node, std::string& suspect)
{
    // Search folders list other folders' messages by design; a normal folder lists its own. An
    // object whose node names another folder of the store as its parent is that folder's (rows
    // of one table shared by two folders would count them in both).
    if (pstfile::NidType(m_nid) != pstfile::kNidTypeNormalFolder || node.parent == m_nid)
        return Owner::This;
    // Only the root folder names itself as its parent: anything else that does names no folder.
    if (node.parent == node.nid)
        return node.nid == pstfile::kNidRootFolder ? Owner::This : Owner::None;
    const uint32_t type = pstfile::NidType(node.parent);
    if (type != pstfile::kNidTypeNormalFolder && type != pstfile::kNidTypeSearchFolder)
        return Owner::None;
    const Lookup parent = LookUp(node.parent, suspect);
    // A parent the index cannot find, or cannot be searched for, is no folder the object counts in.
    return parent.node ? Owner::Other : Owner::None;
}

// A node index that cannot be searched there leaves the object to its own reads, which name it.
PstFolder::Lookup PstFolder::LookUp(uint32_t nid, std::string& suspect)
{
    try {
        return {true, Watching(m_file->ndb, suspect, [&] { return m_file->ndb.FindNode(nid); })};
    } catch (const pstfile::FormatError&) {
        return {false, std::nullopt};
    }
}

void PstFolder::NoteSuspect(FolderList list, const std::string& suspect)
{
    std::string& note = list == FolderList::SubFolders ? m_hierarchy.suspect : m_contents.suspect;
    if (note.empty())
        note = suspect;
}

void PstFolder::RefuseRepeat(Listing& listing, size_t row, uint32_t nid, const std::function<wxString()>& what,
                             const char* kind)
{
    if (listing.asked.empty()) {
        listing.asked.resize(listing.Count());
        listing.refused.resize(listing.Count());
    }
    // The same row asked again gets the same answer.
    if (!listing.asked[row]) {
        listing.asked[row] = true;
        listing.refused[row] = !listing.named.Insert(nid);
    }
    if (listing.refused[row])
        throw BackendError(what().utf8_string(), std::string("the ") + kind + " is listed in an earlier row too");
}

int PstFolder::SubFolderCount() { return CountOf(List(pstfile::kNidTypeHierarchyTable).Count()); }

bool PstFile::ParentLists(uint32_t parent, uint32_t nid)
{
    auto [known, added] = hierarchyRows.try_emplace(parent);
    if (added) {
        try {
            const std::unique_ptr<pstfile::TableContext> table =
                pstfile::OpenTable(ndb, pstfile::NidWithType(parent, pstfile::kNidTypeHierarchyTable));
            // Without a table the node index stands in for it, and that lists whatever names the parent.
            if (!table) {
                known->second.all = true;
                return true;
            }
            for (size_t row = 0; row < table->RowCount(); ++row)
                known->second.nids.insert(table->RowId(row));
        } catch (const pstfile::FormatError&) {
            known->second.all = true;
        }
    }
    return known->second.all || known->second.nids.count(nid) != 0;
}

std::shared_ptr<FolderSource> PstFolder::SubFolder(int index)
{
    const wxString what = wxString::Format("cannot read subfolder %d of ", index) + m_what;
    Listing& listing = List(pstfile::kNidTypeHierarchyTable);
    if (index < 0 || static_cast<size_t>(index) >= listing.Count())
        throw BackendError(what.utf8_string(), "there is no such subfolder");
    if (m_path.size() >= kMaxFolderDepth)
        throw SubtreeRefused(what.utf8_string(), "the folder tree goes deeper than the " + std::to_string(kMaxFolderDepth) + " levels read");
    const size_t row = static_cast<size_t>(index);
    pstfile::TableContext* table = listing.table.get();
    // The row's name, read once: it names a stand-in, and sizes the path of the folder handed out.
    std::optional<std::optional<wxString>> rowName;
    auto nameOfRow = [&]() -> const std::optional<wxString>& {
        if (!rowName) {
            rowName.emplace();
            if (table) {
                try {
                    Watching(m_file->ndb, listing.suspect, [&] { *rowName = RowText(*m_file, *table, row, kDisplayName); });
                } catch (const pstfile::FormatError&) {
                } catch (const BackendError&) {
                }
            }
        }
        return *rowName;
    };
    // A stand-in's path is kept by callers as any folder's is, so it is charged as one.
    auto chargeStandIn = [&](size_t nameChars) {
        try {
            m_file->ndb.CountPaths(m_pathChars + 1 + nameChars);
        } catch (const pstfile::FormatError& e) {
            throw SubtreeRefused(what.utf8_string(), e.Cause());
        }
    };
    auto elsewhere = [&](ListedElsewhere error) {
        error.rowName = nameOfRow();
        chargeStandIn(error.rowName ? error.rowName->length() : kUnreadableNameChars);
        throw error;
    };
    try {
        return Reading(what, [&] {
            const uint32_t nid = table ? Watching(m_file->ndb, listing.suspect, [&] { return table->RowId(row); }) : listing.recovered[row];
            if (std::find(m_path.begin(), m_path.end(), nid) != m_path.end())
                elsewhere(ListedElsewhere(what.utf8_string(), "the folder tree loops back to one of its ancestors"));
            const uint32_t type = pstfile::NidType(nid);
            if (type != pstfile::kNidTypeNormalFolder && type != pstfile::kNidTypeSearchFolder)
                elsewhere(ListedElsewhere(what.utf8_string(), "its row names no folder"));
            // A row naming a folder the store does not hold would be looked for again, by name, by
            // every report that lists it.
            const Lookup node = LookUp(nid, listing.suspect);
            if (node.done && !node.node)
                elsewhere(ListedElsewhere::WithCause(
                    (what + wxString::Format(": its row names folder %u, which the store does not hold", nid)).utf8_string(),
                    "its row names a folder the store does not hold"));
            // A folder whose node names another parent is that parent's, where the parent lists it;
            // where it does not, it is counted here, where it is found, or nothing would count it.
            if (node.node && OwnerOf(*node.node, listing.suspect) == Owner::Other && m_file->ParentLists(node.node->parent, nid))
                elsewhere(ListedElsewhere::WithCause(
                    (what + wxString::Format(": its node names folder %u as its parent", node.node->parent)).utf8_string(),
                    "its node names another folder as its parent, which lists it"));
            const auto [known, added] = m_file->listed.emplace(nid, PstFile::Listed{m_nid, row});
            if (!added && known->second.parent != m_nid)
                elsewhere(ListedElsewhere(what.utf8_string(), "the folder is listed under another folder too"));
            // Each row once: a folder listed twice would be shown, and counted, twice.
            if (!added && known->second.row != row)
                elsewhere(ListedElsewhere(what.utf8_string(),
                                          wxString::Format("the folder is listed before, as subfolder %zu", known->second.row).utf8_string()));
            RowValues values;
            if (table) {
                values.name = nameOfRow();
                Watching(m_file->ndb, listing.suspect, [&] { values.containerClass = RowText(*m_file, *table, row, kContainerClass); });
            }
            auto folder = std::make_shared<PstFolder>(m_file, nid, m_path, std::move(values));
            // Callers build the folder's display path from its ancestors' names: charged to the pass.
            // The row's name sizes it, so that listing a folder does not read the folder itself; a
            // name of its own that is longer is charged when it is read.
            size_t nameChars = kUnreadableNameChars;
            if (folder->m_row.name) {
                nameChars = folder->m_row.name->length();
            } else {
                try {
                    nameChars = folder->Name().length();
                } catch (const BackendError&) {
                    // Named by the callers, who read the name again.
                }
            }
            folder->m_nameChars = nameChars;
            folder->m_pathChars = m_pathChars + 1 + nameChars;
            if (folder->m_pathChars > kMaxPathChars)
                throw SubtreeRefused(what.utf8_string(), "its path would be longer than 32,767 characters");
            // Its name is what the file holds for it; its path, what callers build and keep of it.
            m_file->ndb.CountNames(nameChars);
            m_file->ndb.CountPaths(folder->m_pathChars);
            return folder;
        });
    } catch (const SubtreeRefused&) {
        throw;
    } catch (const ListedElsewhere&) {
        throw;
    } catch (const BackendError& e) {
        // Past the pass's budget every later read fails too: the rest is one refusal, not a stand-in each.
        if (e.Cause() == pstfile::kOverBudget)
            throw SubtreeRefused(what.utf8_string(), e.Cause());
        chargeStandIn(kUnreadableNameChars);
        throw;
    }
}

int PstFolder::ItemCount() { return CountOf(List(pstfile::kNidTypeContentsTable).Count()); }

std::shared_ptr<MessageSource> PstFolder::Item(int index)
{
    auto what = [&] { return wxString::Format("cannot read item %d of ", index) + m_what; };
    Listing& listing = List(pstfile::kNidTypeContentsTable);
    if (index < 0 || static_cast<size_t>(index) >= listing.Count())
        throw BackendError(what().utf8_string(), "there is no such item");
    const size_t row = static_cast<size_t>(index);
    if (!listing.table) {
        // Without a row to answer for it, a message counts only when its own properties can be read.
        auto message = std::make_shared<PstMessage>(m_file, nullptr, row, listing.recovered[row], std::nullopt, m_context);
        message->CheckReadable();
        return message;
    }
    const uint32_t nid = ReadingLazy(what, [&] {
        return Watching(m_file->ndb, listing.suspect, [&] { return listing.table->RowId(row); });
    });
    // A message counts once: a table naming it in two rows, or the tables of two folders, would
    // count it as often (and read it again each time).
    RefuseRepeat(listing, row, nid, what, "item");
    const std::optional<pstfile::NodeEntry> node = LookUp(nid, m_context->suspect).node;
    // Without a node (or one the index cannot find) a message names no folder either.
    switch (node ? OwnerOf(*node, m_context->suspect) : Owner::None) {
    case Owner::This: break;
    case Owner::Other:
        throw BackendError::WithCause(
            (what() + wxString::Format(": its node names folder %u as its parent", node->parent)).utf8_string(),
            "its node names another folder as its parent");
    case Owner::None: {
        // Search folders list other folders' messages as they are.
        if (pstfile::NidType(m_nid) != pstfile::kNidTypeNormalFolder)
            break;
        // Counted by the first normal folder whose table lists it, whichever is read first.
        const auto [counted, added] = m_file->countedIn.emplace(nid, m_nid);
        if (counted->second != m_nid)
            throw BackendError::WithCause(
                (what() + wxString::Format(": the item is counted in folder %u, whose table lists it too", counted->second))
                    .utf8_string(),
                "the item is counted in another folder, whose table lists it too");
        break;
    }
    }
    return std::make_shared<PstMessage>(m_file, listing.table, row, nid, node, m_context);
}

std::shared_ptr<FolderSource> PstFolder::AddFolder(const wxString& name, const wxString&)
{
    throw BackendError(
        ("cannot add folder '" + name + "' to " + m_what).utf8_string(), "store files are opened read-only");
}

} // namespace rdo
