#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class PaintedButton;

// The signed-in user's pop-up under the avatar: picture, nickname and UID, the membership
// button (and end date for members), and sign-out. Read from the signed-in user when made.
// It remembers what had the focus when it opened (the avatar, when keys opened it): Esc closes
// it and gives the focus back there; Tab and the arrows go round its two entries.
class UserOverLayView : public QWidget {
    Q_OBJECT
public:
    explicit UserOverLayView(std::function<void()> close, QWidget* parent = nullptr);

    PaintedButton* membershipButton() const { return m_membership; }
    QWidget* footer() const { return m_footer; }
    // The member line as shown (plain text); empty for non-members.
    QString memberLine() const;
    // What had the focus when the pop-up opened.
    QWidget* opener() const { return m_opener; }
    // Closes the pop-up as Esc does: the focus goes back to the opener.
    void closeByKey();
    // Opened from the keyboard: its first entry takes the keyboard.
    void takeKeyboard();

    static constexpr int kWidth = 270;
    static constexpr int kHeight = 206;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_close;
    PaintedButton* m_membership = nullptr;
    QWidget* m_footer = nullptr;
    class QLabel* m_memberLine = nullptr;
    QPointer<QWidget> m_opener;
    bool m_closing = false;
};
