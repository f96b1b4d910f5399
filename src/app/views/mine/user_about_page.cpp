/*
 * Lays out the about sheet inside SheetFrame's content area. A scroll area holds a fixed 420-wide
 * column, centred by stretches, with the logo on top. Below it sit two centred text lines built by
 * the static productLine and codeLine.
 */
#include "views/mine/user_about_page.h"

#include "base/app_config.h"
#include "view_models/user_page_view_model.h"
#include "views/mine/sheet_views.h"
#include "views/project/app_assets.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

UserAboutPage::UserAboutPage(QWidget* parent) : SheetFrame(QStringLiteral("关于我们"), parent)
{
    setObjectName(QStringLiteral("userAboutPage"));
    QScrollArea* scroll = sheet_views::scrollArea(contentArea());
    contentArea()->layout()->addWidget(scroll);
    auto* holder = new QWidget;
    auto* outer = new QHBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(holder);
    column->setFixedWidth(420);
    // Stretches on both sides centre the column whatever the panel's width.
    outer->addStretch();
    outer->addWidget(column);
    outer->addStretch();
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    // Leaves 60 above the logo, on top of the layout's own spacing.
    lines->addSpacing(60);
    auto* logo = new QLabel(column);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    logo->setPixmap(AppAssets::pixmap(QStringLiteral("assets/images/ovlogo.png"), QSize(150, 24), devicePixelRatioF()));
    lines->addWidget(logo, 0, Qt::AlignHCenter);
    // The layout already adds 8 between items, so this spacer of 12 makes the gap below the logo
    // 20.
    lines->addSpacing(20 - lines->spacing());
    for (const QString& text : {productLine(), codeLine()}) {
        QLabel* label = popup_parts::plainLabel(text, 14, Theme::secondaryText, column);
        label->setObjectName(QStringLiteral("aboutLine"));
        label->setAlignment(Qt::AlignHCenter);
        lines->addWidget(label);
    }
    // The closing stretch keeps the lines at the top when the sheet is taller than they are.
    lines->addStretch();
    scroll->setWidget(holder);
    holder->setAutoFillBackground(false); // over the panel's own fill
}

QString UserAboutPage::productLine()
{
    // The version constant is read as Latin-1 and appended after the fixed product name.
    return QStringLiteral("澜昱视频 PC客户端  V") + QLatin1String(UserPageViewModel::kClientVersion);
}

QString UserAboutPage::codeLine() { return QStringLiteral("(") + AppConfig::pcode() + QStringLiteral(")"); }
