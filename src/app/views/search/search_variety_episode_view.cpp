/*
 * Builds the issues dialog: a full-size layer painted by SearchDialogParts::paintDim that accepts
 * every mouse press, with a centred panel holding a header, a row of year buttons and a scrolling
 * list of issue rows. The constructor takes the model over by reparenting it and reruns build() on
 * each of its changes. Tapping a year marks it selected at once and asks the model for that key's
 * content; the list follows when the model signals again. Each issue row opens the player with its
 * vid and pid.
 */
#include "views/search/search_variety_episode_view.h"

#include "player/player_page_helper.h"
#include "player/widget/format_play_count.h"
#include "view_models/search_variety_show_view_model.h"
#include "views/project/app_assets.h"
#include "views/project/key_focus.h"
#include "views/project/network_image_view.h"
#include "views/project/theme.h"
#include "views/search/search_episode_view.h"
#include "views/search/search_tile.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

SearchVarietyEpisode::SearchVarietyEpisode(const QString& pid, SearchVarietyShowViewModel* model, QWidget* parent)
    : QWidget(parent), m_pid(pid), m_model(model), m_panel(SearchDialogParts::panel(this))
{
    setObjectName(QStringLiteral("searchVarietyEpisode"));
    // Reparenting makes the dialog own the model, so the model is deleted with it.
    m_model->setParent(this);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SearchDialogParts::header(QStringLiteral("期数"), m_panel));
    column->addWidget(SearchDialogParts::divider(m_panel));
    m_yearRow = new QWidget(m_panel);
    m_yearRow->setObjectName(QStringLiteral("yearRow"));
    m_yearRow->setFixedHeight(56);
    auto* yearLayout = new QHBoxLayout(m_yearRow);
    yearLayout->setContentsMargins(24, 0, 24, 0);
    yearLayout->setSpacing(20);
    yearLayout->addStretch();
    column->addWidget(m_yearRow);
    m_list = new QScrollArea(m_panel);
    m_list->setObjectName(QStringLiteral("issueList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setFocusPolicy(Qt::NoFocus); // it scrolls to the issue that has the keyboard
    KeyFocus::moveWithArrows(m_yearRow);
    KeyFocus::moveWithArrows(m_list);
    column->addWidget(m_list, 1);
    // Every model change reruns build(), which may request content, refreshes or rebuilds the year
    // buttons, and always rebuilds the issue list.
    connect(m_model, &SearchVarietyShowViewModel::changed, this, &SearchVarietyEpisode::build);
    // Run once here so the frame is laid out and the first request goes out before any change
    // arrives.
    build();
}

void SearchVarietyEpisode::build()
{
    // Asks while nothing is loaded, but never again for a request already out.
    if (!m_model->loaded) m_model->requestSearchContent(m_pid, m_model->currentYear);
    // Years come before issues; buildYears also seeds the selection on the first pass that has
    // years.
    buildYears();
    buildIssues();
}

void SearchVarietyEpisode::buildYears()
{
    const QStringList years = m_model->years();
    const int k = int(m_model->keysList().size());
    // The year row is hidden when the model has exactly two keys or no years; buildIssues uses the
    // same two-key case to add top padding in its place.
    m_yearRow->setVisible(k != 2 && !years.isEmpty());
    // Seeded only while the map is empty, so year 0 starts selected and later passes keep whatever
    // the viewer tapped.
    if (m_selected.isEmpty() && !years.isEmpty()) {
        for (int i = 0; i < years.size(); ++i) m_selected[i] = i == 0;
    }
    // With the same number of years as last built and as buttons held, the buttons are kept and
    // only repainted so a new selection shows; only the count is compared, not the year texts.
    if (m_builtYears == int(years.size()) && int(m_years.size()) == int(years.size())) {
        for (SearchTile* b : m_years) b->update();
        return;
    }
    // deleteLater defers each deletion to the event loop, so a button still inside its own click
    // handling is not destroyed under it.
    for (SearchTile* b : m_years) b->deleteLater();
    m_years.clear();
    m_builtYears = int(years.size());
    auto* layout = static_cast<QHBoxLayout*>(m_yearRow->layout());
    // The paint and click lambdas hold a guarded pointer, so a button outliving the dialog draws
    // without a selection and its click does nothing.
    QPointer<SearchVarietyEpisode> self(this);
    for (int i = 0; i < years.size(); ++i) {
        auto paint = [self, i](QPainter& p, const SearchTile& tile) {
            // A year is drawn in the accent colour while hovered or selected, white otherwise.
            const bool red = tile.isHovered() || (self && self->isYearSelected(i));
            SearchPaint::elided(p, tile.rect(), tile.text(), Theme::font(15), red ? Theme::accent : Theme::white,
                                Qt::AlignCenter);
        };
        auto* button = new SearchTile(years[i] + QStringLiteral("年"), paint, [self, i] {
            if (self) self->tapYear(i);
        }, m_yearRow);
        button->setObjectName(QStringLiteral("yearButton"));
        // Width is the label's text advance plus 12 pixels, height the row's 56; a label 60 pixels
        // wide gives a 72 × 56 button.
        button->setFixedSize(QFontMetrics(Theme::font(15)).horizontalAdvance(button->text()) + 12, 56);
        // Inserting at count() - 1 keeps the stretch last, so the buttons pack to the left and the
        // stretch takes the rest of the row.
        layout->insertWidget(layout->count() - 1, button);
        m_years.push_back(button);
    }
}

void SearchVarietyEpisode::tapYear(int index)
{
    // The index is checked against keysList(), not the years list; one past the keys is ignored
    // and nothing changes.
    const QStringList keys = m_model->keysList();
    if (index < 0 || index >= keys.size()) return;
    // Only entries already in the map are rewritten: the tapped index becomes true, every other
    // one false, and absent indices still read as false.
    for (auto it = m_selected.begin(); it != m_selected.end(); ++it) it.value() = it.key() == index;
    for (SearchTile* b : m_years) b->update(); // at once; the list follows the answer
    // Asks for the tapped key's content; the issue list changes only when the model later signals.
    m_model->requestSearchContent(m_pid, keys[index]);
}

void SearchVarietyEpisode::buildIssues()
{
    // Rows are rebuilt from scratch: the old pointers are dropped here and their widgets go with
    // the old list widget below.
    m_rows.clear();
    // The new list has no parent until setWidget hands it to the scroll area.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    const bool single = m_model->keysList().size() == 2;
    // With two keys the year row is hidden, so a 10-pixel top margin takes its place.
    column->setContentsMargins(24, single ? 10 : 0, 24, 0);
    column->setSpacing(0);
    QPointer<SearchVarietyEpisode> self(this);
    for (const SearchVarietyIssue& issue : m_model->issues()) {
        // Values are copied out of the issue because the paint and click lambdas outlive this
        // loop.
        const QString playCount = formatPlayCount(issue.playCount);
        const QString subTitle = issue.subTitle;
        auto paint = [playCount](QPainter& p, const SearchTile& tile) {
            // Text starts after the 128-wide still plus a 14-pixel gap, at x 142; the title runs
            // from y 14, the play icon sits at y 50 and the play count 16 pixels right of it from
            // y 44.
            const int x = 128 + 14;
            SearchPaint::elided(p, QRect(x, 14, tile.width() - x, 22), tile.text(), Theme::font(15),
                                tile.isHovered() ? Theme::accent : Theme::white);
            p.drawPixmap(QRect(x, 50, 12, 12), AppAssets::pixmap(QStringLiteral("assets/images/play_icon.png"), {12, 12},
                                                                 tile.devicePixelRatioF()));
            SearchPaint::elided(p, QRect(x + 16, 44, tile.width() - x - 16, 22), playCount, Theme::font(11),
                                Theme::secondaryText);
        };
        const QString vid = issue.vid, pid = issue.pid;
        auto* row = new SearchTile(subTitle, paint, [self, vid, pid] {
            // The guarded pointer keeps a click from opening the player page from a dialog that is
            // gone.
            if (self) PlayerPageHelper::enterInPlayerPage(self, vid, pid, QString());
        }, list);
        row->setObjectName(QStringLiteral("issueRow"));
        // Each row is 85 high; the 128 × 72 still sits 6 pixels down, leaving 7 below it.
        row->setFixedHeight(85);
        NetworkImageView::Options options;
        options.placeholderAsset = QStringLiteral("assets/images/smallimage_placeholder_logo.png");
        options.errorAsset = options.placeholderAsset;
        options.cornerRadius = 4;
        auto* still = new NetworkImageView(issue.still, options, row);
        // The still ignores the mouse so clicks and hover land on the row.
        still->setAttribute(Qt::WA_TransparentForMouseEvents);
        still->setGeometry(0, 6, 128, 72);
        const QString date = issue.releaseDate;
        auto* dateText = new SearchOverlay([date](QPainter& p, const QWidget& self) {
            // The release date sits at the still's bottom-right corner, inset 4 pixels at each
            // side and 2 at the bottom.
            SearchPaint::elided(p, self.rect().adjusted(4, 0, -4, -2), date, Theme::font(12), Theme::white,
                                Qt::AlignRight | Qt::AlignBottom);
        }, still);
        dateText->setGeometry(still->rect());
        column->addWidget(row);
        m_rows.push_back(row);
    }
    column->addStretch();
    // setWidget would destroy the current widget at once, so it is taken out first and deleted
    // later, after the event that triggered the rebuild, which may come from one of its rows.
    QWidget* old = m_list->takeWidget();
    m_list->setWidget(list);
    list->setAutoFillBackground(false);
    if (old) old->deleteLater();
}

void SearchVarietyEpisode::paintEvent(QPaintEvent*) { SearchDialogParts::paintDim(this); }

void SearchVarietyEpisode::resizeEvent(QResizeEvent*)
{
    // Centres the panel on each resize without changing its size; a 1280 × 720 layer and a 600 ×
    // 400 panel put it at (340, 160).
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}

// Accepting every press keeps presses on the layer from propagating to its parent.
void SearchVarietyEpisode::mousePressEvent(QMouseEvent* event) { event->accept(); }
