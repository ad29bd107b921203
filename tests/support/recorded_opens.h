// What the program asked the desktop to open while it lives, from any thread (the report's
// worker opens its file), in place of opening anything.
#pragma once

#include "platform/shell/shell.h"

#include <mutex>
#include <string>
#include <vector>

class RecordedOpens {
public:
    std::vector<std::string> Targets()
    {
        std::lock_guard guard(m_lock);
        return m_targets;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_targets;
    shell::ScopedOpenRecorder m_recorder{[this](const std::string& target) {
        std::lock_guard guard(m_lock);
        m_targets.push_back(target);
    }};
};
