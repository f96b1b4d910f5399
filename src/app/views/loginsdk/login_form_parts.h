#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The form elements the sign-in tabs and the registration pages share.

// A text field: white text on no fill, a grey hint and a thin bottom line; optional clear
// button (shown while there is text, never reached by Tab), show-password eye and trailing link.
class LoginTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString hint;
        int maxLength = 32767;
        bool digitsOnly = false;
        bool password = false;  // drawn with "•" unless shown; has the eye
        QString link;           // a get-code link at the right end
        QString accessibleName;
    };
    explicit LoginTextField(Options options, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    // Enter or Return in the field presses `button` (nothing while it is disabled), once for each
    // press of the key.
    void pressOnReturn(QAbstractButton* button);
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* eyeButton() const { return m_eye; }
    QPushButton* linkButton() const { return m_link; }
    // Replaces the text (cleaned by the page) and puts the cursor at its end.
    void setCleanText(const QString& text);
    void setPasswordShown(bool shown);
    // The link's text and colour: blue while a code may be requested, grey during a countdown.
    void setLink(const QString& text, bool enabled);

Q_SIGNALS:
    void edited(const QString& text);
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateClear();

    QLineEdit* m_edit;
    QPushButton* m_clear;
    QPushButton* m_eye = nullptr;
    QPushButton* m_link = nullptr;
};

// The main button: 46 high, fully rounded, blue when enabled and faded when not.
class LoginMainButton : public QPushButton {
    Q_OBJECT
public:
    LoginMainButton(const QString& text, int pointSize, QColor disabledFill, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_disabledFill;
};

// "同意澜昱的 服务条款细则及隐私政策" with its tick box; the link opens the terms.
class LoginAgreementRow : public QWidget {
    Q_OBJECT
public:
    LoginAgreementRow(QColor linkColour, QWidget* parent = nullptr);
    void setTicked(bool ticked);
    // Enter or Return on the box presses `button`, as in the form's fields; it never ticks it.
    void pressOnReturn(QAbstractButton* button);
    // Enter or Return in `fields` or on the box while the box is unticked shows a toast that
    // says so, instead of pressing the form's button (which is disabled then). Call it after
    // every pressOnReturn of the form.
    void remindOnReturn(const QList<QWidget*>& fields);
    QPushButton* box() const { return m_box; }

    // What that toast says.
    static QString reminderText();
    QPushButton* link() const { return m_link; }

Q_SIGNALS:
    void toggled();

private:
    QPushButton* m_box;
    QPushButton* m_link;
};

// The dialog panel: 550 × 450, #1F1F1F, corner radius 12.
class LoginPanel : public QWidget {
    Q_OBJECT
public:
    explicit LoginPanel(QWidget* parent = nullptr);
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 450;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A control the keyboard reaches: Tab stops at it (a click leaves the focus in the field being
// typed in) and Space, Enter or Return presses it; it is tinted while the keyboard is on it.
void keyboardControl(QAbstractButton* button);
// Tab goes through `chain` in this order (the page's fields first, then its controls).
void loginTabOrder(const QList<QWidget*>& chain);
// `widget` has the focus and the keyboard put it there: the moment to draw a focus mark.
bool showsKeyboardFocus(const QWidget* widget);
// The style of a text or image button without a frame, in `colour` (none: the palette's).
QString framelessButtonStyle(const QString& colour = QString());
// An image button of the given size drawn from an asset.
QPushButton* loginImageButton(const QString& asset, QSize size, const QString& accessibleName, QWidget* parent);
// A 1-high #14FFFFFF divider.
QWidget* loginDivider(QWidget* parent);
// The registration pages' header: back, the title "设置密码", close.
QWidget* registrationHeader(QWidget* parent, QPushButton** back, QPushButton** close);
// A sign-in tab's column: 420 wide, centred in `page`, 40 from the top; its layout.
QVBoxLayout* loginTabForm(QWidget* page);
// A registration page: the panel with its header and divider, then the form column (420 wide,
// centred, `top` from the divider); yields the column's layout.
QVBoxLayout* registrationForm(QWidget* page, const QString& accessibleName, int top, QPushButton** back,
                              QPushButton** close);
