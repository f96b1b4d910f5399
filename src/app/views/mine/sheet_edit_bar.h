#pragma once

#include "view_models/edit_bar_state.h"
#include "views/project/pressable.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;

// A text in the sheet header that turns red under the pointer and acts on a click.
class SheetTextButton : public Pressable<QWidget> {
    Q_OBJECT
public:
    SheetTextButton(const QString& text, std::function<void()> onClick, QWidget* parent = nullptr);
    void setText(const QString& text);
    // The colour away from the pointer; `hoverRed` turns it red under it.
    void setColour(const QColor& colour, bool hoverRed);
    const QString& text() const { return m_text; }
    QColor currentColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    bool m_hoverRed = true;
};

// The edit bar at the left end of a sheet's header: "编辑"/"取消", and in edit mode "全选" and
// "删除(n)". It shows an EditBarState and reports clicks.
class SheetEditBar : public QWidget {
    Q_OBJECT
public:
    SheetEditBar(std::function<void()> onEdit, std::function<void()> onSelectAll, std::function<void()> onDelete,
                 QWidget* parent = nullptr);
    void showState(const EditBarState& state);

    SheetTextButton* editButton() const { return m_edit; }
    SheetTextButton* selectAllButton() const { return m_selectAll; }
    SheetTextButton* deleteButton() const { return m_delete; }

private:
    SheetTextButton* m_edit;
    SheetTextButton* m_selectAll;
    SheetTextButton* m_delete;
};
