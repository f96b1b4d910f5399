#pragma once

#include <QColor>
#include <QString>
#include <vector>

// The edit bar of the history and favourites sheets: edit / cancel, select all and the delete
// button with its count. The items themselves stay with the sheet's model; the helpers below
// act on any list whose items carry `isSelected`.
class EditBarState {
public:
    bool isEditing = false;
    bool isAllSelected = false;
    bool canDelete = false;
    QString editText = QStringLiteral("编辑");
    QString selectAllText = QStringLiteral("全选");
    QString deleteText = QStringLiteral("删除(0)");
    QColor deleteColor = kIdleDelete;

    static inline const QColor kIdleDelete = QColor(0x99, 0x99, 0x99);
    static inline const QColor kActiveDelete = QColor(0xE9, 0x18, 0x08);

    // "删除(0)" below 1, "删除(n)" up to 99, "删除(99+)" from 100.
    static QString deleteTextFor(int count);

    // Enters or leaves edit mode; leaving it clears the selection.
    template <typename Item> void changeEditState(std::vector<Item>& items)
    {
        isEditing = !isEditing;
        editText = isEditing ? QStringLiteral("取消") : QStringLiteral("编辑");
        retryState(items);
    }
    // Outside edit mode: nothing selected and the bar at rest.
    template <typename Item> void retryState(std::vector<Item>& items)
    {
        if (isEditing) return;
        isAllSelected = false;
        selectAllText = QStringLiteral("全选");
        setEditCount(0);
        for (Item& item : items) item.isSelected = false;
    }
    template <typename Item> void changeAllSelectState(std::vector<Item>& items)
    {
        isAllSelected = !isAllSelected;
        for (Item& item : items) item.isSelected = isAllSelected;
        selectAllText = isAllSelected ? QStringLiteral("取消全选") : QStringLiteral("全选");
        setEditCount(checkNeedDelCount(items));
    }
    // After one item's selection changed.
    template <typename Item> void itemChage(const std::vector<Item>& items)
    {
        isAllSelected = isCheckAll(items);
        selectAllText = isAllSelected ? QStringLiteral("取消全选") : QStringLiteral("全选");
        setEditCount(checkNeedDelCount(items));
    }
    template <typename Item> static int checkNeedDelCount(const std::vector<Item>& items)
    {
        int count = 0;
        for (const Item& item : items) count += item.isSelected ? 1 : 0;
        return count;
    }
    template <typename Item> static bool isCheckAll(const std::vector<Item>& items)
    {
        if (items.empty()) return false;
        for (const Item& item : items)
            if (!item.isSelected) return false;
        return true;
    }
    void setEditCount(int count);
};
