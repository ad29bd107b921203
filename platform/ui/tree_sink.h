// The check-box tree as the tree sink that the store reader fills.
#pragma once

#include "platform/ui/check_tree.h"
#include "platform/ui/worker_sinks.h"

namespace ui {

class CheckTreeSink : public ITreeSink {
public:
    explicit CheckTreeSink(CheckTree& tree) : m_tree(tree) {}

    TreeItemHandle InsertItem(const wxString& text, int image, TreeItemHandle parent) override;
    void SetCheck(TreeItemHandle item, bool checked) override;

    // The tree item behind a handle this sink gave out.
    static wxTreeItemId ItemOf(TreeItemHandle handle) { return wxTreeItemId(handle); }

private:
    CheckTree& m_tree;
};

} // namespace ui
