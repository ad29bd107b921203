// The progress dialog's controls as the report job reaches them from its worker thread. Every
// change is sent to the UI thread through the dialog's channel and carried out there while the
// job waits, as the window manager does with a sent message; only the end of the folder loop is
// posted. Once the channel is closed the calls are dropped.
#pragma once

#include "platform/ui/ui_thread.h"
#include "platform/ui/worker_sinks.h"

#include <functional>

class wxButton;
class wxGauge;
class wxTextCtrl;
class wxTopLevelWindow;

namespace ui {
class ReportGrid;
}

class CGridOnUiThread : public IGridSink {
public:
    CGridOnUiThread(ui::UiChannel& channel, ui::ReportGrid* grid) : m_channel(channel), m_grid(grid) {}

    int GetColumnCount() const override;
    // -1 when the dialog is going away; later calls with it do nothing.
    GridRowHandle AddRow(int columnCount) override;
    void SetItemText(GridRowHandle row, int column, const wxString& text) override;
    void SetItemValue(GridRowHandle row, int column, std::int32_t value) override;
    void SetItemTextColour(GridRowHandle row, int column, RgbColour colour) override;

private:
    bool HasCell(GridRowHandle row, int column) const;

    ui::UiChannel& m_channel;
    ui::ReportGrid* m_grid;
};

class CProgressOnUiThread : public IProgressSink {
public:
    CProgressOnUiThread(ui::UiChannel& channel, wxGauge* bar) : m_channel(channel), m_bar(bar) {}
    void SetPosition(int percent) override;

private:
    ui::UiChannel& m_channel;
    wxGauge* m_bar;
};

class CStatusOnUiThread : public IStatusSink {
public:
    CStatusOnUiThread(ui::UiChannel& channel, wxTextCtrl* edit) : m_channel(channel), m_edit(edit) {}
    void SetText(const wxString& text) override;

private:
    ui::UiChannel& m_channel;
    wxTextCtrl* m_edit;
};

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

private:
    ui::UiChannel& m_channel;
    wxTopLevelWindow* m_dialog;
    wxButton* m_stop;
    std::function<void()> m_onReportDone;
};
