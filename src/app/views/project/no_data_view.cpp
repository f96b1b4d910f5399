/*
 * Builds the body shared by the status views: a vertical column with the picture, a muted caption
 * and an optional extra widget, centred by a stretch above and below. The layout is installed
 * directly on `owner`, so the owner must not already have one.
 */
#include "views/project/no_data_view.h"

#include "views/project/app_assets.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget* makeStatusColumn(QWidget* owner, const QString& asset, const QString& caption, QWidget* below)
{
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch();

    auto* picture = new QLabel(owner);
    picture->setObjectName(QStringLiteral("statusPicture"));
    // The pixmap is fetched once, at the owner's device pixel ratio at build time. Nothing here
    // fetches it again if that ratio changes later.
    picture->setPixmap(AppAssets::pixmap(asset, {}, owner->devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    outer->addWidget(picture, 0, Qt::AlignHCenter);
    outer->addSpacing(16);

    auto* text = new QLabel(caption, owner);
    text->setObjectName(QStringLiteral("statusText"));
    // Plain text, so a caption containing markup characters is shown exactly as given.
    text->setTextFormat(Qt::PlainText);
    text->setFont(Theme::font(15));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Theme::mutedText);
    text->setPalette(palette);
    outer->addWidget(text, 0, Qt::AlignHCenter);

    if (below) {
        outer->addSpacing(20);
        outer->addWidget(below, 0, Qt::AlignHCenter);
    }
    outer->addStretch();
    // The caption label is returned to the caller; NoDataView discards it.
    return text;
}

NoDataView::NoDataView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noDataView"));
    setAccessibleName(QStringLiteral("暂无内容"));
    makeStatusColumn(this, QStringLiteral("assets/images/no_data_icon.png"), QStringLiteral("暂无内容"));
}
