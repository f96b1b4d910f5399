/*
 * Builds one search-result row from a single album of the view model, read once at construction: a
 * poster with painted badges, a title whose highlighted rich text is rebuilt on hover, elided
 * information lines, a play button and an optional membership button, then either an episode strip
 * or a grid of up to four issues depending on SearchAlbum::isVarietyLayout. The tile callbacks
 * hold a QPointer to the row, so a click arriving after the row is gone does nothing. The "more"
 * tiles push a picker dialog through the Navigator: the episode picker gets the same model and
 * album index and reads the album again, while the issue picker gets only the album id. The badge
 * rules are static so they can be evaluated without building a widget.
 */
#include "views/search/search_content_view.h"

#include "base/user_info_server.h"
#include "base/video_code_str.h"
#include "player/player_page_helper.h"
#include "tools/launch_vip_purchase.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_variety_show_view_model.h"
#include "views/project/app_assets.h"
#include "views/project/navigator.h"
#include "views/project/network_image_view.h"
#include "views/project/painted_button.h"
#include "views/project/theme.h"
#include "views/search/search_episode_view.h"
#include "views/search/search_tile.h"
#include "views/search/search_variety_episode_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Poster size in logical pixels; the text column is also fixed to kPosterHeight, so its
// bottom-aligned buttons line up with the poster's lower edge.
constexpr int kPosterWidth = 143;
constexpr int kPosterHeight = 191;
constexpr int kCell = 50;

// Takes the text by value and removes every occurrence of both markers, so the caller's string is
// untouched; used for the name, which is highlighted again from the query, and for the starring
// line.
QString withoutMarks(QString text)
{
    // The service marks matches with these control characters.
    text.remove(QChar(0x0001));
    text.remove(QChar(0x0002));
    return text;
}

// One grey information line, cut with an ellipsis; its text stays whole.
class InfoLine final : public QLabel {
public:
    // Plain text so markup in album fields shows as typed; the Ignored horizontal policy keeps a
    // long line from widening the text column.
    InfoLine(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(Theme::font(14));
        setFixedHeight(22);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    // QLabel's own painting is replaced, so only the elided drawing shows while text() keeps the
    // whole string that infoLines() returns.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        SearchPaint::elided(p, rect(), text(), font(), Theme::secondaryText);
    }
};

// The title: red while the pointer is over it.
class TitleLabel final : public QLabel {
public:
    // Empty until set; each enter and leave calls it after the base class has handled the event.
    std::function<void(bool)> onHover;
    using QLabel::QLabel;

protected:
    void enterEvent(QEnterEvent* event) override
    {
        QLabel::enterEvent(event);
        if (onHover) onHover(true);
    }
    void leaveEvent(QEvent* event) override
    {
        QLabel::leaveEvent(event);
        if (onHover) onHover(false);
    }
};

// The device pixel ratio is passed so the badge pixmaps match the screen they are drawn on.
QPixmap asset(const QString& name, QSize size, qreal dpr) { return AppAssets::pixmap(name, size, dpr); }

// A horizontal list of `content`'s fixed size that shows what of it the room leaves, and scrolls
// to the control the keyboard is on: an episode strip or an issue grid wider than the window
// keeps its size.
QScrollArea* sidewaysList(QWidget* content, QWidget* parent)
{
    auto* list = new QScrollArea(parent);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list itself never takes keyboard focus, so focus goes to the tiles inside it.
    list->setFocusPolicy(Qt::NoFocus);
    list->setWidgetResizable(true);
    // Precondition: the content's height must already be fixed, as the strip (66) and the grid (75
    // or 150) are before this call.
    list->setFixedHeight(content->height());
    // Ignored horizontally so the list takes the row's width instead of demanding the content's;
    // with both scroll bars off, whatever does not fit is clipped.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    list->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    list->setWidget(content);
    return list;
}
} // namespace

// The checks run in order and the first match wins: src 1 with playMark 1 gives the first icon
// even when isHomemade is also 1, and src 2 always gives its icon whatever the other fields say;
// no match returns an empty string.
QString SearchContentView::topRightBadgeOf(const SearchContentModelAlbumList& album)
{
    const int src = SearchAlbum::number(album.src);
    if (src == 1 && SearchAlbum::number(album.playMark) == 1) return QStringLiteral("assets/images/alone_possess_icon.png");
    if (src == 2) return QStringLiteral("assets/images/extarnal_icon.png");
    if (src == 1 && album.isHomemade.value_or(0) == 1) return QStringLiteral("assets/images/home_made.png");
    if (src == 1 && SearchAlbum::number(album.dataType) == 4) return QStringLiteral("assets/images/subject_icon.png");
    return {};
}

// Every part must hold: ispay exactly "1", a payPlatform present and its x141015 field non-empty;
// missing values default to empty strings, so absent data gives false.
bool SearchContentView::vipBadgeOf(const SearchContentModelAlbumList& album)
{
    return album.ispay.value_or(QString()) == QLatin1String("1") && album.payPlatform &&
           !album.payPlatform->x141015.value_or(QString()).isEmpty();
}

SearchContentView::SearchContentView(SearchContentViewModel* model, int albumIndex, QWidget* parent)
    : QWidget(parent), m_model(model), m_albumIndex(albumIndex)
{
    setObjectName(QStringLiteral("searchResultRow"));
    // album() may return null; the row then builds from a static default-constructed album shared
    // by all rows, so every field reads as empty or zero.
    const SearchContentModelAlbumList* found = model->album(albumIndex);
    static const SearchContentModelAlbumList none;
    const SearchContentModelAlbumList& album = found ? *found : none;
    using SearchAlbum::text;
    m_variety = SearchAlbum::isVarietyLayout(album);
    m_aid = text(album.aid);
    m_name = withoutMarks(text(album.name));
    // Copied once, so the title's highlight follows the search text as it was when the row was
    // built.
    m_query = model->searchText;
    m_topRight = topRightBadgeOf(album);
    m_vipBadge = vipBadgeOf(album);
    setAccessibleName(m_name);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    column->addLayout(top);

    // Poster with its badges.
    NetworkImageView::Options options;
    options.placeholderAsset = QStringLiteral("assets/images/image_placeholder_logo.png");
    options.errorAsset = options.placeholderAsset;
    options.cornerRadius = 4;
    auto* poster = new NetworkImageView(text(album.poster), options, this);
    poster->setObjectName(QStringLiteral("resultPoster"));
    poster->setFixedSize(kPosterWidth, kPosterHeight);
    // Copied into locals so the paint lambda captures plain values rather than this.
    const QString topRight = m_topRight;
    const bool vipBadge = m_vipBadge;
    auto* badges = new SearchOverlay([topRight, vipBadge](QPainter& p, const QWidget& self) {
        const qreal dpr = self.devicePixelRatioF();
        if (vipBadge) p.drawPixmap(QRect(0, 0, 36, 20), asset(QStringLiteral("assets/images/s_use_vip_icon.png"), {36, 20}, dpr));
        if (!topRight.isEmpty()) p.drawPixmap(QRect(self.width() - 36, 0, 36, 20), asset(topRight, {36, 20}, dpr));
    }, poster);
    // Set once, which is enough because the poster's size is fixed.
    badges->setGeometry(poster->rect());
    top->addWidget(poster, 0, Qt::AlignTop);

    // Text column.
    auto* textColumn = new QWidget(this);
    textColumn->setFixedHeight(kPosterHeight);
    textColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* lines = new QVBoxLayout(textColumn);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    auto* title = new TitleLabel(textColumn);
    title->setObjectName(QStringLiteral("resultTitle"));
    title->setTextFormat(Qt::RichText);
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    title->setFont(Theme::font(19));
    title->onHover = [this](bool on) { setTitleHovered(on); };
    m_title = title;
    // Must follow the assignment to m_title, which setTitleHovered dereferences; it gives the
    // title its first, unhovered text.
    setTitleHovered(false);
    lines->addWidget(title);

    // Empty parts are skipped, so "a,,b" becomes "a b".
    const QString subs = text(album.subCategoryName).split(QLatin1Char(','), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    QString info = text(album.categoryName) + QStringLiteral("  |  ") + subs;
    const QString directory = text(album.directory);
    const QString starring = withoutMarks(text(album.starring));
    const QString site = VideoSourceStr::getVideoSource(text(album.subSrc));
    // Each label is kept in m_lines in the order added, which is the top-to-bottom order
    // infoLines() reports.
    auto addLine = [&](const QString& line) {
        auto* label = new InfoLine(line, textColumn);
        label->setObjectName(QStringLiteral("resultInfo"));
        lines->addWidget(label);
        m_lines.push_back(label);
    };
    if (!m_variety) {
        // A count of zero adds nothing; otherwise isEnd 1 picks the total form and anything else
        // the ongoing form, so 24 episodes with isEnd 0 append "  |  更新至24集".
        const int now = SearchAlbum::number(album.nowEpisodes);
        if (now != 0)
            info += SearchAlbum::number(album.isEnd) == 1 ? QStringLiteral("  |  全%1集").arg(now)
                                                          : QStringLiteral("  |  更新至%1集").arg(now);
        addLine(info);
        addLine(QStringLiteral("年份: ") + text(album.releaseDate));
        if (!directory.isEmpty() || !starring.isEmpty()) addLine(QStringLiteral("主创: ") + directory + QLatin1Char(' ') + starring);
        if (!text(album.shortDesc).isEmpty()) addLine(QStringLiteral("简介: ") + text(album.shortDesc));
    } else {
        addLine(info);
        if (SearchAlbum::number(album.episodes) != 0)
            addLine(QStringLiteral("共%1期").arg(SearchAlbum::number(album.episodes)));
        if (!directory.isEmpty() || !starring.isEmpty()) addLine(QStringLiteral("主持: ") + directory + QLatin1Char(' ') + starring);
    }
    // Shown for a single source name only, after the layout-specific lines.
    if (site == QStringLiteral("华视网聚")) addLine(QStringLiteral("内容提供: ") + site);
    // The stretch pushes the button row to the bottom of the fixed-height column.
    lines->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    PaintedButton::Look play{{110, 34}, 17, QBrush(Theme::accent), {}, Theme::white, Theme::font(14)};
    auto* playButton = new PaintedButton(QStringLiteral("立即播放"), play, textColumn);
    playButton->setObjectName(QStringLiteral("playNow"));
    const std::vector<SearchEpisodeEntry> entries = SearchAlbum::episodes(album);
    // With no episodes the play button opens the player with an empty vid and only the album id.
    const QString firstVid = entries.empty() ? QString() : entries.front().vid;
    const QString aid = m_aid;
    connect(playButton, &QAbstractButton::clicked, this,
            [this, firstVid, aid] { PlayerPageHelper::enterInPlayerPage(this, firstVid, aid, QString()); });
    buttons->addWidget(playButton);
    // Decided once at build time: the button appears only when the album has a payEpisode value
    // and the current user is not a member.
    if (!text(album.payEpisode).isEmpty() && !UserInfoServer::isUserVip()) {
        QColor outline = Theme::membership;
        outline.setAlphaF(0.7);
        PaintedButton::Look vip{{110, 34}, 17, QBrush(QColor(0x14, 0x14, 0x14)), outline, Theme::membership, Theme::font(14)};
        auto* vipButton = new PaintedButton(QStringLiteral("开通会员"), vip, textColumn);
        vipButton->setObjectName(QStringLiteral("openVip"));
        connect(vipButton, &QAbstractButton::clicked, this, [] {
            // The returned task is kept only long enough to be discarded.
            auto task = LaunchVipPurchase::launchVipPurchaseH5Page();
            Q_UNUSED(task);
        });
        buttons->addWidget(vipButton);
    }
    buttons->addStretch();
    lines->addLayout(buttons);
    top->addWidget(textColumn, 1);

    // Episode strip or issue grid.
    QPointer<SearchContentView> self(this);
    if (!m_variety) {
        const std::vector<SearchStripCell> cells = SearchAlbum::stripCells(album);
        if (!cells.empty()) {
            auto* strip = new QWidget;
            strip->setObjectName(QStringLiteral("episodeStrip"));
            strip->setFixedHeight(66);
            auto* row = new QHBoxLayout(strip);
            row->setContentsMargins(0, 16, 0, 0);
            row->setSpacing(10);
            // The eighth entry's label decides the "more" tile's font: with labels "1" to "10",
            // entries[7] is "8", which parses, so "..." is drawn at 14; with fewer than eight
            // entries it is drawn at 9.
            const bool numeric = entries.size() >= 8 && [&] {
                bool ok = false;
                entries[7].label.toInt(&ok);
                return ok;
            }();
            for (const SearchStripCell& cell : cells) {
                // Episode numbers are 1-based, so this relies on stripCells giving numbers from 1
                // up to entries.size().
                const QString label = cell.more ? QStringLiteral("...") : entries[size_t(cell.episode - 1)].label;
                bool isNumber = false;
                label.toInt(&isNumber);
                // Labels that parse as integers use 14, any other label 9 so it fits the 50-pixel
                // cell.
                const int size = cell.more ? (numeric ? 14 : 9) : (isNumber ? 14 : 9);
                const bool mark = cell.vipMark;
                auto paint = [size, mark](QPainter& p, const SearchTile& tile) {
                    QPainterPath box;
                    box.addRoundedRect(QRectF(tile.rect()), 4, 4);
                    p.fillPath(box, QColor(0x35, 0x35, 0x35));
                    SearchPaint::elided(p, tile.rect().adjusted(2, 0, -2, 0), tile.text(), Theme::font(size),
                                        tile.isHovered() ? Theme::accent : Theme::white, Qt::AlignCenter);
                    if (mark) SearchPaint::vipMark(p, tile.rect());
                };
                const QString vid = cell.more ? QString() : entries[size_t(cell.episode - 1)].vid;
                const bool more = cell.more;
                auto* tile = new SearchTile(label, paint, [self, more, vid, aid] {
                    if (!self) return;
                    if (more) self->openEpisodePicker();
                    else PlayerPageHelper::enterInPlayerPage(self, vid, aid, QString());
                }, strip);
                tile->setObjectName(cell.vipMark ? QStringLiteral("stripCellVip") : QStringLiteral("stripCell"));
                tile->setFixedSize(kCell, kCell);
                row->addWidget(tile);
                m_strip.push_back(tile);
            }
            row->addStretch();
            // The strip's 66 pixels are its 16-pixel top margin plus one 50-pixel cell; a strip is
            // followed by 36 pixels of space, no strip by 20.
            column->addWidget(sidewaysList(strip, this));
            column->addSpacing(36);
        } else {
            column->addSpacing(20);
        }
    } else {
        // A missing video list counts as zero issues, which gives a 75-high grid with no tiles.
        const int issues = album.videoList ? int(album.videoList->size()) : 0;
        auto* grid = new QWidget;
        grid->setObjectName(QStringLiteral("issueGrid"));
        // Two columns 10 apart in 990 pixels give 490 each; 490 / 9.6888… truncates to a height of
        // 50.
        const int cellW = (990 - 10) / 2;
        const int cellH = int(cellW / 9.688888888888888);
        // One row of tiles fits 75 pixels; two need 150, the second row starting at 15 + 60 = 75.
        grid->setFixedSize(990, issues <= 2 ? 75 : 150);
        for (int i = 0; i < std::min(issues, 4); ++i) {
            // The fourth tile always shows the "more" label in place of its entry's name; i stays
            // below issues, so every index read here exists.
            const QString name = i == 3 ? QStringLiteral("  查看更多往期 >") : (*album.videoList)[size_t(i)].name.value_or(QString());
            const QString vid = (*album.videoList)[size_t(i)].vid.value_or(QString());
            auto paint = [](QPainter& p, const SearchTile& tile) {
                p.fillRect(tile.rect(), QColor(0x24, 0x24, 0x24));
                SearchPaint::elided(p, tile.rect().adjusted(12, 0, -12, 0), tile.text(), Theme::font(14),
                                    tile.isHovered() ? Theme::accent : Theme::white);
            };
            const bool more = i == 3;
            auto* tile = new SearchTile(name, paint, [self, more, vid, aid] {
                if (!self) return;
                if (more) self->openIssuePicker();
                else PlayerPageHelper::enterInPlayerPage(self, vid, aid, QString());
            }, grid);
            tile->setObjectName(QStringLiteral("issueCell"));
            // Column is i % 2 and row is i / 2: tile 3 sits at x 500, y 75.
            tile->setGeometry((i % 2) * (cellW + 10), 15 + (i / 2) * (cellH + 10), cellW, cellH);
            m_issues.push_back(tile);
        }
        column->addWidget(sidewaysList(grid, this));
        column->addSpacing(20);
    }
}

// Rebuilds the title's rich text with the query highlighted inside the name, using the accent
// colour while hovered and white otherwise.
void SearchContentView::setTitleHovered(bool hovered)
{
    m_title->setText(SearchAlbum::highlightedHtml(m_name, m_query, hovered ? Theme::accent : Theme::white));
}

// Returns each label's whole text, not the elided text drawn on screen.
QStringList SearchContentView::infoLines() const
{
    QStringList out;
    for (QLabel* line : m_lines) out.append(line->text());
    return out;
}

void SearchContentView::openEpisodePicker()
{
    // With no navigator above this row, nothing opens.
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    // The dialog gets the model and album index rather than a copy of the album; the transparent
    // route leaves this page visible beneath the dimmed area.
    navigator->push(new SearchEpisode(m_model, m_albumIndex),
                    RouteOptions::transparentPage(RouteOptions::Transition::None, 100, 100));
}

void SearchContentView::openIssuePicker()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    // Each opening creates a fresh variety-show view model and passes only the album id.
    navigator->push(new SearchVarietyEpisode(m_aid, new SearchVarietyShowViewModel),
                    RouteOptions::transparentPage(RouteOptions::Transition::None, 100, 100));
}
