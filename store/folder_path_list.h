// The display paths of the selected folders, in selection order.
//
// Paths of one store share their leading folders, and a path near the 32,767-character limit is
// 128 KB as a wxString: a thousand such folders kept whole would be 130 MB for what the store holds
// in a few hundred KB of names. So each path is kept as the level it adds to a path already kept,
// split after backslashes, and built only when it is asked for. Any text goes in and comes back
// unchanged, backslashes inside names included; what is kept follows the distinct levels, not the
// sum of the paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class FolderPathList {
public:
    FolderPathList() = default;
    // Implicit, so that an array of paths can be assigned as it is.
    FolderPathList(const wxArrayString& paths);

    size_t size() const { return m_paths.size(); }
    size_t GetCount() const { return size(); }
    bool empty() const { return m_paths.empty(); }
    bool IsEmpty() const { return empty(); }
    // The path, built anew on each call.
    wxString operator[](size_t i) const;
    wxString Item(size_t i) const { return (*this)[i]; }
    wxString Last() const { return (*this)[size() - 1]; }
    size_t Length(size_t i) const;
    // Characters kept for all the paths: the distinct levels' texts.
    size_t KeptCharacters() const { return m_text.size(); }

    void push_back(const wxString& path);
    void Add(const wxString& path) { push_back(path); }
    void clear();
    void Clear() { clear(); }
    // Drops the paths from index n on, or adds empty ones up to n.
    void resize(size_t n);

    bool operator==(const FolderPathList& other) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = wxString;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = wxString;

        const_iterator(const FolderPathList* list, size_t i) : m_list(list), m_i(i) {}
        wxString operator*() const { return (*m_list)[m_i]; }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        const FolderPathList* m_list;
        size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr size_t kLeastLevel = 16;
    struct Level {
        uint32_t parent;     // kNone at the top
        uint32_t offset;     // of its text in m_text
        uint32_t length;     // of its text
        uint64_t pathLength; // of the whole path it ends
    };
    uint32_t Find(uint32_t parent, const wchar_t* text, size_t length, size_t hash) const;
    uint32_t Intern(uint32_t parent, const wchar_t* text, size_t length);

    std::vector<uint32_t> m_paths; // the last level of each path; kNone for an empty path
    std::vector<Level> m_levels;
    std::wstring m_text;                                  // the levels' texts, one after another
    std::unordered_multimap<size_t, uint32_t> m_byHash;   // hash of (parent, text) -> level
};

// A folder's display path as problems and their report entries keep it: an entry of the list of
// the folders asked for, shared with that list, or a short text of its own (a store's top folder).
class FolderPath {
public:
    FolderPath() = default;
    FolderPath(const wxString& text) : m_text(text) {}
    FolderPath(const char* text) : m_text(text) {}
    FolderPath(std::shared_ptr<const FolderPathList> list, size_t index) : m_list(std::move(list)), m_index(index) {}

    wxString Text() const { return m_list ? (*m_list)[m_index] : m_text; }
    operator wxString() const { return Text(); }
    bool empty() const { return m_list ? m_list->Length(m_index) == 0 : m_text.empty(); }

private:
    wxString m_text;
    std::shared_ptr<const FolderPathList> m_list;
    size_t m_index = 0;
};
