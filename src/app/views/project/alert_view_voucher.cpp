/*
 * Builds the voucher dialog: a black heading, four rich-text detail lines that pair a grey label
 * with a gold value, and a centred row of rounded buttons, one per action. It sits in a fixed 400
 * by 260 panel painted light grey with rounded corners. lines() turns each label's HTML back into
 * plain text, so the details can be read as they are shown.
 */
#include "views/project/alert_view_voucher.h"

#include "views/project/painted_button.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QColor kLabelText(0, 0, 0, 0x8A); // 54 % black

// The text is escaped before it is wrapped, so a film name containing markup shows literally. The
// colour is written as #AARRGGBB so that its alpha survives; kLabelText depends on this for its
// grey.
QString styled(const QString& text, const QColor& colour)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(QColor::HexArgb), text.toHtmlEscaped());
}

QLabel* line(const QString& html, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText); // built from escaped pieces only
    label->setText(html);
    label->setFont(Theme::font(16));
    return label;
}

} // namespace

AlertViewVoucher::AlertViewVoucher(QString title, QList<AlertViewAction> actions, QStringList details, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("alertViewVoucher"));
    setAccessibleName(title);
    while (details.size() < 4) details.append(QString());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(8);

    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Theme::font(26));
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    heading->setPalette(palette);
    column->addWidget(heading);
    column->addSpacing(4);

    const QString unit = QStringLiteral("张");
    // On the film line, the label and the name share one grey span. The other three lines colour
    // their value gold, and the two counts get the 张 suffix, so details[1] of "1" shows as
    // 本次使用：1张.
    m_lines = {
        line(styled(QStringLiteral("影片名称：") + details[0], kLabelText), this),
        line(styled(QStringLiteral("本次使用："), kLabelText) + styled(details[1] + unit, Theme::gold), this),
        line(styled(QStringLiteral("剩余观影券："), kLabelText) + styled(details[2] + unit, Theme::gold), this),
        line(styled(QStringLiteral("观影有效期至："), kLabelText) + styled(details[3], Theme::gold), this),
    };
    for (QLabel* label : std::as_const(m_lines)) column->addWidget(label);
    column->addStretch();

    auto* row = new QHBoxLayout();
    row->setSpacing(24);
    row->addStretch();
    for (const AlertViewAction& action : std::as_const(m_actions)) {
        PaintedButton::Look look;
        look.size = QSize(105, 36);
        look.radius = 15;
        // Destructive actions get the gold fill, and any other type gets a flat grey one.
        look.fill = action.type == AlertViewActionType::destructive ? Theme::gold : QColor(0x9E, 0x9E, 0x9E);
        look.textColor = Theme::white;
        look.font = Theme::font(15);
        auto* button = new PaintedButton(action.title, look, this);
        connect(button, &QAbstractButton::clicked, this, [onPressed = action.onPressed] {
            if (onPressed) onPressed();
        });
        m_buttons.append(button);
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);

    setFixedSize(kWidth, kPanelHeight);
}

QStringList AlertViewVoucher::lines() const
{
    QStringList result;
    for (const QLabel* label : m_lines) {
        // A fresh document per label parses the HTML, dropping the spans and undoing the escaping,
        // so the result is the text as it reads on screen.
        QTextDocument document;
        document.setHtml(label->text());
        result.append(document.toPlainText());
    }
    return result;
}

void AlertViewVoucher::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(panel, QColor(0xF5, 0xF5, 0xF5));
}
