// The small window interfaces that code without windows is handed: the store reader fills a tree
// through a tree sink, and a folder walk on the worker thread reports its progress and the current
// item through a progress sink and a status sink. The windows implement them (carrying each call
// to the UI thread where needed); tests hand in recording fakes. No GUI header here, so store/
// can use them.
#pragma once

#include <wx/string.h>

// A tree item as the tree hands it out; opaque to the caller. Null stands for "no item": as a
// parent it means the tree's top level.
using TreeItemHandle = void*;

// A tree with check boxes, filled from the top down.
class ITreeSink {
public:
    static constexpr int kNoImage = -1;

    virtual ~ITreeSink() = default;
    // Appends an item with text and image (an index of the tree's image list, or kNoImage) as the
    // last child of parent, and returns its handle.
    virtual TreeItemHandle InsertItem(const wxString& text, int image, TreeItemHandle parent) = 0;
    virtual void SetCheck(TreeItemHandle item, bool checked) = 0;
};

// A progress bar with the range 0-100.
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void SetPosition(int percent) = 0;
};

// A one-line status text.
class IStatusSink {
public:
    virtual ~IStatusSink() = default;
    virtual void SetText(const wxString& text) = 0;
};
