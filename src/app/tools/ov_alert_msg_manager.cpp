/*
 * Keeps a process-wide table of alert messages keyed by alert id. A start-up hook triggers the
 * fetch, and a successful non-empty answer replaces the table and marks it loaded. Lookups read
 * the table, fall back to a built-in text, and request the table again while it is not loaded.
 */
#include "tools/ov_alert_msg_manager.h"

#include "api/api_base_model.h"
#include "api/service/app_common_server.h"
#include "base/app_seams.h"

namespace {
// Start-up fetches the table through this hook.
[[maybe_unused]] const bool seamInstalled = [] {
    // Runs during this file's static initialisation. The fetch task it starts is dropped, not
    // awaited.
    AppSeams::instance().requestAlertMessages = [] {
        OVAlertMsgManager::_instance().requestOVAlertMessage();
    };
    return true;
}();
} // namespace

OVAlertMsgManager& OVAlertMsgManager::_instance() {
    static OVAlertMsgManager manager;
    return manager;
}

void OVAlertMsgManager::resetForTests() {
    m_alertMsgTable = JsonObject();
    m_isLoaded = false;
}

QCoro::Task<void> OVAlertMsgManager::requestOVAlertMessage() {
    // A failed request only clears the loaded flag. An answer that is not a JSON object, or that
    // has no body, changes nothing.
    co_await APPCommonServer::getAlertInfo([this](int, const QString&) { m_isLoaded = false; },
                                           [this](const HttpBody& answer) {
                                               if (!answer.isJson() || !answer.json->is_object()) return;
                                               const auto envelope = ApiBaseModel::fromJSON(*answer.json);
                                               if (!envelope || !envelope->body) return;
                                               // Only a non-empty object body replaces the table.
                                               // An empty or non-object body keeps the old table
                                               // but marks it as not loaded.
                                               if (envelope->body->is_object() && !envelope->body->get_object().empty()) {
                                                   m_alertMsgTable = *envelope->body;
                                                   m_isLoaded = true;
                                               } else {
                                                   m_isLoaded = false;
                                               }
                                           });
}

JsonValue OVAlertMsgManager::getAlertMsgDicByAlertIndex(const QString& alertId) const {
    const QByteArray key = alertId.toUtf8();
    const JsonValue* it = jsonv::find(m_alertMsgTable, std::string_view(key.constData(), std::size_t(key.size())));
    // An empty id, a missing key or a non-object entry all give an empty object.
    if (alertId.isEmpty() || !it || !it->is_object()) return JsonObject();
    return *it;
}

QString OVAlertMsgManager::getOVAlertMsgByAlertID() {
    QString text;
    const JsonValue entry = getAlertMsgDicByAlertIndex(QStringLiteral("90009"));
    if (const auto message = jsonv::findString(entry, "message"))
        text = QString::fromUtf8(message->data(), qsizetype(message->size()));
    if (!text.isEmpty()) return text;
    // Falls back to a plain string stored directly under the id when the entry has no message.
    if (const auto plain = jsonv::findString(m_alertMsgTable, "90009"))
        text = QString::fromUtf8(plain->data(), qsizetype(plain->size()));
    if (!m_isLoaded) requestOVAlertMessage();
    return text.isEmpty() ? QString::fromUtf8(kDefaultText) : text;
}
