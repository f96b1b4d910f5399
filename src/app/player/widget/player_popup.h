#pragma once

#include <QPointer>
#include <QWidget>

// A pop-up of the player (speed and quality menus, volume dialog): a transparent barrier over
// the whole window holding one panel; a click on the barrier closes it. It is a child of the
// window, never a window of its own, so it neither steals focus nor fires window events.
// Opened from the keyboard it takes the keyboard (takeKeyboard): Tab goes round its controls,
// Esc closes it, and the keyboard goes back to what had it before.
class PlayerPopup : public QWidget {
    Q_OBJECT
public:
    // Shows `panel` (taken over) at `panelRect`, given in the window's coordinates of `anchor`.
    static PlayerPopup* open(QWidget* anchor, QWidget* panel, const QRect& panelRect);

    QWidget* panel() const { return m_panel; }
    // Closes once; later calls do nothing. The pop-up deletes itself. The keyboard, if it was
    // inside, goes back to what had it when the pop-up opened.
    void dismiss();
    bool isDismissed() const { return m_dismissed; }
    // Gives the keyboard to `first` (a control of the panel).
    void takeKeyboard(QWidget* first);

Q_SIGNALS:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    explicit PlayerPopup(QWidget* window);
    bool holdsFocus() const;

    QPointer<QWidget> m_panel;
    // What had the keyboard when the pop-up opened.
    QPointer<QWidget> m_opener;
    bool m_dismissed = false;
};
