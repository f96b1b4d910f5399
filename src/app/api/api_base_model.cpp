/*
 * Reads the response envelope from decoded JSON and builds failure envelopes. Both fromJSON
 * overloads share readHeader and differ only in copying or moving the body.
 */
#include "api/api_base_model.h"

namespace {

// The envelope's header; its body is left for the caller to copy or move.
std::optional<ApiBaseModel> readHeader(const JsonValue& object) {
    const JsonValue* header = jsonv::find(object, "header");
    if (!header || !header->is_object()) return std::nullopt;
    ApiBaseModel model;
    const JsonValue* error = jsonv::find(*header, "error");
    // An absent or null error leaves code 0 and empty content. An error, code or content of the
    // wrong type rejects the whole object.
    if (error && !error->is_null()) {
        if (!error->is_object()) return std::nullopt;
        const JsonValue* code = jsonv::find(*error, "code");
        if (code && !code->is_null()) {
            if (!jsonv::isInteger(*code)) return std::nullopt;
            model.code = qint64(jsonv::integerOf(*code));
        }
        const JsonValue* content = jsonv::find(*error, "content");
        if (content && !content->is_null()) {
            if (!content->is_string()) return std::nullopt;
            model.content = jsonconv::qtext(content->get_string());
        }
    }
    return model;
}

} // namespace

std::optional<ApiBaseModel> ApiBaseModel::fromJSON(const JsonValue& object) {
    auto model = readHeader(object);
    const JsonValue* body = jsonv::find(object, "body");
    // A null body is treated the same as no body.
    if (model && body && !body->is_null()) model->body = *body;
    return model;
}

std::optional<ApiBaseModel> ApiBaseModel::fromJSON(JsonValue&& object) {
    auto model = readHeader(object);
    JsonValue* body = jsonv::find(object, "body");
    // The body is moved out of the caller's object, which is left holding a moved-from value.
    if (model && body && !body->is_null()) model->body = std::move(*body);
    return model;
}

ApiBaseModel ApiBaseModel::failure(qint64 code, const QString& content) {
    ApiBaseModel model;
    model.code = code;
    // An empty text becomes "unknown error", so every failure envelope carries some content.
    model.content = content.isEmpty() ? QStringLiteral("unknown error") : content;
    return model;
}
