/*
 * Builds the set-password page of registration: header, password field, a pointer arrow, then a
 * box with three rules, their ticks and a three-bar strength meter, and 下一步. Each edit has its
 * Chinese characters removed, is written back into the field and goes to LoginSetpasswordModel.
 * The model's changed signal runs refresh, which colours the rules and meter, shows ticks, enables
 * the button and shows or hides the password. goSmsVerify pushes the SMS verify page with the
 * mobile, the password and two further values.
 */
#include "views/loginsdk/login_setpassword_page.h"

#include "view_models/login_model_base.h"
#include "view_models/login_setpassword_model.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_message_page.h"
#include "views/loginsdk/login_page.h"
#include "views/loginsdk/login_smsverify_page.h"
#include "views/project/app_assets.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One bar of the strength meter; the first rounds its left corners, the last its right ones.
class StrengthBar : public QWidget {
public:
    // Three 127-wide bars with 2 between them span 385.
    StrengthBar(int position, QWidget* parent) : QWidget(parent), m_position(position) { setFixedSize(127, 6); }
    void setColour(QColor colour) {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QPainterPath path;
        const qreal radius = 4;
        // The middle bar has square corners on both sides; only the outer ends of the meter are
        // rounded.
        if (m_position == 1) {
            path.addRect(r);
        } else {
            path.addRoundedRect(r, radius, radius);
            // Square off the side that meets the next bar.
            QPainterPath square;
            // Position 0 squares off its right half, keeping only its left corners round; position
            // 2 squares off its left half. At width 127 the square starts at 63.5.
            square.addRect(m_position == 0 ? QRectF(r.center().x(), r.top(), r.width() / 2, r.height())
                                           : QRectF(r.left(), r.top(), r.width() / 2, r.height()));
            path = path.united(square);
        }
        painter.fillPath(path, m_colour);
    }

private:
    int m_position;
    QColor m_colour = QColor(0x55, 0x55, 0x55);
};

class RulesBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A faint white fill with radius 4 behind the rules and the meter.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, QColor(0xFF, 0xFF, 0xFF, 0x0F));
    }
};

} // namespace

LoginSetpassword::LoginSetpassword(const QString& mobile, QWidget* parent)
    : QWidget(parent), m_model(new LoginSetpasswordModel(mobile, this)) {
    setObjectName(QStringLiteral("loginSetpassword"));
    QVBoxLayout* formLayout = registrationForm(this, QStringLiteral("设置密码"), 40, &m_back, &m_close);
    QWidget* form = formLayout->parentWidget();
    // At most 16 characters, the upper end of the length rule shown below.
    m_password = new LoginTextField({QStringLiteral("请输入密码"), 16, false, true, QString(), QStringLiteral("密码")}, form);
    formLayout->addWidget(m_password);
    formLayout->addSpacing(13);
    auto* pointer = new QLabel(form);
    pointer->setPixmap(AppAssets::pixmap(QStringLiteral("assets/images/toparrow.png"), QSize(14, 7), 2.0));
    pointer->setFixedSize(14, 7);
    formLayout->addWidget(pointer, 0, Qt::AlignHCenter);

    auto* rules = new RulesBox(form);
    rules->setFixedHeight(138);
    auto* rulesLayout = new QVBoxLayout(rules);
    rulesLayout->setContentsMargins(18, 12, 17, 0);
    rulesLayout->setSpacing(8);
    for (const QString& rule : {QStringLiteral("长度为6-16位,支持字母/数字/符号"),
                                QStringLiteral("不能与您的邮箱地址或手机号码相同"),
                                QStringLiteral("不可设置为常见简单弱密码")}) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* text = new QLabel(rule, rules);
        text->setFont(Theme::font(13));
        auto* tick = new QLabel(rules);
        tick->setPixmap(AppAssets::pixmap(QStringLiteral("assets/images/duigou.png"), QSize(12, 7), 2.0));
        tick->setFixedSize(12, 7);
        line->addWidget(text);
        line->addWidget(tick);
        line->addStretch();
        rulesLayout->addLayout(line);
        m_ruleTexts.append(text);
        m_ruleTicks.append(tick);
    }
    // A spacer gets no layout spacing of its own, so the 8 of spacing and this 6 put 14 between
    // the last rule and the bars.
    rulesLayout->addSpacing(14 - 8);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(2);
    const QStringList labels{QStringLiteral("弱"), QStringLiteral("中"), QStringLiteral("强")};
    for (int i = 0; i < 3; ++i) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        auto* bar = new StrengthBar(i, rules);
        auto* label = new QLabel(labels[i], rules);
        label->setFont(Theme::font(13));
        label->setStyleSheet(QStringLiteral("color:#777777;"));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(bar);
        column->addWidget(label);
        bars->addLayout(column);
        m_bars.append(bar);
    }
    bars->addStretch();
    rulesLayout->addLayout(bars);
    rulesLayout->addStretch();
    formLayout->addWidget(rules);
    formLayout->addSpacing(72);
    // While disabled the button is filled with faint white.
    m_next = new LoginMainButton(QStringLiteral("下一步"), 17, QColor(0xFF, 0xFF, 0xFF, 0x19), form);
    formLayout->addWidget(m_next);
    formLayout->addStretch();
    m_password->pressOnReturn(m_next);

    connect(m_password, &LoginTextField::edited, m_model, [this](const QString& text) {
        // The cleaned text is written back so the field never keeps Chinese characters, and the
        // model gets that same text.
        const QString clean = LoginModelBase::withoutChinese(text);
        m_password->setCleanText(clean);
        m_model->setPassword(clean);
    });
    // cleared carries no text, so the model's password is set empty here.
    connect(m_password, &LoginTextField::cleared, m_model, [this] { m_model->setPassword(QString()); });
    connect(m_password->eyeButton(), &QPushButton::clicked, m_model, &LoginSetpasswordModel::toggleShowPwd);
    // Back pops only this page; close pops up to two sign-in routes, this page and the one
    // beneath, where each carries the loginRoute mark.
    connect(m_back, &QPushButton::clicked, this, [this] { LoginPage::popLoginRoutes(this, 1); });
    connect(m_close, &QPushButton::clicked, this, [this] { LoginPage::popLoginRoutes(this, 2); });
    connect(m_next, &QPushButton::clicked, m_model, [this] {
        // The task is not awaited; the move to SMS verification comes through goSmsVerify.
        auto next = m_model->next();
        Q_UNUSED(next);
    });
    connect(m_model, &LoginSetpasswordModel::changed, this, &LoginSetpassword::refresh);
    connect(m_model, &LoginSetpasswordModel::goSmsVerify, this,
            [this](const QString& mobile, const QString& password, const QString& id, const QString& value) {
                if (Navigator* navigator = Navigator::of(this))
                    navigator->push(new LoginSmsVerify(mobile, password, id, value), LoginPage::routeOptions());
            });
    // The model's SMS sender gets the same slide captcha as the SMS tab.
    connectCaptcha(this, m_model->sender());
    refresh();
}

LoginSetpassword::~LoginSetpassword() {
    m_password->edit()->clear();
}

void LoginSetpassword::refresh() {
    // Same order as the rule lines built above: length, not the mobile or email, not weak.
    const bool met[3] = {m_model->isLengthOk(), m_model->isNotMobile(), m_model->isNotWeak()};
    for (int i = 0; i < 3; ++i) {
        m_ruleTexts[i]->setStyleSheet(QStringLiteral("color:%1;").arg(met[i] ? QStringLiteral("#6EB40F")
                                                                              : QStringLiteral("#666666")));
        // The tick keeps its place while hidden.
        QSizePolicy policy = m_ruleTicks[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_ruleTicks[i]->setSizePolicy(policy);
        // A rule's tick shows only while that rule is met.
        m_ruleTicks[i]->setVisible(met[i]);
    }
    const auto colours = m_model->strengthColors();
    // m_bars holds only the StrengthBars made above, in position order; colours must have at least
    // three entries.
    for (int i = 0; i < 3; ++i) static_cast<StrengthBar*>(m_bars[i])->setColour(colours[size_t(i)]);
    m_next->setEnabled(m_model->isNextEnabled());
    // The field shows the password in plain text or as dots, following the model's show flag.
    m_password->setPasswordShown(m_model->isShowPwd());
}
