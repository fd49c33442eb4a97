/*
 * Loads a popup's layout and logs the file name when that fails.
 */
#include "Layer/Base/PopupLayout.h"

#include "engine/layout/LayoutReader.h"

engine::Node* PopupLayout::load(const char* file)
{
    engine::Node* pRoot = engine::LayoutReader::createNodeWithFile(file);
    if (pRoot == nullptr) TLOG_ERROR("cannot load %s", file);
    return pRoot;
}
