#pragma once

#include <QPointer>
#include <QWidget>

// A pop-up of the player (speed and quality menus, volume dialog): a transparent barrier over
// the whole window holding one panel; a click on the barrier closes it. It is a child of the
// window, never a window of its own, so it neither steals focus nor fires window events.
class PlayerPopup : public QWidget {
    Q_OBJECT
public:
    // Shows `panel` (taken over) at `panelRect`, given in the window's coordinates of `anchor`.
    static PlayerPopup* open(QWidget* anchor, QWidget* panel, const QRect& panelRect);

    QWidget* panel() const { return m_panel; }
    // Closes once; later calls do nothing. The pop-up deletes itself.
    void dismiss();
    bool isDismissed() const { return m_dismissed; }

Q_SIGNALS:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PlayerPopup(QWidget* window);
    QPointer<QWidget> m_panel;
    bool m_dismissed = false;
};
