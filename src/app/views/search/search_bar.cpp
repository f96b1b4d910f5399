/*
 * Builds the navigation bar's rounded search box: in search mode a line edit, otherwise a tile
 * that opens the search page, followed by a thin divider and an icon tile. Typed text goes through
 * textChanged, which updates the search page model, may bring back the home page's hidden
 * suggestion list, and then calls onChanged. Return or the icon runs search, which feeds the
 * suggestion and content models before onSubmit. An optional key hook, reached through an event
 * filter on the field, sees the field's key presses and shortcut overrides before the field does.
 */
#include "views/search/search_bar.h"

#include "base/app_holders.h"
#include "tools/log.h"
#include "view_models/home_page_view_model.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_page_view_model.h"
#include "views/project/app_assets.h"
#include "views/project/theme.h"
#include "views/search/search_home_page_less.h"
#include "views/search/search_tile.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

SearchBar::SearchBar(TextAction onChanged, TextAction onSubmit, bool searchMode, QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_onSubmit(std::move(onSubmit)), m_searchMode(searchMode)
{
    setObjectName(QStringLiteral("searchBar"));
    setFixedSize(kWidth, kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    if (searchMode) {
        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("searchField"));
        m_field->setAccessibleName(QStringLiteral("搜索"));
        m_field->setFrame(false);
        m_field->setFont(Theme::font(14));
        m_field->setTextMargins(18, 0, 0, 0);
        m_field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette pal = m_field->palette();
        pal.setColor(QPalette::Text, Theme::white);
        pal.setColor(QPalette::Base, Qt::transparent);
        m_field->setPalette(pal);
        m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
        row->addWidget(m_field, 1);
        // textEdited fires only for edits by the user, so setText filling the field from the home
        // page does not come back through textChanged and the models.
        connect(m_field, &QLineEdit::textEdited, this, &SearchBar::textChanged);
        // The filter gives the key hook the field's keys before QLineEdit handles them.
        m_field->installEventFilter(this);
        connect(m_field, &QLineEdit::returnPressed, this, [this] {
            Log::d(QStringLiteral("textfield text: ") + m_field->text());
            search(m_field->text());
        });
        // Takes the focus as soon as it is on screen.
        QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
    } else {
        // The tile paints only its own label, elided and inset 14 from the left at 60% white; a
        // click opens the search page rather than taking text here.
        auto* button = new SearchTile(QStringLiteral("搜索"), [](QPainter& p, const SearchTile& tile) {
            QColor colour = Theme::white;
            colour.setAlphaF(0.6);
            SearchPaint::elided(p, tile.rect().adjusted(14, 0, 0, 0), tile.text(), Theme::font(14), colour);
        }, [this] { openSearchPage(); }, this);
        button->setObjectName(QStringLiteral("searchButton"));
        button->setFixedHeight(kHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button, 1);
    }
    auto* divider = new QWidget(this);
    divider->setFixedSize(1, kHeight);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    // The same translucent white that paintEvent fills the box with, laid over that fill so the
    // divider shows as a brighter stripe.
    dividerPalette.setColor(QPalette::Window, QColor(255, 255, 255, 0x26));
    divider->setPalette(dividerPalette);
    row->addWidget(divider);
    m_icon = new SearchTile(QStringLiteral("搜索按钮"), [](QPainter& p, const SearchTile& tile) {
        // An 18 × 18 square centred in the tile: in the 45 × 36 icon tile it starts at (13, 9).
        const QRect icon(tile.width() / 2 - 9, tile.height() / 2 - 9, 18, 18);
        p.drawPixmap(icon, AppAssets::pixmap(QStringLiteral("assets/images/search_icon.png"), icon.size(),
                                             tile.devicePixelRatioF()));
    }, [this] {
        // Outside search mode the icon does nothing.
        if (m_searchMode && m_field) search(m_field->text());
    }, this);
    m_icon->setObjectName(QStringLiteral("searchIcon"));
    // Outside search mode the field's own button (搜索) is the stop; the icon does nothing there.
    if (!m_searchMode) m_icon->setFocusPolicy(Qt::NoFocus);
    m_icon->setFixedSize(45, kHeight);
    row->addWidget(m_icon);
}

void SearchBar::setText(const QString& text)
{
    // Does nothing in bar mode, where there is no field; an equal text returns early so the cursor
    // and selection stay as they are.
    if (!m_field || m_field->text() == text) return;
    m_field->setText(text);
    // The cursor goes to the end, so further typing appends to the filled text.
    m_field->setCursorPosition(int(text.size()));
}

void SearchBar::textChanged(const QString& text)
{
    Log::d(QStringLiteral("text changed: ") + text);
    // Without a page model, only the suggestion-list step and the callback run. Passing false to
    // getIsClick and clearing suggestLoaded mark the text as typed; search passes true.
    if (auto* model = SearchPageViewModel::of(this)) {
        model->getIsClick(false);
        model->setCurrentText(text);
        model->suggestLoaded = false;
    }
    // Typing after Esc closed the suggestions brings them back.
    if (auto* home = AppHolders::homePage(this); home && home->isSuggestListHidden() && m_field && m_field->hasFocus())
        home->showChangeSuggestListView(false);
    if (m_onChanged) m_onChanged(text);
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // A key press the hook claims is consumed here and never reaches the line edit.
    if (watched == m_field && event->type() == QEvent::KeyPress && m_keyHook &&
        m_keyHook(static_cast<QKeyEvent*>(event)))
        return true;
    // Asked ahead of the page's shortcuts (Esc goes back): a key the hook would use stays the field's.
    if (watched == m_field && event->type() == QEvent::ShortcutOverride && m_keyHook &&
        m_keyHook(static_cast<QKeyEvent*>(event))) {
        // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of firing a page shortcut, so the press then comes through the branch above to the hook.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::search(const QString& text)
{
    if (auto* model = SearchPageViewModel::of(this)) {
        // getIsClick(true) is the submitted counterpart of the false passed while typing;
        // SearchBox shows no suggestion list while the page model's isClick is set.
        model->getSuggestContentList(text);
        model->getIsClick(true);
    }
    if (auto* content = SearchContentViewModel::of(this)) {
        // The text is stored first so that setCurrentCgValue is called with the new query already
        // in place.
        content->searchText = text;
        content->setCurrentCgValue();
    }
    if (m_onSubmit) m_onSubmit(text);
}

void SearchBar::openSearchPage()
{
    // When no home page model is reachable from this widget the tap does nothing; otherwise a new
    // SearchHomePageLess goes into the home page's search expand-view slot.
    auto* home = AppHolders::homePage(this);
    if (!home) return;
    home->addHomePageExpandView(HomePageExpandViewType::search, new SearchHomePageLess());
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // A corner radius of half the height, 18 for 36, gives fully round ends.
    box.addRoundedRect(QRectF(rect()), kHeight / 2.0, kHeight / 2.0);
    painter.fillPath(box, QColor(255, 255, 255, 0x26));
}
