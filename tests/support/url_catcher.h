#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the browser: hand it to QDesktopServices::setUrlHandler with "open", and it
// keeps the addresses the client opens.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};
