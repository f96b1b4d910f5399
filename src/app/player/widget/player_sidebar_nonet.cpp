/*
 * Builds the fixed offline notice: a 72-px picture above the service's unreachable text, in a
 * 300×150 block centred both ways in the panel. Nothing on it reacts to input.
 */
#include "player/widget/player_sidebar_nonet.h"

#include "base/service_config.h"
#include "player/widget/player_images.h"
#include "player/widget/sidebar_helper.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QVBoxLayout>

PlayerSidebarNonet::PlayerSidebarNonet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerSidebarNonet"));
    SidebarHelper::paintPanel(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* block = new QWidget(this);
    // The fixed block is centred by the stretches above and below it in the outer column and by
    // its horizontal alignment.
    block->setFixedSize(300, 150);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    auto* picture = new QLabel(block);
    picture->setFixedSize(72, 72);
    picture->setPixmap(PlayerImages::pixmap(QStringLiteral("assets/images/vora_sidebar_nonet.png"), QSize(72, 72),
                                            devicePixelRatioF()));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    // The text comes from ServiceConfig and wraps within the 300-px block.
    auto* text = SidebarHelper::label(ServiceConfig::instance().unreachableNotice(), Theme::mutedText, 14, block);
    text->setObjectName(QStringLiteral("nonetText"));
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(block, 0, Qt::AlignHCenter);
    outer->addStretch(1);
}
