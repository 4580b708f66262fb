/*
 * Reads typed, range-checked values out of parsed JSON and turns the first bad one into a single
 * message naming the file, field and problem. The keyed readers go through Member, which yields
 * null once a problem is set, so a caller can read a whole record in a row and test ok() at the
 * end. Until that test the results can't be relied on: a failed read returns a placeholder or the
 * rejected number itself.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/DataFile.h"
#include "platform/object/Math.h"

namespace kerbside::data {

using nlohmann::json;

// Carries the first problem found; every reader stops once one is set.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void Fail(const std::string& field, const std::string& problem) {
        // Keeps the earliest message; later failures are dropped rather than overwriting it.
        if (ok()) {
            error_ = fmt::format("{}: {}: {}", file_, field, problem);
        }
    }

    const json* Member(const json& object, const std::string& path, const char* key) {
        if (!ok()) {
            return nullptr;
        }
        // On a value that is not an object, find returns end(), so that case is also reported as
        // missing.
        auto it = object.find(key);
        if (it == object.end()) {
            Fail(path + "." + key, "missing");
            return nullptr;
        }
        // Points into the caller's document, so it is good only while that document lives
        // unchanged.
        return &*it;
    }

    float Number(const json& object, const std::string& path, const char* key, float lo, float hi) {
        const json* v = Member(object, path, key);
        return v ? InRange(*v, path + "." + key, lo, hi) : 0.0f;
    }

    // The number at `index` of a list the caller has checked is long enough.
    float Element(const json& list, const std::string& path, std::size_t index, float lo,
                  float hi) {
        // Testing ok() first means the list is not indexed after a length check has failed through
        // Fail.
        return ok() ? InRange(list[index], fmt::format("{}[{}]", path, index), lo, hi) : 0.0f;
    }

    int Integer(const json& object, const std::string& path, const char* key, int lo, int hi) {
        const json* v = Member(object, path, key);
        if (!v) {
            return 0;
        }
        // A number written 4.0 is parsed as floating point and refused here.
        if (!v->is_number_integer()) {
            Fail(path + "." + key, "must be a whole number");
            return 0;
        }
        // Read wide so the range test comes before the narrowing to int.
        const auto i = v->get<long long>();
        if (i < lo || i > hi) {
            Fail(path + "." + key, fmt::format("{} is outside {} to {}", i, lo, hi));
        }
        return static_cast<int>(i);
    }

    std::string String(const json& object, const std::string& path, const char* key) {
        const json* v = Member(object, path, key);
        if (!v) {
            return {};
        }
        if (!v->is_string() || v->get<std::string>().empty()) {
            Fail(path + "." + key, "must be a non-empty text");
            return {};
        }
        return v->get<std::string>();
    }

    Vector4 Colour(const json& object, const std::string& path, const char* key) {
        const std::string text = String(object, path, key);
        if (!ok()) {
            return Vector4(1.0f);
        }
        // The length test runs first, which makes text[0] and begin() + 1 valid. Checking all six
        // digits matters because stoul would accept a shorter valid prefix.
        const bool hex = text.size() == 7 && text[0] == '#' &&
                         std::all_of(text.begin() + 1, text.end(), [](char c) {
                             return std::isxdigit(static_cast<unsigned char>(c));
                         });
        if (!hex) {
            Fail(path + "." + key, "must be a colour written #RRGGBB");
            return Vector4(1.0f);
        }
        const unsigned rgb = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
        // For example #FF8000 gives red 255/255 = 1, green 128/255 = about 0.502, blue 0; alpha is
        // fixed at 1.
        return Vector4(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f,
                       (rgb & 0xff) / 255.0f, 1.0f);
    }

    // Calls `each(item, itemPath)` for the entries of `list` (named `path`) in order while no
    // problem is set; an entry that is not an object is the problem.
    template <class Each>
    void EachObject(const json& list, const std::string& path, Each each) {
        // ok() is tested again on each pass, so a failure inside the callback ends the loop.
        for (std::size_t i = 0; ok() && i < list.size(); ++i) {
            const std::string item = fmt::format("{}[{}]", path, i);
            if (!list[i].is_object()) {
                Fail(item, "must be an object");
                return;
            }
            each(list[i], item);
        }
    }

private:
    float InRange(const json& v, const std::string& field, float lo, float hi) {
        if (!v.is_number()) {
            Fail(field, "must be a number");
            return 0.0f;
        }
        const double d = v.get<double>();
        // Both bounds are allowed. The negated form also rejects NaN, which d < lo || d > hi would
        // let through.
        if (!(d >= lo && d <= hi)) {
            Fail(field, fmt::format("{} is outside {} to {}", d, lo, hi));
        }
        return static_cast<float>(d);
    }

    std::string file_;
    std::string error_;
};

}  // namespace kerbside::data
