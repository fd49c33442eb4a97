#pragma once

#include <string>

namespace engine {

// Where a link on a local page leads.
struct WebLocation {
    enum class Kind { SamePage, LocalFile, Remote };

    Kind eKind = Kind::SamePage;
    // For a local file: its path as FileUtils looks it up (relative to the search paths or
    // absolute), normalised;
    // for a remote link: the link as written.
    std::string strTarget;
};

// Resolves href against the local page strPage ("help/rules.html"): relative paths start
// from the page's folder, fragments and queries are dropped, "file://" is a plain path.
WebLocation resolveWebLink(const std::string& strPage, const std::string& strHref);

} // namespace engine
