#pragma once

#include <QString>

class QWidget;

// The pages a channel item opens in the home page's expand-view slot. Each page owns the state
// holders it shows (they end with it).
namespace ExpandPages {
QWidget* videoFilterPage(const QString& cid);
QWidget* subChannelPage(const QString& cid, const QString& pageId, const QString& title);
} // namespace ExpandPages
