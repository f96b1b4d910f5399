#include "api/api_base_model.h"

std::optional<ApiBaseModel> ApiBaseModel::fromJSON(const JsonValue& object) {
    if (!object.is_object()) return std::nullopt;
    auto header = object.find("header");
    if (header == object.end() || !header->is_object()) return std::nullopt;
    ApiBaseModel model;
    auto error = header->find("error");
    if (error != header->end() && !error->is_null()) {
        if (!error->is_object()) return std::nullopt;
        auto code = error->find("code");
        if (code != error->end() && !code->is_null()) {
            if (!code->is_number_integer()) return std::nullopt;
            model.code =
                code->is_number_unsigned() ? qint64(code->get<std::uint64_t>()) : code->get<qint64>();
        }
        auto content = error->find("content");
        if (content != error->end() && !content->is_null()) {
            if (!content->is_string()) return std::nullopt;
            model.content = QString::fromStdString(content->get<std::string>());
        }
    }
    auto body = object.find("body");
    if (body != object.end() && !body->is_null()) model.body = *body;
    return model;
}

ApiBaseModel ApiBaseModel::failure(qint64 code, const QString& content) {
    ApiBaseModel model;
    model.code = code;
    model.content = content.isEmpty() ? QStringLiteral("unknown error") : content;
    return model;
}
