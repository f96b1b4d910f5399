#pragma once

#include <QWidget>

// The side panel without a network: a centred picture and "网络不给力，请检查网络设置". It offers no
// control; the panel leaves it when the card loads or a connection returns.
class PlayerSidebarNonet : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSidebarNonet(QWidget* parent = nullptr);
};
