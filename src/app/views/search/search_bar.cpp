#include "views/search/search_bar.h"

#include "tools/log.h"
#include "views/project/theme.h"
#include "views/search/search_page_view_model.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace {
SearchBar::PageOpener& opener()
{
    static SearchBar::PageOpener value;
    return value;
}
} // namespace

void SearchBar::setSearchPageOpener(PageOpener value) { opener() = std::move(value); }

SearchBar::SearchBar(TextAction onChanged, TextAction onSubmit, bool searchMode, QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_onSubmit(std::move(onSubmit))
{
    setObjectName(QStringLiteral("searchBar"));
    setFixedSize(kWidth, kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Theme::secondaryText);
    palette.setColor(QPalette::ButtonText, Theme::secondaryText);
    palette.setColor(QPalette::Text, Theme::white);
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);

    if (searchMode) {
        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("searchField"));
        m_field->setAccessibleName(QStringLiteral("搜索"));
        m_field->setFrame(false);
        m_field->setFont(Theme::font(14));
        m_field->setPlaceholderText(QStringLiteral("搜索"));
        row->addWidget(m_field);
        connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (auto* model = SearchPageViewModel::of(this)) model->currentText = text;
            if (m_onChanged) m_onChanged(text);
        });
        connect(m_field, &QLineEdit::returnPressed, this, [this] {
            if (m_onSubmit) m_onSubmit(m_field->text());
        });
        // Takes the focus as soon as it is on screen.
        QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
    } else {
        auto* button = new QPushButton(QStringLiteral("搜索"), this);
        button->setObjectName(QStringLiteral("searchButton"));
        button->setAccessibleName(QStringLiteral("搜索"));
        button->setFlat(true);
        button->setFont(Theme::font(14));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: #999999; text-align: left; border: none; }"));
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] {
            if (opener()) opener()(this);
            else Log::d(QStringLiteral("搜索页尚未提供"));
        });
    }
}

void SearchBar::setText(const QString& text)
{
    if (m_field && m_field->text() != text) m_field->setText(text);
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kHeight / 2.0, kHeight / 2.0);
    painter.fillPath(box, QColor(255, 255, 255, 0x1A));
}
