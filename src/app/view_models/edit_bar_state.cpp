/*
 * Builds the delete button's label, showing 0 for counts below 1 and 99+ from 100, and sets its
 * enabled state and colour.
 */
#include "view_models/edit_bar_state.h"

QString EditBarState::deleteTextFor(int count)
{
    if (count < 1) return QStringLiteral("删除(0)");
    if (count >= 100) return QStringLiteral("删除(99+)");
    return QStringLiteral("删除(%1)").arg(count);
}

void EditBarState::setEditCount(int count)
{
    deleteText = deleteTextFor(count);
    canDelete = count > 0;
    deleteColor = canDelete ? kActiveDelete : kIdleDelete;
}
