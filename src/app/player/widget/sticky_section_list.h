#pragma once

#include "views/project/key_focus.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <functional>

class QVBoxLayout;

// A scrolling column of sections whose headers stay pinned at the top while their section
// scrolls under them; the next section's header pushes the pinned one out.
//
// The arrow keys move through the controls of the column; one the keyboard reaches is scrolled
// clear of the pinned header, and kept so while the column is laid out (a list built anew places
// its rows a turn after the keyboard has gone to one of them).
class StickySectionList : public QScrollArea, public KeyFocus::KeepInView {
    Q_OBJECT
public:
    explicit StickySectionList(QWidget* parent = nullptr);

    void addSpacing(int pixels);
    // `makeHeader` is called twice: once for the header in the column, once for its pinned copy.
    void addSection(const std::function<QWidget*()>& makeHeader, QWidget* content);
    // Drops every section (the pinned copies too).
    void clear();
    // The pinned header shown now, or null.
    QWidget* pinnedHeader() const;
    QWidget* column() const { return m_column; }

    void keepInView(QWidget* w) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePinned();
    // Scrolls the stop kept in view clear of the pinned header again, while it has the keyboard.
    void showKept();

    struct Section {
        QWidget* header;
        QWidget* pinned;
        QWidget* content;
    };
    QWidget* m_column = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QList<Section> m_sections;
    QPointer<QWidget> m_kept;
};
