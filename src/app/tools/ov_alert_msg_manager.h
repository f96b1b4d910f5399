/*
 * Declares the singleton that holds the alert-message table and its loaded flag; an asynchronous
 * fetch fills them and id lookups read them.
 */
#pragma once

#include "generated/json/base/json_convert.h"

#include <QCoro/QCoroTask>
#include <QString>

// The service's alert-message table, fetched at start-up and looked up by alert id.
class OVAlertMsgManager {
public:
    static OVAlertMsgManager& _instance();

    QCoro::Task<void> requestOVAlertMessage();
    JsonValue getAlertMsgDicByAlertIndex(const QString& alertId) const;
    QString getOVAlertMsgByAlertID();

    bool isLoaded() const { return m_isLoaded; }
    const JsonValue& alertMsgTable() const { return m_alertMsgTable; }
    void resetForTests();

    // Returned when neither form of the table holds the alert text.
    static constexpr auto kDefaultText = "开通会员立享超值优惠";

private:
    OVAlertMsgManager() = default;
    JsonValue m_alertMsgTable = JsonObject();
    bool m_isLoaded = false;
};
