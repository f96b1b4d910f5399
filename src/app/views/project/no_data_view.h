#pragma once

#include <QWidget>

// Stands where a list loaded empty: a picture above "暂无内容".
class NoDataView : public QWidget {
    Q_OBJECT
public:
    explicit NoDataView(QWidget* parent = nullptr);
};

// A picture and a caption centred in the space given: the body of the status views.
QWidget* makeStatusColumn(QWidget* owner, const QString& asset, const QString& caption, QWidget* below = nullptr);
