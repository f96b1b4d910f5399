/*
 * Provides two widgets for the sheet header. SheetTextButton is a Pressable that paints its text
 * itself, in accent under the pointer when hoverRed is set, and in its set colour otherwise.
 * SheetEditBar puts three of these in a left-aligned row, and showState sets their texts, the
 * delete colour and which buttons are visible. Each click goes to the callback given to the
 * constructor.
 */
#include "views/mine/sheet_edit_bar.h"

#include "views/project/key_focus.h"
#include "views/project/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

SheetTextButton::SheetTextButton(const QString& text, std::function<void()> onClick, QWidget* parent)
    : Pressable<QWidget>(onClick, parent), m_text(text), m_colour(Theme::white)
{
    setFont(Theme::font(15));
    // Registers the button with KeyFocus using the same text and action as a click.
    KeyFocus::makeControl(this, text, onClick);
}

void SheetTextButton::setText(const QString& text)
{
    // The same text changes nothing, so there is no relayout.
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    // The size hint depends on the text width, so the layout must ask again.
    updateGeometry();
    update();
}

void SheetTextButton::setColour(const QColor& colour, bool hoverRed)
{
    m_colour = colour;
    m_hoverRed = hoverRed;
    update();
}

QColor SheetTextButton::currentColour() const { return isHovered() && m_hoverRed ? Theme::accent : m_colour; }

QSize SheetTextButton::sizeHint() const
{
    // Leaves 8 pixels either side of the text, at a fixed height of 40.
    return QSize(QFontMetrics(font()).horizontalAdvance(m_text) + 16, 40);
}

void SheetTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(currentColour());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

SheetEditBar::SheetEditBar(std::function<void()> onEdit, std::function<void()> onSelectAll, std::function<void()> onDelete,
                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetEditBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_edit = new SheetTextButton(QStringLiteral("编辑"), std::move(onEdit), this);
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_selectAll = new SheetTextButton(QStringLiteral("全选"), std::move(onSelectAll), this);
    m_selectAll->setObjectName(QStringLiteral("selectAllButton"));
    m_delete = new SheetTextButton(QStringLiteral("删除(0)"), std::move(onDelete), this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    row->addWidget(m_edit);
    row->addWidget(m_selectAll);
    row->addWidget(m_delete);
    row->addStretch();
    // Replaces the texts given above with those of a default state.
    showState(EditBarState());
}

void SheetEditBar::showState(const EditBarState& state)
{
    m_edit->setText(state.editText);
    m_selectAll->setText(state.selectAllText);
    // "Select all" and "delete" show only in edit mode.
    m_selectAll->setVisible(state.isEditing);
    m_delete->setText(state.deleteText);
    // The delete button keeps its own colour: red with a selection, grey without.
    m_delete->setColour(state.deleteColor, false);
    m_delete->setVisible(state.isEditing);
    // Makes the row lay out again after texts and visibility have changed.
    layout()->invalidate();
}
