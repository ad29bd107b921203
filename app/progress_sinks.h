// The progress dialog's controls as the report job reaches them from its worker thread, through
// the dialog's channel, whose calls the UI thread carries out in the order they were made.
// Changes of the caption and the buttons are sent: the job waits until they are done, as the
// window manager makes it wait for a sent message. The end of the folder loop is posted. The
// grid's rows and cells are posted too, so the job never waits for the grid to paint. Once the
// channel is closed the calls are dropped.
//
// The walk moves the progress bar up to a hundred times a folder and names every item in the
// status line. Those two show only the latest value: the job leaves it for the UI thread, which
// shows it on its next display tick (ShowLatest), so the walk neither waits nor floods the UI
// thread with calls.
#pragma once

#include "platform/ui/ui_thread.h"
#include "platform/ui/worker_sinks.h"

#include <functional>
#include <mutex>

class wxButton;
class wxGauge;
class wxTextCtrl;
class wxTopLevelWindow;

namespace ui {
class ReportGrid;
}

class CGridOnUiThread : public IGridSink {
public:
    // Made on the UI thread once the grid has its columns; only the job adds rows after that.
    CGridOnUiThread(ui::UiChannel& channel, ui::ReportGrid* grid);

    int GetColumnCount() const override { return m_columns; }
    // The row's index is known at once: rows are appended in the order they are asked for.
    GridRowHandle AddRow(int columnCount) override;
    void SetItemText(GridRowHandle row, int column, const wxString& text) override;
    void SetItemValue(GridRowHandle row, int column, std::int32_t value) override;
    void SetItemTextColour(GridRowHandle row, int column, RgbColour colour) override;

private:
    // Runs change on the UI thread, once the cell exists.
    void ChangeCell(GridRowHandle row, int column, std::function<void()> change);

    ui::UiChannel& m_channel;
    ui::ReportGrid* m_grid;
    const int m_columns;
    GridRowHandle m_nextRow;
};

// The latest of a stream of values, left by one thread and taken by another.
template <class T>
class CLatestValue {
public:
    void Set(const T& value)
    {
        std::lock_guard guard(m_lock);
        m_value = value;
        m_changed = true;
    }
    // False when nothing was set since the last take.
    bool Take(T& value)
    {
        std::lock_guard guard(m_lock);
        if (!m_changed)
            return false;
        value = m_value;
        m_changed = false;
        return true;
    }

private:
    std::mutex m_lock;
    T m_value{};
    bool m_changed = false;
};

class CProgressOnUiThread : public IProgressSink {
public:
    explicit CProgressOnUiThread(wxGauge* bar) : m_bar(bar) {}
    void SetPosition(int percent) override { m_position.Set(percent); }
    // UI thread: shows the latest position, if a new one came.
    void ShowLatest();

private:
    wxGauge* m_bar;
    CLatestValue<int> m_position;
};

class CStatusOnUiThread : public IStatusSink {
public:
    explicit CStatusOnUiThread(wxTextCtrl* edit) : m_edit(edit) {}
    // The text is copied for the UI thread, never shared with it.
    void SetText(const wxString& text) override { m_text.Set(wxString(text.wc_str())); }
    // UI thread: shows the latest text, if a new one came.
    void ShowLatest();

private:
    wxTextCtrl* m_edit;
    CLatestValue<wxString> m_text;
};

// UI thread: says in a message box over parent that the report was saved as path, though no
// program opened it; for the report the job writes and for the grid saved from the dialog.
void TellReportNotOpened(wxWindow* parent, const wxString& path);

class CReportDialogOnUiThread : public IReportDialogSink {
public:
    // onReportDone runs on the UI thread on a later turn of its event loop.
    CReportDialogOnUiThread(ui::UiChannel& channel, wxTopLevelWindow* dialog, wxButton* stop,
                            std::function<void()> onReportDone)
        : m_channel(channel), m_dialog(dialog), m_stop(stop), m_onReportDone(std::move(onReportDone))
    {
    }
    void PostReportDone() override;
    void SetCaption(const wxString& caption) override;
    void EnableClose(bool enable) override;
    void EnableStop(bool enable) override;
    // Says where the report was saved, in a message box over the dialog; the job goes on.
    void ReportNotOpened(const wxString& path) override;

private:
    ui::UiChannel& m_channel;
    wxTopLevelWindow* m_dialog;
    wxButton* m_stop;
    std::function<void()> m_onReportDone;
};
