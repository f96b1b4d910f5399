#pragma once

#include "generated/json/base/json_value.h"

#include <QString>
#include <optional>

// The slide puzzle of the account service's captcha: background picture (b), challenge id (i),
// the cell table (p: 32 hexadecimal digits, the background column each grid cell shows), the
// piece picture (s) and the piece's top in picture pixels (y); l and t are not used.
struct SlideImage {
    std::optional<QString> b;
    std::optional<QString> i;
    std::optional<qint64> l;
    std::optional<QString> p;
    std::optional<QString> s;
    std::optional<qint64> t;
    std::optional<qint64> y;

    static SlideImage fromJson(const JsonValue& json);
    JsonValue toJson() const;
    // The puzzle can be drawn: b, p and s are there.
    bool complete() const { return b && p && s; }
};
