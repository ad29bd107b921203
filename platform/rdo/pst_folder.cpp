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

pstfile::TableContext* PstFolder::Table(uint32_t type, std::shared_ptr<pstfile::TableContext>& table, bool& read)
{
    if (!read) {
        const char* kind = type == pstfile::kNidTypeHierarchyTable ? "subfolders" : "items";
        table = Reading(wxString::Format("cannot read the %s of ", kind) + *m_what, [&] {
            return std::shared_ptr<pstfile::TableContext>(pstfile::OpenTable(m_file->ndb, pstfile::NidWithType(m_nid, type)));
        });
        read = true;
    }
    return table.get();
}

int PstFolder::SubFolderCount()
{
    pstfile::TableContext* table = Table(pstfile::kNidTypeHierarchyTable, m_hierarchy, m_hierarchyRead);
    return table ? CountOf(table->RowCount()) : 0;
}

std::shared_ptr<FolderSource> PstFolder::SubFolder(int index)
{
    const wxString what = wxString::Format("cannot read subfolder %d of ", index) + *m_what;
    pstfile::TableContext* table = Table(pstfile::kNidTypeHierarchyTable, m_hierarchy, m_hierarchyRead);
    if (!table || index < 0 || static_cast<size_t>(index) >= table->RowCount())
        throw BackendError((what + ": there is no such subfolder").utf8_string());
    if (m_path.size() >= kMaxFolderDepth)
        throw BackendError((what + ": the folder tree is deeper than a store holds").utf8_string());
    return Reading(what, [&] {
        const uint32_t nid = table->RowId(static_cast<size_t>(index));
        if (std::find(m_path.begin(), m_path.end(), nid) != m_path.end())
            throw BackendError((what + ": the folder tree loops back to one of its ancestors").utf8_string());
        const uint32_t type = pstfile::NidType(nid);
        if (type != pstfile::kNidTypeNormalFolder && type != pstfile::kNidTypeSearchFolder)
            throw BackendError((what + ": its row names no folder").utf8_string());
        const auto [known, added] = m_file->parents.emplace(nid, m_nid);
        if (!added && known->second != m_nid)
            throw BackendError((what + ": the folder is listed under another folder too").utf8_string());
        RowValues row;
        row.name = RowText(*m_file, *table, static_cast<size_t>(index), kDisplayName);
        row.containerClass = RowText(*m_file, *table, static_cast<size_t>(index), kContainerClass);
        return std::make_shared<PstFolder>(m_file, nid, m_path, std::move(row));
    });
}

int PstFolder::ItemCount()
{
    pstfile::TableContext* table = Table(pstfile::kNidTypeContentsTable, m_contents, m_contentsRead);
    return table ? CountOf(table->RowCount()) : 0;
}

std::shared_ptr<MessageSource> PstFolder::Item(int index)
{
    auto what = [&] { return wxString::Format("cannot read item %d of ", index) + *m_what; };
    pstfile::TableContext* table = Table(pstfile::kNidTypeContentsTable, m_contents, m_contentsRead);
    if (!table || index < 0 || static_cast<size_t>(index) >= table->RowCount())
        throw BackendError((what() + ": there is no such item").utf8_string());
    uint32_t nid = 0;
    try {
        nid = table->RowId(static_cast<size_t>(index));
    } catch (const pstfile::FormatError& e) {
        throw BackendError((what() + ": " + wxString::FromUTF8(e.what())).utf8_string());
    }
    return std::make_shared<PstMessage>(m_file, m_contents, static_cast<size_t>(index), nid, m_what);
}

std::shared_ptr<FolderSource> PstFolder::AddFolder(const wxString& name, const wxString&)
{
    throw BackendError(
        ("cannot add folder '" + name + "' to " + *m_what + ": store files are opened read-only").utf8_string());
}

} // namespace rdo
