/*
 * Builds the parts shared by the sign-in and registration forms: underlined text fields with
 * clear, eye and link buttons, the agreement row, the rounded main button, the panel and the page
 * scaffolds. Keyboard handling comes from event filters parented to the widgets they watch.
 * KeyboardControl gives frameless buttons Enter and a focus tint, and EnterPresses sends Enter on
 * a field or box to the form's button. AgreementReminder is installed later and so is consulted
 * first; it stops Enter with a notice while the box is unticked. Focus is drawn only after
 * keyboard navigation, as showsKeyboardFocus decides.
 */
#include "views/loginsdk/login_form_parts.h"

#include "api/service/account_service.h"
#include "tools/log.h"
#include "tools/toast.h"
#include "tools/util.h"
#include "views/project/app_assets.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// kLine is white at low alpha and is drawn as each field's bottom rule; kBlue fills the enabled
// main button.
const QColor kLine(0xFF, 0xFF, 0xFF, 0x14);
const QColor kBlue(0x24, 0x97, 0xE9);

// Presses its button on Enter or Return (Space is the button's own), and tints it below its
// text or icon while the keyboard is on it: these buttons have no frame of their own to show it.
class KeyboardControl : public QObject {
public:
    // Parented to the button, so it is destroyed along with it.
    explicit KeyboardControl(QAbstractButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_button) return false;
        // The painter is opened and closed within this branch, before the button's own paint
        // handler opens one on the same event.
        if (event->type() == QEvent::Paint && showsKeyboardFocus(m_button)) {
            QPainter painter(m_button);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath tint;
            tint.addRoundedRect(QRectF(m_button->rect()), 3, 3);
            painter.fillPath(tint, QColor(0xFF, 0xFF, 0xFF, 0x26));
            return false; // the button paints over it
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (!key->isAutoRepeat()) m_button->click(); // does nothing while disabled
        // Return and Enter are always consumed, repeats included, so a held key neither clicks
        // again nor reaches the button's own key handling.
        return true;
    }

private:
    QAbstractButton* m_button;
};

// Enter or Return on a field or a check box of a form presses the form's button, once for each
// press: the repeats of a key held down do nothing (the button may be enabled again by then, or
// the keyboard have come here from a control that was pressed).
class EnterPresses : public QObject {
public:
    EnterPresses(QWidget* watched, QAbstractButton* target) : QObject(watched), m_target(target) {
        watched->installEventFilter(this); // installed last, so it sees the keys first
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (!key->isAutoRepeat() && m_target) m_target->click(); // does nothing while disabled
        return true;
    }

private:
    // Guarded, because the target button may be destroyed before the watched widget.
    QPointer<QAbstractButton> m_target;
};

// Enter while the agreement is not ticked: says what is missing, and sends nothing.
class AgreementReminder : public QObject {
public:
    AgreementReminder(QWidget* watched, QAbstractButton* box) : QObject(watched), m_box(box) {
        watched->installEventFilter(this); // installed after the form's EnterPresses: sees the keys first
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Lets every event through once the box is ticked or gone, so the EnterPresses behind it
        // can act.
        if (event->type() != QEvent::KeyPress || !m_box || m_box->isChecked()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (!key->isAutoRepeat()) Toast::showToast(LoginAgreementRow::reminderText());
        return true;
    }

private:
    QPointer<QAbstractButton> m_box;
};

} // namespace

bool showsKeyboardFocus(const QWidget* widget) {
    // As the platform style draws focus frames: once the keyboard has moved the focus.
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// For example, "#888888" yields
// QPushButton{border:none;background:transparent;padding:0;color:#888888;}. An empty colour adds
// no color rule and keeps the palette's text colour.
QString framelessButtonStyle(const QString& colour) {
    return QStringLiteral("QPushButton{border:none;background:transparent;padding:0;%1}")
        .arg(colour.isEmpty() ? QString() : QStringLiteral("color:%1;").arg(colour));
}

void keyboardControl(QAbstractButton* button) {
    // TabFocus keeps a mouse click from taking the focus; the filter is owned by the button.
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(new KeyboardControl(button));
}

QPushButton* loginImageButton(const QString& asset, QSize size, const QString& accessibleName, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFixedSize(size);
    // The pixmap is requested at scale 2.0 for the given logical size.
    button->setIcon(QIcon(AppAssets::pixmap(asset, size, 2.0)));
    button->setIconSize(size);
    button->setStyleSheet(framelessButtonStyle());
    button->setCursor(Qt::PointingHandCursor);
    keyboardControl(button);
    button->setAccessibleName(accessibleName);
    return button;
}

QWidget* loginDivider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // Mixes 0x1F toward white by 0x14/0xFF, kLine's alpha, giving an opaque grey. The product
    // 224·20 is 4480, and integer division by 255 gives 17, so each channel is 48.
    palette.setColor(QPalette::Window, QColor(0x1F + (0xFF - 0x1F) * 0x14 / 0xFF, 0x1F + (0xFF - 0x1F) * 0x14 / 0xFF,
                                              0x1F + (0xFF - 0x1F) * 0x14 / 0xFF));
    line->setPalette(palette);
    return line;
}

LoginTextField::LoginTextField(Options options, QWidget* parent) : QWidget(parent) {
    setFixedHeight(43); // 32 of text and 11 of bottom padding
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 11);
    layout->setSpacing(10);
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setMaxLength(options.maxLength);
    m_edit->setPlaceholderText(options.hint);
    m_edit->setFont(Theme::font(14));
    // An empty accessible name falls back to the placeholder hint.
    m_edit->setAccessibleName(options.accessibleName.isEmpty() ? options.hint : options.accessibleName);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:#FFFFFF;border:none;"
                                         "selection-background-color:#2497E9;}"));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    m_edit->setPalette(palette);
    // The pattern allows up to maxLength digits: a maxLength of 6 gives [0-9]{0,6}, and any other
    // character is refused as it is typed.
    if (options.digitsOnly)
        m_edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(options.maxLength)), m_edit));
    if (options.password) {
        m_edit->setEchoMode(QLineEdit::Password);
        // Appended to the first sheet rather than replacing it; 8226 is the code point of the
        // bullet.
        m_edit->setStyleSheet(m_edit->styleSheet() + QStringLiteral("QLineEdit{lineedit-password-character:8226;}"));
    }
    layout->addWidget(m_edit, 1);
    m_clear = loginImageButton(QStringLiteral("assets/images/guanbi.png"), QSize(14, 14), QStringLiteral("清除"), this);
    m_clear->hide();
    // Out of the Tab chain, as every button inside a field but the eye and the link: Tab from a
    // filled field goes on to the next field, never to the button that would empty it.
    m_clear->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);
    if (options.password) {
        m_eye = loginImageButton(QStringLiteral("assets/images/eyeclose.png"), QSize(16, 16), QStringLiteral("显示密码"), this);
        layout->addWidget(m_eye, 0, Qt::AlignVCenter);
    }
    // A null string means no link, while an empty but non-null one still makes an empty link
    // button.
    if (!options.link.isNull()) {
        m_link = new QPushButton(options.link, this);
        m_link->setFlat(true);
        m_link->setFont(Theme::font(14));
        m_link->setFixedHeight(21);
        m_link->setCursor(Qt::PointingHandCursor);
        keyboardControl(m_link);
        m_link->setAccessibleName(options.link);
        layout->addSpacing(95);
        layout->addWidget(m_link, 0, Qt::AlignVCenter);
        // Applies the enabled colour; m_link is already set, so setLink does not return early.
        setLink(options.link, true);
    }
    // textEdited fires only for the user's typing, so setText never raises edited. textChanged
    // also catches programmatic changes, so the clear button tracks those too.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateClear();
        Q_EMIT edited(text);
    });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { updateClear(); });
    // Clearing emits cleared instead, because clear does not fire textEdited.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_edit->clear();
        updateClear();
        Q_EMIT cleared();
    });
}

void LoginTextField::pressOnReturn(QAbstractButton* button) {
    // The filter is parented to the edit and installs itself there.
    new EnterPresses(m_edit, button);
}

void LoginTextField::updateClear() {
    m_clear->setVisible(!m_edit->text().isEmpty());
}

void LoginTextField::setCleanText(const QString& text) {
    // Equal text is left alone so the cursor does not jump. Otherwise the cursor moves to the end,
    // as it would after typing.
    if (m_edit->text() == text) return;
    m_edit->setText(text);
    m_edit->setCursorPosition(int(text.size()));
}

void loginTabOrder(const QList<QWidget*>& chain) {
    // Links each widget to the next, so {a, b, c} gives a then b, then b then c. A list of fewer
    // than two does nothing.
    for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void LoginTextField::setPasswordShown(bool shown) {
    m_edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // Only password fields have the eye; other fields just change their echo mode.
    if (m_eye) {
        const QString asset = shown ? QStringLiteral("assets/images/eyeopen.png") : QStringLiteral("assets/images/eyeclose.png");
        m_eye->setIcon(QIcon(AppAssets::pixmap(asset, QSize(16, 16), 2.0)));
        m_eye->setAccessibleName(shown ? QStringLiteral("隐藏密码") : QStringLiteral("显示密码"));
    }
}

void LoginTextField::setLink(const QString& text, bool enabled) {
    if (!m_link) return;
    // A countdown starts: the code is on its way, so the keyboard goes to the field it is typed
    // into rather than on down the chain from the link that is about to be disabled. The link may
    // have been disabled already while the number was checked, the focus gone on from it.
    if (!enabled && Navigator::keyboardIsWith(m_link)) m_edit->setFocus(Qt::OtherFocusReason);
    m_link->setText(text);
    m_link->setAccessibleName(text);
    m_link->setStyleSheet(
        framelessButtonStyle(enabled ? QStringLiteral("#2497E9") : QStringLiteral("#666666")));
}

// Replaces the base paint with a 1-pixel kLine rule along the bottom row; the 11 pixels of bottom
// margin keep the text above it.
void LoginTextField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), kLine);
}

LoginMainButton::LoginMainButton(const QString& text, int pointSize, QColor disabledFill, QWidget* parent)
    : QPushButton(text, parent), m_disabledFill(disabledFill) {
    setFixedHeight(46);
    setFont(Theme::font(pointSize));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    setFocusPolicy(Qt::TabFocus); // a click leaves the focus in the field
}

void LoginMainButton::keyPressEvent(QKeyEvent* event) {
    // Return and Enter click even without default-button status; repeats of a held key and all
    // other keys go to QPushButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void LoginMainButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of 23, half the fixed height of 46, gives round ends. The focus ring is inset by 1
    // so its 2-pixel pen stays inside, with radius 22 to match.
    path.addRoundedRect(QRectF(rect()), 23, 23);
    painter.fillPath(path, isEnabled() ? kBlue : m_disabledFill);
    if (showsKeyboardFocus(this)) {
        painter.setPen(QPen(Theme::white, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 22, 22);
    }
    // Disabled text is drawn at half alpha over the disabled fill the caller chose.
    painter.setPen(isEnabled() ? Theme::white : QColor(0xFF, 0xFF, 0xFF, 0x7F));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

LoginAgreementRow::LoginAgreementRow(QColor linkColour, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_box = loginImageButton(QStringLiteral("assets/images/unselected.png"), QSize(15, 15), QStringLiteral("同意条款"), this);
    // Checkable, so a click flips the checked state before toggled is emitted. setTicked then
    // brings both the state and the icon into line with the model.
    m_box->setCheckable(true);
    layout->addWidget(m_box);
    layout->addSpacing(6);
    auto* text = new QLabel(QStringLiteral("同意澜昱的 "), this);
    text->setFont(Theme::font(13));
    text->setStyleSheet(QStringLiteral("color:#666666;"));
    layout->addWidget(text);
    m_link = new QPushButton(QStringLiteral("服务条款细则及隐私政策"), this);
    QFont font = Theme::font(13);
    font.setUnderline(true);
    m_link->setFont(font);
    m_link->setCursor(Qt::PointingHandCursor);
    keyboardControl(m_link);
    m_link->setAccessibleName(m_link->text());
    m_link->setStyleSheet(framelessButtonStyle(linkColour.name()));
    layout->addWidget(m_link);
    layout->addStretch();
    connect(m_box, &QPushButton::clicked, this, &LoginAgreementRow::toggled);
    connect(m_link, &QPushButton::clicked, this, [] {
        Log::d(QStringLiteral("点"));
        auto open = Util::jumpLaunchURL(AccountService::termsUrl());
        Q_UNUSED(open);
    });
}

void LoginAgreementRow::pressOnReturn(QAbstractButton* button) {
    // Only Space and a click tick the box; Enter on it sends the form.
    new EnterPresses(m_box, button);
}

void LoginAgreementRow::remindOnReturn(const QList<QWidget*>& fields) {
    // Puts one reminder on each field plus one on the box itself. It must follow pressOnReturn on
    // the same widgets so it sees Enter before EnterPresses does.
    for (QWidget* field : fields) new AgreementReminder(field, m_box);
    new AgreementReminder(m_box, m_box);
}

QString LoginAgreementRow::reminderText() { return QStringLiteral("请先阅读并同意服务条款细则及隐私政策"); }

void LoginAgreementRow::setTicked(bool ticked) {
    m_box->setChecked(ticked);
    // The icon, not the frameless button's look, shows whether the box is ticked.
    m_box->setIcon(QIcon(AppAssets::pixmap(
        ticked ? QStringLiteral("assets/images/selected.png") : QStringLiteral("assets/images/unselected.png"),
        QSize(15, 15), 2.0)));
}

LoginPanel::LoginPanel(QWidget* parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
    // Translucent, so the corners outside the rounded rectangle painted below stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void LoginPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, Theme::dialogPanel);
}

// Hands the back and close buttons out through the two pointers, which must not be null. The title
// sits between the buttons and takes the spare width.
QWidget* registrationHeader(QWidget* parent, QPushButton** back, QPushButton** close) {
    auto* header = new QWidget(parent);
    header->setFixedHeight(60);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(18, 0, 18, 0);
    *back = loginImageButton(QStringLiteral("assets/images/arrowback.png"), QSize(18, 18), QStringLiteral("返回"), header);
    *close = loginImageButton(QStringLiteral("assets/images/closebtn.png"), QSize(18, 18), QStringLiteral("关闭"), header);
    auto* title = new QLabel(QStringLiteral("设置密码"), header);
    title->setFont(Theme::font(17));
    title->setStyleSheet(QStringLiteral("color:#FFFFFF;"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(*back);
    layout->addWidget(title, 1);
    layout->addWidget(*close);
    return header;
}

QVBoxLayout* loginTabForm(QWidget* page) {
    // The form is fixed at 420 wide and centred horizontally. The returned layout's parentWidget
    // is that form, which callers use as the parent of their controls.
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* form = new QWidget(page);
    form->setFixedWidth(420);
    outer->addWidget(form, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 40, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QVBoxLayout* registrationForm(QWidget* page, const QString& accessibleName, int top, QPushButton** back,
                              QPushButton** close) {
    // Marks the page as a login route through a dynamic property and gives it the panel's fixed
    // size.
    page->setProperty("loginRoute", true);
    page->setAccessibleName(accessibleName);
    page->setFixedSize(LoginPanel::kWidth, LoginPanel::kHeight);
    auto* panel = new LoginPanel(page);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(registrationHeader(panel, back, close));
    layout->addWidget(loginDivider(panel));
    auto* form = new QWidget(panel);
    form->setFixedWidth(420);
    auto* formLayout = new QVBoxLayout(form);
    // top sets how far below the divider the form's first control starts.
    formLayout->setContentsMargins(0, top, 0, 0);
    formLayout->setSpacing(0);
    // Stretch 1 lets the form take the panel's remaining height under the header and divider.
    layout->addWidget(form, 1, Qt::AlignHCenter);
    return formLayout;
}
