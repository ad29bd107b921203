// The small window interfaces that code without windows is handed: the store reader fills a tree
// through a tree sink, a folder walk on the worker thread reports its progress and the current
// item through a progress sink and a status sink, and the report job fills the progress grid and
// drives the progress dialog through a grid sink and a report dialog sink. The windows implement
// them (carrying each call to the UI thread where needed); tests hand in recording fakes. No GUI
// header here, so store/ and app/ can use them.
#pragma once

#include <wx/string.h>

#include <cstdint>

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

// A row of a grid as the grid hands it out: its index, counted from 0 in the order rows were added.
using GridRowHandle = int;

// A colour as red, green and blue, 0-255 each.
struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RgbColour&) const = default;
};

// A grid of rows under fixed columns, filled one row at a time.
class IGridSink {
public:
    virtual ~IGridSink() = default;
    virtual int GetColumnCount() const = 0;
    // Appends a row of columnCount empty cells and returns it.
    virtual GridRowHandle AddRow(int columnCount) = 0;
    virtual void SetItemText(GridRowHandle row, int column, const wxString& text) = 0;
    // A cell that holds a number rather than a text.
    virtual void SetItemValue(GridRowHandle row, int column, std::int32_t value) = 0;
    virtual void SetItemTextColour(GridRowHandle row, int column, RgbColour colour) = 0;
};

// The progress dialog as the report job drives it.
class IReportDialogSink {
public:
    virtual ~IReportDialogSink() = default;
    // Tells the dialog that the folder loop has ended (WM_REPORT_DONE); it is posted, not waited for.
    virtual void PostReportDone() = 0;
    virtual void SetCaption(const wxString& caption) = 0;
    // The Close command of the dialog's system menu.
    virtual void EnableClose(bool enable) = 0;
    virtual void EnableStop(bool enable) = 0;
    // The report was written to path, but the desktop has no program that opened it.
    virtual void ReportNotOpened(const wxString& path) = 0;
};
