#pragma once
// Turns a layout file (".csb" files are our JSON layout format, described in
// content/README.md) into a node tree whose widgets are found by name. A missing or
// malformed file, a wrong value or an unknown node type gives one log line naming the file
// and the problem, and null.
#include <string>

namespace engine {

class Node;

class LayoutReader {
public:
    // The file is found through FileUtils. Autoreleased root, or null.
    static Node* createNodeWithFile(const std::string& file);
    // The same from the text itself; source names it in log lines.
    static Node* createNodeWithText(const std::string& text, const std::string& source);
    // The reason the last load on this thread failed (empty after a success), for tools.
    static const std::string& getLastError();
};

} // namespace engine
