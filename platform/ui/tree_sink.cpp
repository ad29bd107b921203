/*
 * Adapts the check-box tree to the tree sink: handles are tree item ids, and kNoImage becomes -1.
 */
#include "platform/ui/tree_sink.h"

namespace ui {

TreeItemHandle CheckTreeSink::InsertItem(const wxString& text, int image, TreeItemHandle parent)
{
    return m_tree.AddItem(ItemOf(parent), text, image == kNoImage ? -1 : image).GetID();
}

void CheckTreeSink::SetCheck(TreeItemHandle item, bool checked)
{
    m_tree.SetCheck(ItemOf(item), checked);
}

} // namespace ui
