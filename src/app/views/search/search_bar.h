#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QAbstractButton;

// The search box of the navigation bar, 300 × 36. In search mode a text field that takes the
// focus at once and hands what is typed and submitted to the search page's models; otherwise a
// "搜索" button that opens the search page in the home page's expand-view slot.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    using TextAction = std::function<void(const QString&)>;
    SearchBar(TextAction onChanged, TextAction onSubmit, bool searchMode, QWidget* parent = nullptr);

    // The text field in search mode; null otherwise. Its focus changes are what the bar follows.
    QLineEdit* field() const { return m_field; }
    QAbstractButton* iconButton() const { return m_icon; }
    // Fills the field from the home page's search text, the cursor at its end.
    void setText(const QString& text);
    // Sees the field's keys first; returns true for a key it used (the suggestion list's Down,
    // Up, Enter and Esc). Asked with a ShortcutOverride, it says whether it would use the key,
    // and does nothing.
    void setKeyHook(std::function<bool(const QKeyEvent*)> hook) { m_keyHook = std::move(hook); }

    static constexpr int kWidth = 300;
    static constexpr int kHeight = 36;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(const QString& text);
    void search(const QString& text);
    void openSearchPage();

    TextAction m_onChanged;
    TextAction m_onSubmit;
    bool m_searchMode;
    QLineEdit* m_field = nullptr;
    QAbstractButton* m_icon = nullptr;
    std::function<bool(const QKeyEvent*)> m_keyHook;
};
