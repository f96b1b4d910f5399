/*
 * Requests one variety show's issues for a year and reads the answer's "videoList" object into
 * years and issue rows. A serial marks the latest request. Only that request's answer clears
 * m_inFlight, replaces varietyResult and sets loaded, while a repeat of the request already out is
 * ignored. The readers work on whatever varietyResult holds. A missing or non-object body or list
 * counts as empty.
 */
#include "view_models/search_variety_show_view_model.h"

#include "api/service/app_api_service.h"

#include <QPointer>
#include <iterator>

namespace {
const JsonObject* videoList(const ApiBaseModel& envelope)
{
    if (!envelope.body || !envelope.body->is_object()) return nullptr;
    const JsonValue* list = envelope.body->as_object().if_contains("videoList");
    return list && list->is_object() ? &list->as_object() : nullptr;
}

QString textAt(const JsonObject& object, std::string_view key)
{
    const JsonValue* v = object.if_contains(key);
    // A missing key or a non-string value gives an empty string.
    return v && v->is_string() ? QString::fromUtf8(v->as_string().data(), qsizetype(v->as_string().size())) : QString();
}
} // namespace

void SearchVarietyShowViewModel::requestSearchContent(const QString& pid, const QString& year)
{
    if (m_inFlight && year == currentYear && pid == m_askedPid) return; // already on its way
    // loaded goes false at once, so the dialog waits until the new answer replaces the old one.
    loaded = false;
    currentYear = year;
    m_askedPid = pid;
    m_inFlight = true;
    const quint64 serial = ++m_serial;
    auto run = [](QPointer<SearchVarietyShowViewModel> self, quint64 serial, QString pid,
                  QString year) -> QCoro::Task<void> {
        ApiBaseModel answer = co_await AppApiService::requestVarietyList(pid, year);
        if (!self || serial != self->m_serial) co_return; // gone, or another year was asked since
        self->m_inFlight = false;
        self->varietyResult = std::move(answer);
        self->loaded = true;
        Q_EMIT self->changed();
    };
    auto task = run(QPointer<SearchVarietyShowViewModel>(this), serial, pid, year);
    Q_UNUSED(task);
}

QStringList SearchVarietyShowViewModel::keysList() const
{
    QStringList keys;
    if (const JsonObject* list = videoList(varietyResult))
        for (const auto& entry : *list) keys.append(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())));
    return keys;
}

QStringList SearchVarietyShowViewModel::years() const
{
    QStringList keys = keysList();
    // The last key is not a year; an empty list stays empty.
    if (!keys.isEmpty()) keys.removeLast();
    return keys;
}

std::vector<SearchVarietyIssue> SearchVarietyShowViewModel::issues() const
{
    std::vector<SearchVarietyIssue> out;
    const JsonObject* list = videoList(varietyResult);
    // The empty check makes std::prev below valid; with a single key the loop runs no times.
    if (!list || list->empty()) return out;
    // The last key is no year (such as "varietyShow"): whatever it holds adds no rows.
    const auto yearsEnd = std::prev(list->end());
    for (auto it = list->begin(); it != yearsEnd; ++it) {
        const auto& entry = *it;
        if (!entry.value().is_array()) continue;
        for (const JsonValue& item : entry.value().as_array()) {
            if (!item.is_object()) continue;
            const JsonObject& issue = item.as_object();
            SearchVarietyIssue row;
            row.subTitle = textAt(issue, "subTitle");
            row.releaseDate = textAt(issue, "releaseDate");
            bool ok = false;
            // Base 10 only; a count such as "1,200" does not parse and becomes 0.
            row.playCount = textAt(issue, "playCount").toLongLong(&ok, 10);
            if (!ok) row.playCount = 0;
            // Rows without an object "picAll" keep an empty still.
            if (const JsonValue* pics = issue.if_contains("picAll"); pics && pics->is_object())
                row.still = textAt(pics->as_object(), "400*225");
            row.vid = textAt(issue, "vid");
            row.pid = textAt(issue, "pid");
            out.push_back(std::move(row));
        }
    }
    return out;
}
