/*
 * Keeps many folder paths by interning them as chains of levels. Push_back cuts each path into
 * pieces, and Intern looks each (parent, piece) pair up through the hash multimap or else appends
 * it to m_levels and its text to m_text. M_paths keeps only each path's last level. Operator[]
 * follows parent links back to the top and fills the result from its end, sized beforehand by the
 * stored whole-path length. Levels are dropped only by clear, so every index kept in m_paths stays
 * valid.
 */
#include "store/folder_path_list.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace {

size_t LevelHash(uint32_t parent, const wchar_t* text, size_t length)
{
    const size_t h = std::hash<std::wstring_view>{}(std::wstring_view(text, length));
    // Mixing in the parent keeps equal pieces under different parents mostly apart. Find still
    // compares parent and text, so a collision costs only time.
    return h ^ (static_cast<size_t>(parent) * 0x9E3779B97F4A7C15ull);
}

} // namespace

FolderPathList::FolderPathList(const wxArrayString& paths)
{
    m_paths.reserve(paths.size());
    for (const wxString& path : paths)
        push_back(path);
}

uint32_t FolderPathList::Find(uint32_t parent, const wchar_t* text, size_t length, size_t hash) const
{
    const auto [first, last] = m_byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        // Only a level with the same parent, length and text is the same level.
        const Level& level = m_levels[it->second];
        if (level.parent == parent && level.length == length &&
            std::wstring_view(m_text).substr(level.offset, length) == std::wstring_view(text, length))
            return it->second;
    }
    return kNone;
}

uint32_t FolderPathList::Intern(uint32_t parent, const wchar_t* text, size_t length)
{
    const size_t hash = LevelHash(parent, text, length);
    const uint32_t found = Find(parent, text, length, hash);
    if (found != kNone)
        return found;
    // A failed check throws before anything is changed. The level count stays below kNone, which
    // means no level, and offsets stay within 32 bits.
    if (m_levels.size() >= kNone - 1 || m_text.size() + length >= UINT32_MAX)
        throw std::length_error("too many folder paths");
    // A level's path length is its parent's plus its own: a parent ending at 17 characters and a
    // 9-character piece give 26.
    const uint64_t above = parent == kNone ? 0 : m_levels[parent].pathLength;
    m_levels.push_back(Level{parent, static_cast<uint32_t>(m_text.size()), static_cast<uint32_t>(length),
                             above + length});
    m_text.append(text, length);
    const uint32_t index = static_cast<uint32_t>(m_levels.size() - 1);
    m_byHash.emplace(hash, index);
    return index;
}

void FolderPathList::push_back(const wxString& path)
{
    const wchar_t* text = path.wc_str();
    const size_t length = path.length();
    uint32_t level = kNone;
    // Each level runs up to and including the first backslash after kLeastLevel characters, or to
    // the end: a path of one-character names or of backslashes costs its characters, not a level
    // each. Paths that start alike are split alike, so they share their levels.
    for (size_t start = 0; start < length;) {
        // Searching for a backslash starts 15 characters in, so every level but the last is at
        // least 16 characters. For "Personal Folders\Inbox\Old" the first search starts at the
        // final 's' and stops at index 16, giving "Personal Folders\". The rest, "Inbox\Old",
        // holds no backslash from its own 16th character on, so it is one level.
        const wchar_t* from = text + std::min(length, start + kLeastLevel - 1);
        const wchar_t* slash = std::find(from, text + length, L'\\');
        const size_t end = slash == text + length ? length : static_cast<size_t>(slash - text) + 1;
        level = Intern(level, text + start, end - start);
        start = end;
    }
    // An empty path never enters the loop, so it is stored as kNone.
    m_paths.push_back(level);
}

size_t FolderPathList::Length(size_t i) const
{
    // at() throws std::out_of_range for an index past the end.
    const uint32_t last = m_paths.at(i);
    return last == kNone ? 0 : static_cast<size_t>(m_levels[last].pathLength);
}

wxString FolderPathList::operator[](size_t i) const
{
    const uint32_t last = m_paths.at(i);
    if (last == kNone)
        return wxString();
    // Each level's text is copied just before the text already placed, walking from the last level
    // up to the top.
    std::wstring path(static_cast<size_t>(m_levels[last].pathLength), L'\0');
    size_t end = path.size();
    for (uint32_t l = last; l != kNone; l = m_levels[l].parent) {
        const Level& level = m_levels[l];
        end -= level.length;
        std::copy_n(m_text.data() + level.offset, level.length, path.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return wxString(path);
}

void FolderPathList::clear()
{
    *this = FolderPathList();
}

void FolderPathList::resize(size_t n)
{
    // Added entries are kNone and read back as empty paths.
    m_paths.resize(n, kNone);
}

bool FolderPathList::operator==(const FolderPathList& other) const
{
    // Paths are compared by their rebuilt text and not by level indices, which differ between
    // lists. The length check goes first so that paths of different lengths are never built.
    if (size() != other.size())
        return false;
    for (size_t i = 0; i < size(); ++i)
        if (Length(i) != other.Length(i) || (*this)[i] != other[i])
            return false;
    return true;
}
