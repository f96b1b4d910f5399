#pragma once

#include <QWidget>
#include <functional>

class PaintedButton;

// The signed-in user's pop-up under the avatar: picture, nickname and UID, the membership
// button (and end date for members), and sign-out. Read from the signed-in user when made.
class UserOverLayView : public QWidget {
    Q_OBJECT
public:
    explicit UserOverLayView(std::function<void()> close, QWidget* parent = nullptr);

    PaintedButton* membershipButton() const { return m_membership; }
    QWidget* footer() const { return m_footer; }
    // The member line as shown (plain text); empty for non-members.
    QString memberLine() const;

    static constexpr int kWidth = 270;
    static constexpr int kHeight = 206;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_close;
    PaintedButton* m_membership = nullptr;
    QWidget* m_footer = nullptr;
    class QLabel* m_memberLine = nullptr;
};
