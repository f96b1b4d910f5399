#include "views/mine/user_history_page.h"

#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UserHistoryPage::UserHistoryPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userHistoryPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 80, 0, 0);
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Theme::popupPanel);
    palette.setColor(QPalette::WindowText, Theme::white);
    panel->setPalette(palette);
    auto* inner = new QVBoxLayout(panel);
    auto* close = new QPushButton(QStringLiteral("关闭"), panel);
    close->setObjectName(QStringLiteral("closeHistoryPage"));
    connect(close, &QPushButton::clicked, this, [this] { Navigator::popFrom(this, QStringLiteral("close")); });
    inner->addWidget(close, 0, Qt::AlignRight);
    auto* title = new QLabel(QStringLiteral("播放记录"), panel);
    title->setFont(Theme::font(18));
    inner->addWidget(title, 1, Qt::AlignCenter);
    layout->addWidget(panel);
}
