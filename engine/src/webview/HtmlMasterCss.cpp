/*
 * Holds one default style sheet as constant text. The rules sort elements into hidden, block,
 * inline and table ones, and add sizes, margins, list markers and emphasis. Nothing here parses
 * the text; it is plain data for whatever reads HTML_MASTER_CSS.
 */
#include "HtmlMasterCss.h"

namespace engine {

// The raw literal runs up to the closing )CSS" so that sequence may not occur in the sheet, and a
// note inside it has to be a CSS comment. Margins in em count from the element's own font size:
// under body's 24px, h1 is 48px and gets 0.6 x 48 = 28.8px above and below. The circle marker
// beats disc for nested lists because its selector names two elements.
const char* const HTML_MASTER_CSS = R"CSS(
html { display: block; }
head, style, script, title, meta, link { display: none; }
body { display: block; margin: 16px; color: #282828; font-size: 24px; line-height: 1.4; }
div, p, section, article, header, footer, nav, main, aside, blockquote, address, center,
figure, figcaption, form, pre, hr, dl, dt, dd { display: block; }
p, dl, blockquote, figure, pre { margin-top: 0.6em; margin-bottom: 0.6em; }
blockquote { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
pre { white-space: pre; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin: 0.6em 0; }
h2 { font-size: 1.5em; margin: 0.7em 0; }
h3 { font-size: 1.25em; margin: 0.8em 0; }
h4 { font-size: 1.1em; margin: 1em 0; }
h5, h6 { font-size: 1em; margin: 1em 0; }
ul, ol, menu { display: block; margin: 0.5em 0; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
li { display: list-item; }
b, strong, th { font-weight: bold; }
i, em, cite, var { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.2em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
span, a, b, strong, i, em, u, small, big, code, font, label, abbr { display: inline; }
a { color: #1e5ac8; text-decoration: underline; }
code, kbd, samp, tt { font-family: monospace; }
hr { border-top: 1px solid #a0a0a0; margin: 0.5em 0; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 2px; vertical-align: inherit; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
)CSS";

} // namespace engine
