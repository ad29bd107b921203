#include "platform/rdo/pst_store.h"

#include <algorithm>
#include <climits>

namespace rdo {

namespace {
constexpr uint16_t kDisplayName = 0x3001;
constexpr uint16_t kContainerClass = 0x3613;
// A damaged file must not send the callers' recursion (the tree fill) into a loop or past its
// stack either way.
constexpr size_t kMaxFolderDepth = 512;

std::optional<wxString> RowText(PstFile& file, pstfile::TableContext& table, size_t row, uint16_t id)
{
    const std::optional<size_t> column = table.Column(id);
    if (!column)
        return std::nullopt;
    const std::optional<pstfile::RawValue> cell = table.Cell(row, *column);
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
      m_row(std::move(row)),
      m_what(std::make_shared<const wxString>(wxString::Format("folder %u of '%s'", nid, m_file->path))),
      m_properties(m_file->ndb, nid)
{
    m_path.push_back(nid);
}

wxString PstFolder::Text(uint16_t id, const std::optional<wxString>& fallback)
{
    try {
        const std::optional<pstfile::RawValue> raw = m_properties.Get().Get(id);
        if (!raw)
            return wxString();
        const uint32_t tag = static_cast<uint32_t>(id) << 16 | raw->type;
        const PropValue value = m_file->Convert(tag, *raw);
        if (value.type != PropType::String)
            throw BackendError(wxString::Format("property 0x%08X of %s is not text", tag, *m_what).utf8_string());
        return value.text;
    } catch (const pstfile::FormatError& e) {
        if (fallback)
            return *fallback;
        throw BackendError(("cannot read the properties of " + *m_what + ": " + wxString::FromUTF8(e.what())).utf8_string());
    }
}

wxString PstFolder::Name() { return Text(kDisplayName, m_row.name); }

wxString PstFolder::ContainerClass() { return Text(kContainerClass, m_row.containerClass); }

wxString PstFolder::EntryId() { return PstStore::MakeEntryId(m_file->recordKey, m_nid); }

PstFolder::Listing& PstFolder::List(uint32_t tableType)
{
    const bool subfolders = tableType == pstfile::kNidTypeHierarchyTable;
    Listing& listing = subfolders ? m_hierarchy : m_contents;
    if (listing.read)
        return listing;
    bool damaged = false;
    std::string why;
    const uint32_t tableNid = pstfile::NidWithType(m_nid, tableType);
    try {
        listing.table = pstfile::OpenTable(m_file->ndb, tableNid);
        // Every normal folder has its tables: one the node index lacks is lost too.
        damaged = !listing.table && pstfile::NidType(m_nid) == pstfile::kNidTypeNormalFolder;
        why = "its table is missing";
        for (uint64_t block : listing.table ? listing.table->RowBlocks() : std::vector<uint64_t>{}) {
            const auto [owner, added] = m_file->rowBlocks.emplace(block & ~uint64_t{1}, tableNid);
            if (!added && owner->second != tableNid) {
                listing.table.reset();
                damaged = true;
                why = wxString::Format("its rows lie in a block of table %u", owner->second).utf8_string();
                break;
            }
        }
    } catch (const pstfile::FormatError& e) {
        damaged = true;
        why = e.what();
    }
    if (damaged) {
        // The node index names each object's parent: what the table listed is found there.
        for (uint32_t nid : m_file->NodesUnder(m_nid)) {
            const bool folder = pstfile::NidType(nid) != pstfile::kNidTypeNormalMessage;
            if (folder == subfolders)
                listing.recovered.push_back(nid);
        }
        if (const size_t lost = m_file->IndexPagesLost())
            listing.lost = why + "; the node index, which stands in for it, is damaged too (" + std::to_string(lost) +
                           (lost == 1 ? " page" : " pages") + " lost): what they held cannot be found";
    }
    listing.read = true;
    return listing;
}

uint32_t PstFolder::Listing::Recovered(size_t index, const wxString& what) const
{
    if (index < recovered.size())
        return recovered[index];
    throw BackendError((what + ": " + wxString::FromUTF8(lost)).utf8_string());
}

int PstFolder::SubFolderCount() { return CountOf(List(pstfile::kNidTypeHierarchyTable).Count()); }

std::shared_ptr<FolderSource> PstFolder::SubFolder(int index)
{
    const wxString what = wxString::Format("cannot read subfolder %d of ", index) + *m_what;
    Listing& listing = List(pstfile::kNidTypeHierarchyTable);
    if (index < 0 || static_cast<size_t>(index) >= listing.Count())
        throw BackendError((what + ": there is no such subfolder").utf8_string());
    if (m_path.size() >= kMaxFolderDepth)
        throw BackendError((what + ": the folder tree is deeper than a store holds").utf8_string());
    const size_t row = static_cast<size_t>(index);
    return Reading(what, [&] {
        pstfile::TableContext* table = listing.table.get();
        const uint32_t nid = table ? table->RowId(row) : listing.Recovered(row, what);
        if (std::find(m_path.begin(), m_path.end(), nid) != m_path.end())
            throw BackendError((what + ": the folder tree loops back to one of its ancestors").utf8_string());
        const uint32_t type = pstfile::NidType(nid);
        if (type != pstfile::kNidTypeNormalFolder && type != pstfile::kNidTypeSearchFolder)
            throw BackendError((what + ": its row names no folder").utf8_string());
        const auto [known, added] = m_file->listed.emplace(nid, PstFile::Listed{m_nid, row});
        if (!added && known->second.parent != m_nid)
            throw BackendError((what + ": the folder is listed under another folder too").utf8_string());
        // Each row once: a folder listed twice would be shown, and counted, twice.
        if (!added && known->second.row != row)
            throw BackendError(
                (what + wxString::Format(": the folder is listed before, as subfolder %zu", known->second.row)).utf8_string());
        RowValues values;
        if (table) {
            values.name = RowText(*m_file, *table, row, kDisplayName);
            values.containerClass = RowText(*m_file, *table, row, kContainerClass);
        }
        return std::make_shared<PstFolder>(m_file, nid, m_path, std::move(values));
    });
}

int PstFolder::ItemCount() { return CountOf(List(pstfile::kNidTypeContentsTable).Count()); }

std::shared_ptr<MessageSource> PstFolder::Item(int index)
{
    auto what = [&] { return wxString::Format("cannot read item %d of ", index) + *m_what; };
    Listing& listing = List(pstfile::kNidTypeContentsTable);
    if (index < 0 || static_cast<size_t>(index) >= listing.Count())
        throw BackendError((what() + ": there is no such item").utf8_string());
    const size_t row = static_cast<size_t>(index);
    if (!listing.table) {
        // Without a row to answer for it, a message counts only when its own properties can be read.
        auto message = std::make_shared<PstMessage>(m_file, nullptr, row, listing.Recovered(row, what()), m_what);
        message->CheckReadable();
        return message;
    }
    const uint32_t nid = ReadingLazy(what, [&] { return listing.table->RowId(row); });
    return std::make_shared<PstMessage>(m_file, listing.table, row, nid, m_what);
}

std::shared_ptr<FolderSource> PstFolder::AddFolder(const wxString& name, const wxString&)
{
    throw BackendError(
        ("cannot add folder '" + name + "' to " + *m_what + ": store files are opened read-only").utf8_string());
}

} // namespace rdo
