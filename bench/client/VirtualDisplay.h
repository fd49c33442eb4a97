// An X server without a screen (Xvfb) for windowed runs on a machine without a display.
#pragma once

#include <memory>
#include <string>

namespace e2e {
class Child;
}

class VirtualDisplay {
public:
    // Starts Xvfb on the first free display from :57 on; started() tells whether it runs.
    explicit VirtualDisplay(const std::string& strLogDir);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool started() const { return !m_strName.empty(); }
    // ":57" and the like.
    const std::string& name() const { return m_strName; }
    // Why it did not start.
    const std::string& problem() const { return m_strProblem; }

private:
    std::unique_ptr<e2e::Child> m_pServer;
    std::string m_strName;
    std::string m_strProblem;
};
