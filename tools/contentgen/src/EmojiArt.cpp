/*
 * Draws the chat emoji from a table of features and packs them into one sprite sheet. Each face is
 * layered: a darker disc, the shaded head, blush, eyes, mouth, then tears, sweat or sleep marks.
 * All coordinates are absolute and built around a head centred on (60, 60), so the parts fit only
 * at that scale.
 */
#include "EmojiArt.h"

#include <string>

#include "SpriteSheet.h"
#include "Style.h"

namespace contentgen {

namespace {

// The switch in drawEyes has no default, so a value added here draws nothing until it gets a case
// there. The same holds for Mouth and drawMouth.
enum class Eyes { Dots, Happy, Wink, Closed, Angry, Wide, Glasses, Hearts, Sleepy, Crosses };
enum class Mouth { Smile, Laugh, Frown, Open, Smirk, Tongue, Kiss, Flat, Small };

// The table below fills this by position, so reordering the fields would silently change the
// faces. Flags left out of a row are false.
struct Face {
    Eyes eEyes;
    Mouth eMouth;
    bool bTears = false, bBlush = false, bSweat = false, bZzz = false, bRed = false;
};

// Row order is the emoji number: the first row is emoji 1. The fifth row must spell out four false
// flags to reach bRed. A missing row would still compile and come out as Dots with Smile, the
// enums' zero values.
const Face kFaces[kEmojiCount] = {{Eyes::Dots, Mouth::Smile},
                                  {Eyes::Happy, Mouth::Laugh},
                                  {Eyes::Wink, Mouth::Smile},
                                  {Eyes::Closed, Mouth::Frown, true},
                                  {Eyes::Angry, Mouth::Frown, false, false, false, false, true},
                                  {Eyes::Wide, Mouth::Open},
                                  {Eyes::Glasses, Mouth::Smirk},
                                  {Eyes::Hearts, Mouth::Smile},
                                  {Eyes::Sleepy, Mouth::Small, false, false, false, true},
                                  {Eyes::Dots, Mouth::Tongue},
                                  {Eyes::Dots, Mouth::Frown},
                                  {Eyes::Happy, Mouth::Kiss, false, true},
                                  {Eyes::Happy, Mouth::Flat, false, false, true},
                                  {Eyes::Crosses, Mouth::Open},
                                  {Eyes::Happy, Mouth::Small, false, true}};

const Rgba kInk = rgba(0x5a3a12);

void drawEyes(Canvas& c, Eyes eEyes)
{
    // Side -1 puts the left eye at x = 39 and side 1 puts the right one at x = 81.
    for (int side : {-1, 1}) {
        const float x = 60 + side * 21.0f, y = 50;
        switch (eEyes) {
        case Eyes::Dots:
            c.fill(shape::ellipse(x, y, 6, 9), kInk);
            break;
        case Eyes::Happy:
            // These angles are those of the closed eye turned by 180 degrees, so the curve bends
            // the other way.
            c.fill(shape::arc(x, y + 4, 10, 5, 195, 345), kInk);
            break;
        case Eyes::Wink:
            // Only the right eye on the screen winks; the left one is drawn as in Dots.
            side < 0 ? c.fill(shape::ellipse(x, y, 6, 9), kInk)
                     : c.fill(shape::arc(x, y - 4, 10, 5, 15, 165), kInk);
            break;
        case Eyes::Closed:
            c.fill(shape::arc(x, y - 4, 10, 5, 15, 165), kInk);
            break;
        case Eyes::Angry:
            c.fill(shape::ellipse(x, y + 4, 6, 7), kInk);
            c.fill(shape::line({x - side * 12.0f, y - 14}, {x + side * 10.0f, y - 6}, 5), kInk);
            break;
        case Eyes::Wide:
            // Order matters here: the white disc first, then its outline and the pupil on top.
            c.fill(shape::circle(x, y, 13), style::kWhite);
            c.fill(shape::ring(x, y, 13, 3), kInk);
            c.fill(shape::circle(x, y, 6), kInk);
            break;
        case Eyes::Glasses:
            c.fill(shape::roundRect(x - 17, y - 11, 34, 22, 8), rgba(0x1d2430));
            // The glint is not mirrored by side, so both lenses appear lit from the same
            // direction.
            c.fill(shape::roundRect(x - 12, y - 8, 10, 5, 2), withAlpha(style::kWhite, 120));
            break;
        case Eyes::Hearts:
            c.fill(shape::heart(x, y, 26), style::kButtonRed);
            break;
        case Eyes::Sleepy:
            c.fill(shape::line({x - 9, y + 2}, {x + 9, y + 2}, 5), kInk);
            break;
        case Eyes::Crosses:
            c.fill(shape::line({x - 8, y - 8}, {x + 8, y + 8}, 5), kInk);
            c.fill(shape::line({x + 8, y - 8}, {x - 8, y + 8}, 5), kInk);
            break;
        }
    }
    // The bridge is drawn once, after both lenses. They end at x = 56 and start again at x = 64,
    // so a line from 50 to 70 overlaps each by 6.
    if (eEyes == Eyes::Glasses) {
        c.fill(shape::line({50, 47}, {70, 47}, 4), rgba(0x1d2430));
    }
}

void drawMouth(Canvas& c, Mouth eMouth)
{
    switch (eMouth) {
    case Mouth::Smile:
        c.fill(shape::arc(60, 68, 22, 6, 25, 155), kInk);
        break;
    case Mouth::Laugh:
        // Cutting away everything above y = 74 leaves the lower half of the ellipse, a mouth with
        // a flat top. The red part is cut in the same way and painted over it.
        c.fill(shape::subtract(shape::ellipse(60, 74, 26, 22), shape::rect(0, 0, 120, 74)), kInk);
        c.fill(shape::subtract(shape::ellipse(60, 90, 13, 8), shape::rect(0, 0, 120, 84)),
               style::kButtonRed);
        break;
    case Mouth::Frown:
        c.fill(shape::arc(60, 98, 20, 6, 215, 325), kInk);
        break;
    case Mouth::Open:
        c.fill(shape::ellipse(60, 86, 10, 13), kInk);
        break;
    case Mouth::Smirk:
        c.fill(shape::arc(66, 74, 16, 6, 20, 130), kInk);
        break;
    case Mouth::Tongue:
        c.fill(shape::arc(60, 70, 20, 6, 25, 155), kInk);
        // Painted after the mouth line so that it lies on top where they overlap.
        c.fill(shape::roundRect(52, 82, 16, 18, 8), style::kButtonRed);
        break;
    case Mouth::Kiss:
        c.fill(shape::heart(60, 86, 20), style::kButtonRed);
        break;
    case Mouth::Flat:
        c.fill(shape::line({46, 86}, {74, 86}, 6), kInk);
        break;
    case Mouth::Small:
        c.fill(shape::ellipse(60, 86, 7, 5), kInk);
        break;
    }
}

} // namespace

Canvas EmojiArt::emoji(int n)
{
    // Numbers start at 1, and n must not be lower, or the index would be negative. Numbers past
    // the end wrap round: kEmojiCount + 1 gives the first face again.
    const Face& face = kFaces[(n - 1) % kEmojiCount];
    Canvas c(kEmojiSize, kEmojiSize);
    const Rgba skin = face.bRed ? rgba(0xf37b4a) : rgba(0xffd23f);
    // This disc is 2 larger and sits 2 lower than the head, so both begin at y = 6 but it ends at
    // 118 instead of 114. The rim therefore shows at the sides and bottom, not at the top.
    c.fill(shape::circle(60, 62, 56), withAlpha(darker(skin, 0.5f), 200));
    // The gradient's centre lies up and left of the head's, which makes the face look round and
    // lit from there.
    c.fill(shape::circle(60, 60, 54),
           paint::radial(46, 40, 80, lighter(skin, 0.35f), darker(skin, 0.12f)));
    if (face.bBlush) {
        c.fill(shape::ellipse(28, 72, 10, 6), rgba(0xff6f7f, 150));
        c.fill(shape::ellipse(92, 72, 10, 6), rgba(0xff6f7f, 150));
    }
    drawEyes(c, face.eEyes);
    drawMouth(c, face.eMouth);
    if (face.bTears) {
        // A tear is a circle joined to a triangle pointing up. Uniting them first gives one shape
        // filled in a single pass; the sweat drop is built alike.
        c.fill(
            shape::unite(shape::circle(36, 72, 7), shape::polygon({{30, 70}, {42, 70}, {36, 58}})),
            rgba(0x4fa8f0));
        c.fill(
            shape::unite(shape::circle(84, 72, 7), shape::polygon({{78, 70}, {90, 70}, {84, 58}})),
            rgba(0x4fa8f0));
    }
    if (face.bSweat) {
        c.fill(
            shape::unite(shape::circle(96, 34, 8), shape::polygon({{89, 31}, {103, 31}, {96, 16}})),
            rgba(0x4fa8f0));
    }
    if (face.bZzz) {
        for (int i = 0; i < 2; ++i) {
            // The second mark steps up and to the right and shrinks: (82, 30) with size 10, then
            // (96, 16) with size 8.
            const float x = 82 + i * 14.0f, y = 30 - i * 14.0f, s = 10 - i * 2.0f;
            // The ten points run once around the outline of a Z. Its two bars are 2.5 thick
            // whatever the size, and the diagonal joins them.
            c.fill(shape::polygon({{x, y},
                                   {x + s, y},
                                   {x + s, y + 2.5f},
                                   {x + 3, y + s - 2.5f},
                                   {x + s, y + s - 2.5f},
                                   {x + s, y + s},
                                   {x, y + s},
                                   {x, y + s - 2.5f},
                                   {x + s - 3, y + 2.5f},
                                   {x, y + 2.5f}}),
                   rgba(0x3b6fd9));
        }
    }
    return c;
}

bool EmojiArt::write(OutputDir& out)
{
    SpriteSheet sheet(640);
    for (int n = 1; n <= kEmojiCount; ++n) {
        // The number in the frame name is the same n, starting at 1, that emoji() takes, so
        // reordering kFaces changes which picture a name shows.
        sheet.add("expression_button" + std::to_string(n) + ".png", emoji(n));
    }
    return sheet.save(out, "chat/emoji.plist", "chat/emoji.png");
}

} // namespace contentgen
