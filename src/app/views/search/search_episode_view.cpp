/*
 * Builds the episode picker and the dialog parts it shares: a full-window widget painted dim, with
 * a fixed 720 × 550 panel centred in it holding a header, a divider and a scrollable grid of
 * episode tiles. The grid reads the album once, at construction: SearchAlbum::pickerCellCount sets
 * the number of tiles, SearchAlbum::episodes supplies each tile's label and vid, and
 * SearchAlbum::hasVipMark decides its mark. A tile opens the player, the header's close icon pops
 * the route, and resizeEvent keeps the panel centred.
 */
#include "views/search/search_episode_view.h"

#include "player/player_page_helper.h"
#include "view_models/search_content_view_model.h"
#include "views/project/app_assets.h"
#include "views/project/key_focus.h"
#include "views/project/navigator.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"
#include "views/search/search_tile.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace SearchDialogParts {

QWidget* panel(QWidget* parent)
{
    auto* box = new SearchPanel(12, parent);
    box->setObjectName(QStringLiteral("searchDialogPanel"));
    box->setFixedSize(720, 550);
    return box;
}

QWidget* header(const QString& title, QWidget* parent)
{
    auto* head = new QWidget(parent);
    head->setFixedHeight(60);
    QLabel* label = popup_parts::plainLabel(title, 17, Theme::white, head);
    label->setAlignment(Qt::AlignCenter);
    // The label spans the panel's full width, so the title is centred on the panel.
    label->setGeometry(0, 0, 720, 60);
    auto* close = new SearchTile(QStringLiteral("关闭"), [](QPainter& p, const SearchTile& tile) {
        p.drawPixmap(tile.rect(), AppAssets::pixmap(QStringLiteral("assets/images/epispde_close_icon.png"), tile.size(),
                                                    tile.devicePixelRatioF()));
    }, [head] { Navigator::popFrom(head); }, head);
    close->setObjectName(QStringLiteral("dialogClose"));
    // The 20 × 12 close icon sits 24 pixels from the right edge and 24 from the top: x 676 on the
    // 720-wide panel.
    close->setGeometry(720 - 24 - 20, 24, 20, 12);
    return head;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255, 0x14));
    line->setPalette(pal);
    return line;
}

// Translucent black over the whole dialog, under the panel.
void paintDim(QWidget* dialog) { QPainter(dialog).fillRect(dialog->rect(), QColor(0, 0, 0, 0x99)); }

} // namespace SearchDialogParts

SearchEpisode::SearchEpisode(SearchContentViewModel* model, int albumIndex, QWidget* parent)
    : QWidget(parent), m_model(model), m_albumIndex(albumIndex), m_panel(SearchDialogParts::panel(this))
{
    setObjectName(QStringLiteral("searchEpisode"));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SearchDialogParts::header(QStringLiteral("选集"), m_panel));
    column->addWidget(SearchDialogParts::divider(m_panel));

    auto* scroll = new QScrollArea(m_panel);
    scroll->setObjectName(QStringLiteral("episodeGrid"));
    scroll->setFixedHeight(460);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFocusPolicy(Qt::NoFocus); // it scrolls to the cell that has the keyboard
    auto* grid = new QWidget;
    grid->setAutoFillBackground(false);
    // A null model or a missing album gives zero cells: an empty grid just 12 pixels high.
    const SearchContentModelAlbumList* album = model ? model->album(albumIndex) : nullptr;
    const int count = album ? SearchAlbum::pickerCellCount(*album) : 0;
    const std::vector<SearchEpisodeEntry> entries = album ? SearchAlbum::episodes(*album) : std::vector<SearchEpisodeEntry>{};
    const int paid = album ? SearchAlbum::payCount(*album) : 0;
    const QString aid = album ? album->aid.value_or(QString()) : QString();
    const int n = int(entries.size());
    // 12 cells of 50 with 11 gaps of 6 make 666 pixels.
    const int gridWidth = kColumns * kCell + (kColumns - 1) * kGap;
    const int rows = (count + kColumns - 1) / kColumns;
    // 30 cells give 3 rows: 3 × 56 − 6 + 12 = 174; with no rows, max() keeps the term at 0.
    grid->setFixedSize(gridWidth, std::max(0, rows * (kCell + kGap) - kGap) + 12);
    QPointer<SearchEpisode> self(this);
    for (int i = 0; i < count; ++i) {
        const bool mark = SearchAlbum::hasVipMark(i + 1, n, paid);
        auto paint = [mark](QPainter& p, const SearchTile& tile) {
            QPainterPath box;
            box.addRoundedRect(QRectF(tile.rect()), 4, 4);
            p.fillPath(box, QColor(0x35, 0x35, 0x35));
            SearchPaint::elided(p, tile.rect().adjusted(2, 0, -2, 0), tile.text(), Theme::font(16),
                                tile.isHovered() ? Theme::accent : Theme::white, Qt::AlignCenter);
            if (mark) SearchPaint::vipMark(p, tile.rect());
        };
        // Indexes entries up to count − 1, so it relies on the cell count not exceeding the number
        // of entries.
        const QString vid = entries[size_t(i)].vid;
        auto* cell = new SearchTile(entries[size_t(i)].label, paint, [self, vid, aid] {
            // The player comes over the dialog, which stays below it.
            if (self) PlayerPageHelper::enterInPlayerPage(self, vid, aid, QString());
        }, grid);
        cell->setObjectName(mark ? QStringLiteral("episodeCellVip") : QStringLiteral("episodeCell"));
        // Leaving any cell resets the hovered index to -1.
        cell->onHover = [self, i](bool on) {
            if (self) self->m_hovered = on ? i : -1;
        };
        // Cell 13 lands in column 1, row 1: x 56, y 68.
        cell->setGeometry((i % kColumns) * (kCell + kGap), 12 + (i / kColumns) * (kCell + kGap), kCell, kCell);
        m_cells.push_back(cell);
    }
    scroll->setWidget(grid);
    grid->setAutoFillBackground(false);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(scroll);
    column->addStretch();
    KeyFocus::moveWithArrows(grid);
}

void SearchEpisode::paintEvent(QPaintEvent*) { SearchDialogParts::paintDim(this); }

void SearchEpisode::resizeEvent(QResizeEvent*)
{
    // A 1280 × 720 window puts the panel at (280, 85).
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}

// Accepting stops the press here, so it never reaches the widgets below the dialog.
void SearchEpisode::mousePressEvent(QMouseEvent* event)
{
    // The dimmed area reacts to nothing, and nothing below it either.
    event->accept();
}
