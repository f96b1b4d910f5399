/*
 * Builds the introduction page once, in its constructor, from the card's intro description: a
 * fixed title bar over a scroll area that holds the cover block, the credits and the synopsis.
 * Each block reads the description through text(), so a missing card, description or field shows
 * as empty text. Nothing here rebuilds the page later; only the synopsis label is kept for
 * callers.
 */
#include "player/widget/player_sidebar_intro.h"

#include "generated/json/base/json_convert.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/format_play_count.h"
#include "player/widget/player_images.h"
#include "player/widget/sidebar_helper.h"
#include "tools/log.h"
#include "views/project/hover_text.h"
#include "views/project/network_image_view.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString, so the Chinese labels below come through intact.
QString s(const char* text) { return QString::fromUtf8(text); }
// Reads one optional QString field, picked by pointer to member, from an optional description; an
// absent description and an unset field both give an empty string.
QString text(const std::optional<PlayCardBodyIntroDesc>& desc, std::optional<QString> PlayCardBodyIntroDesc::* field)
{
    return desc ? ((*desc).*field).value_or(QString()) : QString();
}
} // namespace

PlayerSidebarIntro::PlayerSidebarIntro(const PlayerPageScope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(name);
    SidebarHelper::paintPanel(this);
    // Logs whether the page opened in full screen, but only when a UI controller is present.
    if (m_scope.uiController)
        Log::d(name + s(",isFull:") + (m_scope.uiController->isFullScreen() ? s("true") : s("false")));
    PlayCardVideoModel* card = m_scope.cardModel;
    // Without a card or an episode list, the style falls back to the table style, which hides the
    // episode status line in _createCover.
    const MovieShowStyle style = card && card->videoList ? card->videoList->getStyle() : MovieShowStyle::MovieShowWithTable;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_createIntroTitle(m_scope.sidebarNotifier));
    // The title stays put while everything under it scrolls; the area takes all the remaining
    // height through the stretch of 1 given below.
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable, so the column's width follows the viewport's.
    area->setWidgetResizable(true);
    // The viewport paints no background of its own, so the panel's painted background shows
    // through.
    area->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    auto* inner = new QVBoxLayout(list);
    inner->setContentsMargins(0, 0, 0, 14);
    inner->setSpacing(0);
    inner->addWidget(_createCover(style));
    inner->addSpacing(30);
    inner->addWidget(_createDesc());
    inner->addWidget(_createIntro());
    // The stretch keeps the blocks at the top when their content is shorter than the area.
    inner->addStretch(1);
    area->setWidget(list);
    SidebarHelper::styleScrollArea(area);
    // Nothing in it to press: the text itself is the stop, and the arrow keys scroll it.
    area->setFocusPolicy(Qt::StrongFocus);
    area->setAccessibleName(s("简介"));
    column->addWidget(area, 1);
}

QWidget* PlayerSidebarIntro::_createIntroTitle(VoraSidebarNotifier* notifier)
{
    // A QPointer, so a tap on the back button after the notifier is gone does nothing instead of
    // reaching a deleted object.
    const QPointer<VoraSidebarNotifier> guard(notifier);
    return SidebarHelper::titleBar(s("简介"), [guard] {
        if (guard) guard->changeSidebarStyle(SidebarStyle::CommonStyle);
    }, this);
}

QWidget* PlayerSidebarIntro::_createCover(MovieShowStyle style)
{
    const auto& desc = m_scope.cardModel ? m_scope.cardModel->introDesc : std::optional<PlayCardBodyIntroDesc>();
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(14, 0, 14, 0);
    column->setSpacing(0);
    NetworkImageView::Options options;
    options.fit = BoxFit::cover;
    options.cornerRadius = 4;
    // The cover fills its 108×144 box with rounded corners, cropped to fit.
    auto* cover = new NetworkImageView(text(desc, &PlayCardBodyIntroDesc::picST), options, block);
    cover->setObjectName(QStringLiteral("introCover"));
    cover->setFixedSize(108, 144);
    column->addWidget(cover, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* title = SidebarHelper::elided(text(desc, &PlayCardBodyIntroDesc::nameCn), Qt::white, 15, 2, block);
    title->setObjectName(QStringLiteral("introTitle"));
    title->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The height is fixed to what the text needs at width 272, so the rows below do not shift with
    // the title's length.
    title->setFixedHeight(title->heightForWidth(272));
    column->addWidget(title);
    column->addSpacing(16);

    const QString countText = desc ? desc->playCount.value_or(s("0")) : s("0");
    const auto parsed = jsonconv::parseInteger(countText.toStdString());
    // The count is used only if the parsed number prints back as the trimmed text; otherwise it is
    // 0. For example, "12345" gives 12345, while "007" or "1.2万" give 0 because neither
    // round-trips.
    const qint64 count = parsed && QString::number(*parsed) == countText.trimmed() ? *parsed : 0;
    // A missing score shows as 10.
    const QString score = desc && desc->score ? *desc->score : s("10");
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    auto* countLabel = SidebarHelper::label(formatPlayCount(count) + s("次播放"), Theme::secondaryText, 13, block);
    countLabel->setObjectName(QStringLiteral("introPlayCount"));
    row->addWidget(countLabel);
    row->addSpacing(7);
    auto* divider = new QLabel(block);
    divider->setFixedSize(4, 12);
    divider->setPixmap(PlayerImages::pixmap(QStringLiteral("assets/images/vora_sidebar_divider.png"), QSize(4, 12),
                                            devicePixelRatioF()));
    row->addWidget(divider);
    row->addSpacing(7);
    auto* scoreLabel = SidebarHelper::label(score + s("分  "), Theme::secondaryText, 13, block);
    scoreLabel->setObjectName(QStringLiteral("introScore"));
    row->addWidget(scoreLabel);
    row->addStretch(1);
    column->addLayout(row);
    column->addSpacing(4);
    // The episode status line shows only for styles other than dated and table.
    if (style != MovieShowStyle::MovieShowWithDate && style != MovieShowStyle::MovieShowWithTable) {
        auto* episodes = SidebarHelper::label(text(desc, &PlayCardBodyIntroDesc::nowEpisodes), Theme::secondaryText, 13, block);
        episodes->setObjectName(QStringLiteral("introEpisodes"));
        episodes->setAlignment(Qt::AlignHCenter);
        column->addWidget(episodes);
    }
    return block;
}

QWidget* PlayerSidebarIntro::_createDesc()
{
    const auto& desc = m_scope.cardModel ? m_scope.cardModel->introDesc : std::optional<PlayCardBodyIntroDesc>();
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("introCredits"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(14, 0, 14, 0);
    column->setSpacing(0);
    const QString sourceName = text(desc, &PlayCardBodyIntroDesc::sourceName);
    // The source row (label, 16-px icon, name) appears only when the card names a source.
    if (!sourceName.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(SidebarHelper::label(s("来源："), Theme::secondaryText, 14, block));
        NetworkImageView::Options options;
        options.fit = BoxFit::contain;
        auto* icon = new NetworkImageView(text(desc, &PlayCardBodyIntroDesc::sourceIcon), options, block);
        icon->setFixedSize(16, 16);
        row->addWidget(icon);
        row->addSpacing(4);
        row->addWidget(SidebarHelper::label(sourceName, Theme::secondaryText, 14, block));
        row->addStretch(1);
        column->addLayout(row);
        column->addSpacing(4);
    }
    struct Line {
        const char* head;
        std::optional<QString> PlayCardBodyIntroDesc::* field;
        std::optional<int> maxLines;
    };
    // Directors may wrap freely; the other credits stop at two lines and elide on the right.
    const Line lines[] = {{"导演：", &PlayCardBodyIntroDesc::directory, std::nullopt},
                          {"主演：", &PlayCardBodyIntroDesc::starring, 2},
                          {"类型：", &PlayCardBodyIntroDesc::subCategory, 2},
                          {"地区：", &PlayCardBodyIntroDesc::area, 2},
                          {"年份：", &PlayCardBodyIntroDesc::releaseDate, 2}};
    for (const Line& line : lines) {
        const QString value = text(desc, line.field);
        // A credit with no value is left out entirely, its heading included.
        if (value.isEmpty()) continue;
        auto* view = new HoverText(Theme::secondaryText, Theme::secondaryText, s(line.head) + value, 14, std::nullopt,
                                   line.maxLines, Qt::ElideRight, block);
        view->setObjectName(QStringLiteral("introLine"));
        view->setFont(Theme::font(14));
        // Both colours are the same and mouse events pass through, so a line never reacts to the
        // pointer.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->setFixedHeight(view->heightForWidth(272));
        column->addWidget(view);
        // The year line is last and has no gap after it.
        if (line.field != &PlayCardBodyIntroDesc::releaseDate) column->addSpacing(4);
    }
    return block;
}

QString PlayerSidebarIntro::synopsisHtml(const QString& description)
{
    // Escaping comes first so that only the <br/> tags added next stay markup; for example,
    // "a<b\nc" becomes "a&lt;b<br/>c" inside the div.
    QString escaped = description.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return QStringLiteral("<div style=\"line-height:150%;\">") + escaped + QStringLiteral("</div>");
}

QWidget* PlayerSidebarIntro::_createIntro()
{
    const auto& desc = m_scope.cardModel ? m_scope.cardModel->introDesc : std::optional<PlayCardBodyIntroDesc>();
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    // The 30-px top margin is the gap between the credits and the synopsis heading.
    column->setContentsMargins(14, 30, 14, 0);
    column->setSpacing(0);
    column->addWidget(SidebarHelper::label(s("影片简介"), Qt::white, 16, block));
    column->addSpacing(12);
    m_synopsis = SidebarHelper::label(QString(), Theme::secondaryText, 14, block);
    m_synopsis->setObjectName(QStringLiteral("introSynopsis"));
    m_synopsis->setTextFormat(Qt::RichText);
    m_synopsis->setText(synopsisHtml(text(desc, &PlayCardBodyIntroDesc::description)));
    m_synopsis->setWordWrap(true);
    // The synopsis cannot be selected and opens no links; it only wraps.
    m_synopsis->setTextInteractionFlags(Qt::NoTextInteraction);
    m_synopsis->setOpenExternalLinks(false);
    column->addWidget(m_synopsis);
    return block;
}
