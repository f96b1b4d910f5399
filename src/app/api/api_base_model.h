#pragma once

#include "generated/json/base/json_convert.h"

#include <QString>
#include <optional>

// The response envelope of the catalogue, play, history and favourites answers:
// {"header": {"status": …, "error": {"code": int, "content": text}}, "body": …}.
struct ApiBaseModel {
    qint64 code = 0;
    QString content;
    std::optional<JsonValue> body;

    // Reads an envelope from a decoded object; absent when the object is no envelope.
    static std::optional<ApiBaseModel> fromJSON(const JsonValue& object);
    // The same, taking the body over instead of copying it.
    static std::optional<ApiBaseModel> fromJSON(JsonValue&& object);
    static ApiBaseModel failure(qint64 code, const QString& content);
    static ApiBaseModel unknownError() { return failure(-1, QStringLiteral("unknown error")); }
};
