// A test fixture that fails a test which leaves server objects alive: every reference the
// test took must have been released by its end.
#pragma once

#include "platform/com/dispatch_object.h"

#include <gtest/gtest.h>

class LeakCheckedTest : public ::testing::Test {
protected:
    // Checked in the destructor, after the members of a derived fixture have let go.
    ~LeakCheckedTest() override
    {
        EXPECT_EQ(CDispatchObject::LiveObjects(), m_liveAtStart) << "server objects leaked";
    }

private:
    long m_liveAtStart = CDispatchObject::LiveObjects();
};
