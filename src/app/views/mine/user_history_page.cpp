#include "views/mine/user_history_page.h"

#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

UserHistoryPage::UserHistoryPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userHistoryPage"));
    // The panel only: the page around it stays transparent, so the navigation bar and the
    // channel column show beside it.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("userHistoryPanel"));
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, Theme::popupPanel);
    palette.setColor(QPalette::WindowText, Theme::white);
    m_panel->setPalette(palette);
    auto* inner = new QVBoxLayout(m_panel);
    auto* close = new QPushButton(QStringLiteral("关闭"), m_panel);
    close->setObjectName(QStringLiteral("closeHistoryPage"));
    connect(close, &QPushButton::clicked, this, [this] { Navigator::popFrom(this, QStringLiteral("close")); });
    inner->addWidget(close, 0, Qt::AlignRight);
    auto* title = new QLabel(QStringLiteral("播放记录"), m_panel);
    title->setFont(Theme::font(18));
    inner->addWidget(title, 1, Qt::AlignCenter);
}

void UserHistoryPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = qMin(kPanelWidth, width());
    m_panel->setGeometry((width() - w) / 2, kPanelTop, w, qMax(0, height() - kPanelTop));
}

void UserHistoryPage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint())) Navigator::popFrom(this, QStringLiteral("close"));
}
