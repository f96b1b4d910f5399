#pragma once

#include "tools/ov_data_center_enums.h"

#include <QList>
#include <QPair>
#include <QString>

// One action report before it is built: the action, its own pairs in order (its "pageid"
// also becomes "cur_url") and the flag sent, negated, as "ar".
struct DataCenterModel {
    OVDCActionCode actionCode = OVDCActionCode::OVDCActionCodeLaunch;
    QList<QPair<QString, QString>> properties;
    bool reportFlag = false;
};
