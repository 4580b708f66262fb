#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"

namespace kerbside {

// A TrueType font baked into a glyph atlas. The default fonts come from the system's DejaVu
// folder; without them text is not drawn (and this is logged once).
class Font {
public:
    struct Glyph {
        Vector2 uvMin, uvMax;
        Vector2 offset;  // of the quad's top-left from the pen, in baked pixels (y down)
        Vector2 size;    // baked pixels
        float advance = 0.0f;
    };

    static Font* Default(FontStyle style = FontStyle::Normal);
    static std::string FindSystemFont(const std::string& fileName);

    bool Load(const std::string& path, float bakeSize);
    bool loaded() const { return texture_ != nullptr; }
    // Null for characters the atlas lacks (they fall back to '?').
    const Glyph* Find(char32_t c) const;
    float bakeSize() const { return bakeSize_; }
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    float Kerning(char32_t a, char32_t b) const;

private:
    std::vector<unsigned char> data_;
    std::shared_ptr<Texture> texture_;
    std::vector<Glyph> glyphs_;
    std::vector<char32_t> codepoints_;
    float bakeSize_ = 0.0f;
    float ascent_ = 0.0f;
    float lineHeight_ = 0.0f;
    float scale_ = 0.0f;
    std::shared_ptr<void> info_;
    // Kerning of the pairs met so far, so the font's table is searched once per pair (texts are
    // laid out on the main thread only, as fonts are made).
    mutable std::unordered_map<std::uint64_t, float> kerning_;
};

// UTF-8 to code points; broken sequences become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace kerbside
