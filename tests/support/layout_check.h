// Checks that a shown dialog's visible controls fit their texts, stay inside it and do not
// overlap; a group box may hold other controls whole.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

inline void ExpectTidyLayout(const wxWindow& dlg)
{
    // A wxRect built from a size starts at (0,0), which matches child rectangles, since those are
    // relative to the client area.
    const wxRect client(dlg.GetClientSize());
    std::vector<wxWindow*> shown;
    for (wxWindow* child : dlg.GetChildren())
        if (child->IsShown())
            shown.push_back(child);
    for (wxWindow* a : shown) {
        SCOPED_TRACE(a->GetLabel());
        EXPECT_TRUE(client.Contains(a->GetRect())) << "outside the dialog";
        const wxSize best = a->GetBestSize();
        // A static text with a newline in its label is laid out across lines, so only its height
        // is held to its best size.
        const bool wraps = dynamic_cast<wxStaticText*>(a) && a->GetLabel().Contains("\n");
        const bool box = dynamic_cast<wxStaticBox*>(a) != nullptr;
        if (!wraps && !box && !a->GetLabel().empty()) {
            EXPECT_GE(a->GetSize().x, best.x) << "text clipped";
            EXPECT_GE(a->GetSize().y, best.y) << "text clipped";
        }
        if (wraps) {
            EXPECT_GE(a->GetSize().y, best.y) << "text lines clipped";
        }
        for (wxWindow* b : shown) {
            // Ordering by pointer compares each unordered pair once and never compares a window
            // with itself.
            if (a >= b)
                continue;
            // A pair may overlap when either one is a static box wholly containing the other.
            // Partial overlap with a box still fails.
            const bool held = (dynamic_cast<wxStaticBox*>(a) && a->GetRect().Contains(b->GetRect())) ||
                              (dynamic_cast<wxStaticBox*>(b) && b->GetRect().Contains(a->GetRect()));
            if (!held) {
                EXPECT_FALSE(a->GetRect().Intersects(b->GetRect())) << "overlaps " << b->GetLabel();
            }
        }
    }
}
