/*
 * Loads a TrueType file with stb_truetype, bakes a fixed set of characters into one atlas texture
 * and keeps the metrics in pixels at the bake size. Default makes one font per style on first use
 * and holds on to it. Load fills the glyphs and their code points side by side; Find searches the
 * code points, while Kerning asks the font data and remembers the answer. DecodeUtf8 turns text
 * into the code points that both take.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <spdlog/spdlog.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace kerbside {
namespace {

constexpr int kAtlasSize = 1024;
constexpr float kBakeSize = 64.0f;

// A run of `count` characters from `first`: {0x2013, 2} covers 0x2013 and 0x2014. The ranges must
// stay ascending and apart, because Load appends them in this order and Find does a binary search
// on the result.
struct Range {
    char32_t first;
    int count;
};
// ASCII, Latin-1 and a few signs a game's texts use.
constexpr Range kRanges[] = {{0x20, 95},  {0xA0, 96},  {0x2013, 2}, {0x2022, 1},
                             {0x2026, 1}, {0x20AC, 1}, {0x2190, 4}, {0x2713, 1}};

}  // namespace

std::string Font::FindSystemFont(const std::string& fileName) {
    const char* dirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                          "/usr/share/fonts/dejavu", "/usr/local/share/fonts",
                          "/usr/share/fonts/truetype"};
    for (const char* dir : dirs) {
        std::filesystem::path p = std::filesystem::path(dir) / fileName;
        // With an error code, a folder that is missing or can't be read counts as a miss instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            return p.string();
        }
    }
    return {};
}

Font* Font::Default(FontStyle style) {
    static std::map<FontStyle, std::unique_ptr<Font>> fonts;
    auto& slot = fonts[style];
    if (!slot) {
        // The slot is filled before loading, so a failed font is neither retried nor reported
        // again. Callers then get a font whose loaded() is false, not null.
        slot = std::make_unique<Font>();
        const char* file = style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        std::string path = FindSystemFont(file);
        if (path.empty() || !slot->Load(path, kBakeSize)) {
            spdlog::warn(
                "Font {} not found in the system font folders (fonts-dejavu-core); "
                "texts will not show",
                file);
        }
    }
    return slot.get();
}

bool Font::Load(const std::string& path, float bakeSize) {
    // Remembered pairs belong to the previous font and scale.
    kerning_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stbtt_fontinfo points into `data_` instead of copying it, so the bytes have to be kept for
    // later kerning queries.
    auto info = std::make_shared<stbtt_fontinfo>();
    if (data_.empty() || !stbtt_InitFont(info.get(), data_.data(), 0)) {
        spdlog::warn("Font {} could not be read", path);
        data_.clear();
        return false;
    }
    std::vector<unsigned char> atlas(kAtlasSize * kAtlasSize);
    stbtt_pack_context pack;
    // The two pixels of padding keep texture filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pack, atlas.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
        return false;
    }
    stbtt_PackSetOversampling(&pack, 1, 1);
    glyphs_.clear();
    codepoints_.clear();
    for (const Range& range : kRanges) {
        std::vector<stbtt_packedchar> packed(range.count);
        stbtt_PackFontRange(&pack, data_.data(), 0, bakeSize, static_cast<int>(range.first),
                            range.count, packed.data());
        for (int i = 0; i < range.count; ++i) {
            const stbtt_packedchar& p = packed[i];
            Glyph g;
            // Atlas pixels become 0..1 coordinates: a glyph starting at pixel 512 of 1024 gets
            // 0.5.
            g.uvMin = Vector2(p.x0, p.y0) / static_cast<float>(kAtlasSize);
            g.uvMax = Vector2(p.x1, p.y1) / static_cast<float>(kAtlasSize);
            g.offset = Vector2(p.xoff, p.yoff);
            g.size = Vector2(p.xoff2 - p.xoff, p.yoff2 - p.yoff);
            g.advance = p.xadvance;
            glyphs_.push_back(g);
            codepoints_.push_back(range.first + i);
        }
    }
    stbtt_PackEnd(&pack);

    scale_ = stbtt_ScaleForPixelHeight(info.get(), bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info.get(), &ascent, &descent, &gap);
    ascent_ = ascent * scale_;
    // `descent` is negative, so subtracting it adds the part below the baseline. With ascent 1500,
    // descent -500, gap 0 and a bake size of 64, the scale is 0.032 and the line height 64.
    lineHeight_ = (ascent - descent + gap) * scale_;
    bakeSize_ = bakeSize;
    info_ = info;

    auto texture = Texture::Create(kAtlasSize, kAtlasSize, Vector4(1.0f, 1.0f, 1.0f, 0.0f));
    auto& px = texture->pixels();
    for (int i = 0; i < kAtlasSize * kAtlasSize; ++i) {
        // Only alpha carries the glyph's coverage; the colour stays white, so vertex colours tint
        // it and filtered edges don't darken.
        px[i * 4 + 3] = atlas[i];
    }
    texture->wrapMode = WrapMode::Clamp;
    texture->name = "Font " + path;
    texture_ = texture;
    return true;
}

const Font::Glyph* Font::Find(char32_t c) const {
    auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), c);
    if (it != codepoints_.end() && *it == c) {
        return &glyphs_[it - codepoints_.begin()];
    }
    // The fallback recurses once at most: a failed search for '?' itself ends in null.
    if (c != U'?') {
        return Find(U'?');
    }
    return nullptr;
}

float Font::Kerning(char32_t a, char32_t b) const {
    if (!info_) {
        return 0.0f;
    }
    // The first character fills the high half, so "AV" and "VA" are separate pairs.
    const std::uint64_t pair = (std::uint64_t(a) << 32) | b;
    auto [it, added] = kerning_.try_emplace(pair, 0.0f);
    if (added) {
        auto* info = static_cast<stbtt_fontinfo*>(info_.get());
        it->second =
            stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(b)) * scale_;
    }
    return it->second;
}

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that
        // can't start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. For C3 A9 that is 3, and the loop makes (3 << 6) |
        // 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so what follows is decoded on its own: C3 41 gives U+FFFD
            // and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace kerbside
