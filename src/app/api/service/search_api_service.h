#pragma once

#include "generated/json/base/json_value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// Plain GET requests of the search service (suggestions, results) and of the recommendation
// service (search recommendations). They carry no common query, signature or token headers, but
// the same connect and receive limits as the other clients. Each yields the answer's JSON object,
// or nothing when the request failed or the body is not a JSON object.
class SearchApiService {
public:
    // "<search base>/zomir/apisuggest_json.so?&from=...&q=<text>&jf=1"
    static QCoro::Task<std::optional<JsonValue>> requestSuggest(QString text);
    // One category (cg absent: no cg key; "" sends an empty cg).
    static QCoro::Task<std::optional<JsonValue>> requestSearch(QString query, std::optional<QString> cg);
    // Every category; never carries cg.
    static QCoro::Task<std::optional<JsonValue>> requestSearchAllCategory(QString query);
    // "/android/dynamic.php?mod=recs&ctl=client&act=searchrecommend&goflag=1&albumid=..."
    static QCoro::Task<std::optional<JsonValue>> requestGuessLike(QString albumId);

    // The addresses, built as they go out (tests and benchmarks compare them with what arrives).
    static QCoro::Task<QUrl> suggestUrl(QString text);
    static QCoro::Task<QUrl> searchUrl(QString query, std::optional<QString> cg, bool allCategory);
    static QCoro::Task<QUrl> guessLikeUrl(QString albumId);
};
