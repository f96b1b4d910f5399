#pragma once

#include "view_models/edit_bar_state.h"

#include <QObject>
#include <vector>

// What the user centre's sheets (history, favourites) share apart from their widgets: the
// notices, the edit bar, the paging state and what a sheet's view calls.
class SheetViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const EditBarState& editBar() const { return m_editBar; }
    int currentPage() const { return m_currentPage; }
    bool loadIdle() const { return m_loadIdle; }
    bool isLoaded() const { return m_isLoaded; }
    bool isLoading() const { return m_isLoading; }

    // Starts a load of `currentPage` (nothing in edit mode).
    virtual void load() = 0;
    // The list was scrolled to `offset` of `maxOffset`: pages on near the end.
    virtual void scrolled(int offset, int maxOffset) = 0;
    // After a video played from the sheet was closed: the list from page 1 again.
    virtual void resetAfterPlay() = 0;

    virtual void changeEditState() = 0;
    virtual void changeAllSelectState() = 0;
    // Flips one item's selection (edit mode).
    virtual void toggleSelected(int index) = 0;
    // Deletes the selected items; only while something is selected.
    virtual void deleClick() = 0;

    static constexpr int kPagingSlack = 20;

Q_SIGNALS:
    void changed();
    void toastRequested(const QString& text);

protected:
    EditBarState m_editBar;
    int m_currentPage = 1;
    bool m_loadIdle = true;
    bool m_isLoaded = false;
    bool m_isLoading = true;
    bool m_deleting = false;
    // Every load counts; an answer that is not the latest one's is dropped.
    quint64 m_loadSerial = 0;
};

// A sheet's model over a list of `Item`s that carry `isSelected`: the edit bar's operations.
template <class Item>
class SelectableSheetViewModel : public SheetViewModel {
public:
    using Items = std::vector<Item>;
    using SheetViewModel::SheetViewModel;

    void changeEditState() override
    {
        m_editBar.changeEditState(m_items);
        Q_EMIT changed();
    }
    void changeAllSelectState() override
    {
        m_editBar.changeAllSelectState(m_items);
        Q_EMIT changed();
    }
    void toggleSelected(int index) override
    {
        if (!m_editBar.isEditing || index < 0 || index >= int(m_items.size())) return;
        m_items[size_t(index)].isSelected = !m_items[size_t(index)].isSelected;
        m_editBar.itemChage(m_items);
        Q_EMIT changed();
    }

protected:
    Items m_items;
};
