#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;

// The search box of the navigation bar, 300 × 36. In search mode a text field that takes the
// focus at once; otherwise a "搜索" button that opens the search page.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    using TextAction = std::function<void(const QString&)>;
    SearchBar(TextAction onChanged, TextAction onSubmit, bool searchMode, QWidget* parent = nullptr);

    // The text field in search mode; null otherwise. Its focus changes are what the bar follows.
    QLineEdit* field() const { return m_field; }
    // Fills the field from the home page's search text.
    void setText(const QString& text);

    // How the search page is opened from the button (installed by the search screens).
    using PageOpener = std::function<void(QWidget* context)>;
    static void setSearchPageOpener(PageOpener opener);

    static constexpr int kWidth = 300;
    static constexpr int kHeight = 36;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextAction m_onChanged;
    TextAction m_onSubmit;
    QLineEdit* m_field = nullptr;
};
