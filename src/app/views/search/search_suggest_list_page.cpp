#include "views/search/search_suggest_list_page.h"

#include "base/app_holders.h"
#include "view_models/home_page_view_model.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_page_view_model.h"
#include "views/project/theme.h"
#include "views/search/search_tile.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

const char* const kHighlighted = "highlighted";

// The panel as a screen reader knows it: a list of suggestions.
class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::List) {}
};

// A suggestion row as a list's item: the highlighted one is the list's current item (selected,
// and focused while the field keeps the keyboard), as in a completion list; Enter or a screen
// reader's press picks it.
class RowAccessible final : public QAccessibleWidget {
public:
    explicit RowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ListItem) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool current = widget()->property(kHighlighted).toBool();
        s.selectable = true;
        s.focusable = true;
        s.selected = current;
        s.focused = current;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction()) return;
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
    }
};

// Known by their place: the panel is the list page's child and the rows are the panel's. (An
// interface may be asked for while a row is still being built, before anything else names it.)
QAccessibleInterface* suggestAccessible(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    auto* w = qobject_cast<QWidget*>(object);
    QWidget* parent = w ? w->parentWidget() : nullptr;
    if (!parent) return nullptr;
    if (qobject_cast<SearchSuggestListPage*>(parent)) return new PanelAccessible(w);
    if (parent->parentWidget() && qobject_cast<SearchSuggestListPage*>(parent->parentWidget()))
        return new RowAccessible(w);
    return nullptr;
}

void tellAccessibility(QObject* object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

void tellCurrentChanged(QObject* row)
{
    QAccessible::State changed;
    changed.selected = true;
    changed.focused = true;
    QAccessibleStateChangeEvent event(row, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

SearchSuggestListPage::SearchSuggestListPage(SearchPageViewModel* model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    static const bool installed = [] {
        QAccessible::installFactory(suggestAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    m_panel = new SearchPanel(4, this);
    setObjectName(QStringLiteral("searchSuggestList"));
    m_panel->setObjectName(QStringLiteral("suggestPanel"));
    connect(m_model, &SearchPageViewModel::changed, this, [this] {
        if (isVisible() && m_model->suggestVersion != m_builtVersion) rebuildRows();
    });
}

void SearchSuggestListPage::showFor(const QString& text)
{
    m_text = text;
    if (!text.isEmpty() && !m_model->suggestionsFor(text) && !m_model->isAsking(text))
        m_model->requestSearchSuggestList(text);
    if (m_builtText != text || m_builtVersion != m_model->suggestVersion) rebuildRows();
}

void SearchSuggestListPage::rebuildRows()
{
    setHighlighted(-1); // new rows start from what is typed
    for (SearchTile* row : m_rows) row->deleteLater();
    m_rows.clear();
    m_builtText = m_text;
    m_builtVersion = m_model->suggestVersion;
    // Only the answer for the text on screen: an older text's answer never stands in for it.
    if (const SearchSuggeslistModelEntity* answer = m_model->suggestionsFor(m_text); answer && answer->data_list) {
        for (const auto& entry : *answer->data_list) {
            const QString name = entry.name.value_or(QString());
            auto paint = [](QPainter& p, const SearchTile& tile) {
                if (tile.property(kHighlighted).toBool()) p.fillRect(tile.rect(), QColor(255, 255, 255, 0x1F));
                else if (tile.isHovered() || tile.isDown()) p.fillRect(tile.rect(), QColor(255, 255, 255, 0x0C));
            };
            QPointer<SearchSuggestListPage> self(this);
            auto* row = new SearchTile(name, paint, [self, name] {
                if (self) self->rowClicked(name);
            }, m_panel);
            row->setObjectName(QStringLiteral("suggestRow"));
            row->setFocusPolicy(Qt::NoFocus); // reached from the field by Down and Up
            auto* label = new QLabel(row);
            label->setObjectName(QStringLiteral("suggestText"));
            label->setTextFormat(Qt::RichText);
            label->setFont(Theme::font(14));
            label->setText(SearchAlbum::highlightedHtml(name, m_text, Theme::white));
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->setGeometry(8, 0, 283, kRowHeight);
            row->show();
            m_rows.push_back(row);
        }
    }
    placePanel();
}

void SearchSuggestListPage::placePanel()
{
    const int n = int(m_rows.size());
    const int height = n ? n * kRowHeight + 15 : 0;
    m_panel->setGeometry((width() - kPanelWidth) / 2 - 10, -6, kPanelWidth, height);
    m_panel->setVisible(n > 0);
    for (int i = 0; i < n; ++i) m_rows[size_t(i)]->setGeometry(0, 8 + i * kRowHeight, kPanelWidth, kRowHeight);
}

void SearchSuggestListPage::resizeEvent(QResizeEvent*) { placePanel(); }

void SearchSuggestListPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setHighlighted(-1); // shown again, the list starts from what is typed
}

void SearchSuggestListPage::mousePressEvent(QMouseEvent* event)
{
    // Nothing under the list takes the click; the field gives up its focus, which hides the list.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    event->accept();
}

bool SearchSuggestListPage::fieldKey(const QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // Only asked: of the page's shortcuts, Esc is one this list uses (to close).
    if (event->type() == QEvent::ShortcutOverride) return event->key() == Qt::Key_Escape && isVisible();
    const bool shown = isVisible() && !m_rows.empty();
    switch (event->key()) {
    case Qt::Key_Down:
        if (!shown) {
            // Closed with Esc: Down brings the list back for the text in the field.
            HomePageViewModel* home = AppHolders::homePage(this);
            if (!home || !home->isSuggestListHidden() || m_model->currentText.isEmpty()) return false;
            home->showChangeSuggestListView(false);
            return true;
        }
        setHighlighted(std::min(m_highlight + 1, int(m_rows.size()) - 1));
        return true;
    case Qt::Key_Up:
        if (!shown) return false;
        // Above the first row is the typed text again.
        setHighlighted(m_highlight < 0 ? int(m_rows.size()) - 1 : m_highlight - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!shown || m_highlight < 0) return false;
        if (!event->isAutoRepeat()) rowClicked(m_rows[size_t(m_highlight)]->text());
        return true;
    case Qt::Key_Escape:
        if (!isVisible()) return false;
        if (HomePageViewModel* home = AppHolders::homePage(this)) home->showChangeSuggestListView(true);
        hide(); // at once; the page hides it on its next redraw too
        return true;
    default:
        return false;
    }
}

void SearchSuggestListPage::setHighlighted(int row)
{
    if (row == m_highlight) return;
    const int was = m_highlight;
    m_highlight = row;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        SearchTile* tile = m_rows[size_t(i)];
        tile->setProperty(kHighlighted, i == row);
        tile->update();
    }
    // A screen reader follows the highlight as it would a list's current item, and goes back to
    // the field when the typed text is what Enter takes again.
    if (!QAccessible::isActive()) return;
    if (was >= 0 && was < int(m_rows.size())) tellCurrentChanged(m_rows[size_t(was)]);
    if (row >= 0) {
        tellCurrentChanged(m_rows[size_t(row)]);
        tellAccessibility(m_rows[size_t(row)], QAccessible::Focus);
        tellAccessibility(m_rows[size_t(row)], QAccessible::Selection);
    } else if (QWidget* focused = QApplication::focusWidget()) {
        tellAccessibility(focused, QAccessible::Focus);
    }
}

void SearchSuggestListPage::rowClicked(const QString& name)
{
    SearchContentViewModel* content = SearchContentViewModel::of(this);
    HomePageViewModel* home = AppHolders::homePage(this);
    m_model->getIsClick(true);
    m_model->getSuggestContentList(name);
    if (home) home->changeCurrentSearchText(name);
    if (content) content->setCurrentCgValue();
}
