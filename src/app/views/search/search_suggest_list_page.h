#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QKeyEvent;
class SearchPageViewModel;
class SearchTile;

// The suggestion list over the search page while the viewer types: a layer that takes every
// click below the top bar (a click on it takes the focus from the search field, which hides
// it) and a panel of suggestion rows for one text, the typed text highlighted in each. The
// keyboard stays in the field: Down and Up move a highlight through the rows, Enter picks the
// highlighted one and Esc closes the list (see fieldKey).
class SearchSuggestListPage : public QWidget {
    Q_OBJECT
public:
    SearchSuggestListPage(SearchPageViewModel* model, QWidget* parent = nullptr);

    // Shows the list for `text`, asking for its suggestions when they are not in yet.
    void showFor(const QString& text);
    const QString& text() const { return m_text; }
    const std::vector<SearchTile*>& rows() const { return m_rows; }
    QWidget* panel() const { return m_panel; }
    // The row Down and Up have highlighted; -1 for none (Enter then searches the typed text).
    int highlighted() const { return m_highlight; }
    // A key pressed in the search field: true when the list used it.
    bool fieldKey(const QKeyEvent* event);

    static constexpr int kRowHeight = 38;
    static constexpr int kPanelWidth = 300;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildRows();
    void placePanel();
    void rowClicked(const QString& name);
    void setHighlighted(int row);

    SearchPageViewModel* m_model;
    QString m_text;
    QString m_builtText;
    int m_builtVersion = -1;
    int m_highlight = -1;
    QWidget* m_panel;
    std::vector<SearchTile*> m_rows;
};
