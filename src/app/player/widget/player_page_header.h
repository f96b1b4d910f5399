#pragma once

#include <QWidget>

class PlayerGestureDector;
class QLabel;

// The player page's top bar: the playing video's name and "打开主界面", which leaves the page.
// Docked (windowed with the side panel shown) it is a solid 54-pixel bar; otherwise it lies
// 120 pixels high over the top of the picture, on a gradient.
class PlayerPageHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDockedHeight = 54;
    static constexpr int kOverlaidHeight = 120;

    explicit PlayerPageHeader(QWidget* parent = nullptr);

    void setDocked(bool docked);
    bool isDocked() const { return m_docked; }
    void setTitle(const QString& name);
    QString title() const;
    // More than 50 UTF-16 units: the first 50 and "...".
    static QString shortTitle(const QString& name);

    QWidget* backHomeButton() const { return m_back; }
    // A press on "打开主界面" is held.
    bool isBackPressed() const;
    bool isBackHovered() const { return m_backHovered; }
    QString backImage() const;
    QColor backTextColor() const;

Q_SIGNALS:
    void backHomeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshBack();

    bool m_docked = true;
    bool m_backHovered = false;
    QLabel* m_title;
    QWidget* m_back;
    QLabel* m_backIcon;
    QLabel* m_backText;
    PlayerGestureDector* m_backGestures;
};
