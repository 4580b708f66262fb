/*
 * Breaks a UTF-8 string into lines measured in baked font pixels, then scales them by fontSize /
 * bakeSize and adds a textured quad for each glyph that has an area. preferredSize and Populate
 * share Layout, but preferredSize passes no width limit and so measures the text unwrapped. Until
 * the font is loaded the size is zero and nothing is drawn.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {
namespace {

struct Line {
    std::u32string chars;
    float width = 0.0f;  // baked pixels
};

// Sums the advances and the kerning between neighbours. A character without a glyph adds no
// advance.
float Measure(const Font& font, const std::u32string& s) {
    float w = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (const Font::Glyph* g = font.Find(s[i])) {
            w += g->advance;
        }
        if (i + 1 < s.size()) {
            w += font.Kerning(s[i], s[i + 1]);
        }
    }
    return w;
}

// Splits at '\n' and, with a width limit (baked pixels), between words.
std::vector<Line> Layout(const Font& font, const std::u32string& text, float maxWidth) {
    // The result has at least one line: an empty text gives one empty line, and a trailing '\n'
    // adds another.
    std::vector<Line> lines;
    std::u32string paragraph;
    auto flush = [&](const std::u32string& para) {
        if (maxWidth <= 0.0f || Measure(font, para) <= maxWidth) {
            lines.push_back({para, Measure(font, para)});
            return;
        }
        std::u32string current;
        std::size_t i = 0;
        // The bound includes para.size() so that a paragraph ending in a space still yields its
        // last, empty word. After the final word, i is size + 1 and the loop ends.
        while (i <= para.size()) {
            std::size_t end = para.find(U' ', i);
            if (end == std::u32string::npos) {
                end = para.size();
            }
            std::u32string word = para.substr(i, end - i);
            std::u32string candidate = current.empty() ? word : current + U' ' + word;
            // With a limit of 100, words 40 wide and spaces 10 wide, two words make 90 and fit,
            // while a third would make 140 and starts a new line. A single word wider than the
            // limit is not split and overflows.
            if (!current.empty() && Measure(font, candidate) > maxWidth) {
                lines.push_back({current, Measure(font, current)});
                current = word;
            } else {
                current = candidate;
            }
            i = end + 1;
        }
        lines.push_back({current, Measure(font, current)});
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            flush(paragraph);
            paragraph.clear();
        } else {
            paragraph.push_back(c);
        }
    }
    flush(paragraph);
    return lines;
}

}  // namespace

Vector2 Text::preferredSize() const {
    Font* font = Font::Default(fontStyle);
    if (!font->loaded()) {
        return Vector2(0.0f);
    }
    float scale = fontSize / font->bakeSize();
    std::vector<Line> lines = Layout(*font, DecodeUtf8(text), 0.0f);
    float w = 0.0f;
    for (const Line& l : lines) {
        w = std::max(w, l.width);
    }
    return Vector2(w * scale, lines.size() * font->lineHeight() * lineSpacing * scale);
}

void Text::Populate(UIDrawList& list) const {
    const RectTransform* rt = rectTransform();
    Font* font = Font::Default(fontStyle);
    if (!rt || text.empty() || !font->loaded()) {
        return;
    }
    Vector4 c = drawColor();
    if (c.a <= 0.0f) {
        return;
    }
    const auto [r, toScreen] = rt->placement();
    float scale = fontSize / font->bakeSize();
    // The limit is converted to baked pixels: at a scale of 0.5, a rectangle 300 units wide allows
    // 600. A zero width gives 0, which turns wrapping off.
    std::vector<Line> lines = Layout(*font, DecodeUtf8(text), wrap ? r.width / scale : 0.0f);
    float lineHeight = font->lineHeight() * lineSpacing * scale;
    float blockHeight = lines.size() * lineHeight;
    // Relies on TextAnchor listing three columns for each row from the top: LowerCenter is 7, so
    // column 1 and row 2. Reordering the enum would break this.
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    // The upper edge of the text block, with y up. In the middle row, r.y = -50, a height of 100
    // and a block of 40 give 20, so the block spans 20 to -20.
    float top = row == 0   ? r.y + r.height
                : row == 1 ? r.y + (r.height + blockHeight) * 0.5f
                           : r.y + blockHeight;
    // Glyph quads in local units, drawn once per effect offset and then in the text's colour.
    struct Quad {
        Vector2 min, max, uvMin, uvMax;
    };
    std::vector<Quad> quads;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float width = line.width * scale;
        float x = column == 0   ? r.x
                  : column == 1 ? r.x + (r.width - width) * 0.5f
                                : r.x + r.width - width;
        float baseline = top - font->ascent() * scale - li * lineHeight;
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            const Font::Glyph* g = font->Find(line.chars[i]);
            if (!g) {
                continue;
            }
            // A glyph without an area, such as a space, adds no quad but still moves x below.
            if (g->size.x > 0.0f && g->size.y > 0.0f) {
                // Glyph offsets run downward while local y runs up. Before scaling, an offset of
                // -30 and a height of 40 reach from 10 below the baseline to 30 above it.
                Vector2 qmin{x + g->offset.x * scale, baseline - (g->offset.y + g->size.y) * scale};
                Vector2 qmax{qmin.x + g->size.x * scale, baseline - g->offset.y * scale};
                quads.push_back({qmin, qmax, g->uvMin, g->uvMax});
            }
            x += g->advance * scale;
            if (i + 1 < line.chars.size()) {
                x += font->Kerning(line.chars[i], line.chars[i + 1]) * scale;
            }
        }
    }
    const Texture* texture = font->texture().get();
    auto emit = [&](const Vector2& shift, const Vector4& color) {
        for (const Quad& q : quads) {
            Vector2 corners[4] = {
                {q.min.x, q.min.y}, {q.max.x, q.min.y}, {q.max.x, q.max.y}, {q.min.x, q.max.y}};
            for (Vector2& p : corners) {
                // The shift is added before the transform, so the effect distance scales and turns
                // with the element.
                p = Vector2(toScreen * glm::vec3(p + shift, 1.0f));
            }
            // Atlas rows run top down.
            Vector2 uvs[4] = {{q.uvMin.x, q.uvMax.y},
                              {q.uvMax.x, q.uvMax.y},
                              {q.uvMax.x, q.uvMin.y},
                              {q.uvMin.x, q.uvMin.y}};
            list.AddQuad(texture, corners, uvs, color);
        }
    };
    if (effect != TextEffect::None) {
        Vector4 ec = effectColor;
        // The effect fades with the text: 0.5 on both gives 0.25.
        ec.a *= c.a;
        if (effect == TextEffect::Shadow) {
            emit(effectDistance, ec);
        } else {
            // An outline is eight shifted copies at the larger component of the distance, ignoring
            // sign. The 0.7 diagonals have length 0.99, so the outline is about equally thick all
            // round.
            float d = std::max(std::abs(effectDistance.x), std::abs(effectDistance.y));
            const Vector2 dirs[8] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                     {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
            for (const Vector2& dir : dirs) {
                emit(dir * d, ec);
            }
        }
    }
    // The text goes in after its effect copies so that it covers them.
    emit(Vector2(0.0f), c);
}

}  // namespace kerbside
