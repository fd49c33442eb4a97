#pragma once
// Runs every generator into one output folder and reports what it wrote.
#include <string>

namespace contentgen {

class ContentGenerator {
public:
    // False (after a message on stderr) when fonts are missing or any file could not be written.
    bool run(const std::string& strOutDir);
};

} // namespace contentgen
