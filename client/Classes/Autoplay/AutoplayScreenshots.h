// --autoplay-screenshots DIR: a picture of each screen and dialog the game passes through, the
// first time it stands still, as DIR/NN-name.png (NN counts from 01 in the order seen).
#pragma once

#include <memory>
#include <set>
#include <string>

class AutoplayScreenshots {
public:
    // Off with an empty folder: every view may go on at once.
    explicit AutoplayScreenshots(const std::string& strDir);

    // Asks for a picture of the view named strName unless it has one. False while a picture is
    // on its way: the caller changes nothing until it is taken, so it shows what was asked for.
    bool shows(const std::string& strName);
    // A picture is on its way: nothing on screen may change before it is taken.
    bool busy() const { return *m_pPending; }

private:
    std::string m_strDir;
    std::set<std::string> m_setTaken;
    int m_nCount = 0;
    // Shared with the capture's answer, which may come after this object is gone.
    std::shared_ptr<bool> m_pPending = std::make_shared<bool>(false);
};
