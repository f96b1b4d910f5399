#include "tools/ov_alert_msg_manager.h"

#include "api/api_base_model.h"
#include "api/service/app_common_server.h"
#include "base/app_seams.h"

namespace {
// Start-up fetches the table through this hook.
[[maybe_unused]] const bool seamInstalled = [] {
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
    m_alertMsgTable = JsonValue::object();
    m_isLoaded = false;
}

QCoro::Task<void> OVAlertMsgManager::requestOVAlertMessage() {
    co_await APPCommonServer::getAlertInfo([this](int, const QString&) { m_isLoaded = false; },
                                           [this](const HttpBody& answer) {
                                               if (!answer.isJson() || !answer.json->is_object()) return;
                                               const auto envelope = ApiBaseModel::fromJSON(*answer.json);
                                               if (!envelope || !envelope->body) return;
                                               if (envelope->body->is_object() && !envelope->body->empty()) {
                                                   m_alertMsgTable = *envelope->body;
                                                   m_isLoaded = true;
                                               } else {
                                                   m_isLoaded = false;
                                               }
                                           });
}

JsonValue OVAlertMsgManager::getAlertMsgDicByAlertIndex(const QString& alertId) const {
    if (alertId.isEmpty() || m_alertMsgTable.empty()) return JsonValue::object();
    auto it = m_alertMsgTable.find(alertId.toStdString());
    if (it == m_alertMsgTable.end() || !it->is_object()) return JsonValue::object();
    return *it;
}

QString OVAlertMsgManager::getOVAlertMsgByAlertID() {
    QString text;
    if (!m_alertMsgTable.empty()) {
        const JsonValue entry = getAlertMsgDicByAlertIndex(QStringLiteral("90009"));
        auto message = entry.find("message");
        if (!entry.empty() && message != entry.end() && message->is_string())
            text = QString::fromStdString(message->get<std::string>());
    }
    if (!text.isEmpty()) return text;
    auto plain = m_alertMsgTable.find("90009");
    if (plain != m_alertMsgTable.end() && plain->is_string())
        text = QString::fromStdString(plain->get<std::string>());
    if (!m_isLoaded) requestOVAlertMessage();
    return text.isEmpty() ? QString::fromUtf8(kDefaultText) : text;
}
