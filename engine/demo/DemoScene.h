#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

// A small scene that exercises the engine: a coloured layer, a title, a row of tiles, a toast-like strip that
// slides in and out, a spinner, a repeating timer and a button claimed by a touch. It keeps
// a journal of what happened, with the virtual time of each entry.
class DemoScene : public engine::Scene {
public:
    static DemoScene* create();
    bool init() override;

    const std::vector<std::string>& getJournal() const { return m_vecJournal; }

private:
    void addToastStrip();
    void addSpinner();
    void addButton();
    void addPictures();
    void note(const std::string& strWhat);

    std::vector<std::string> m_vecJournal;
    int m_nTicks = 0;
};
