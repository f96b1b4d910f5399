#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The search page's state: the text as typed in the search field. The search page owns one;
// widgets on that page find it by walking up to it.
class SearchPageViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The holder of the page that holds `from`; null elsewhere.
    static SearchPageViewModel* of(const QWidget* from);

    QString currentText;
};
