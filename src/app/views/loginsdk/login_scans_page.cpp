/*
 * Builds the QR sign-in tab: an illustration, two lines of instructions and a white rounded box
 * holding the code image, under a translucent mask that carries a message and a retry button.
 * LoginScansModel runs the flow; the constructor asks it for a timestamp at once, and each changed
 * signal runs refresh. refresh shows or hides the mask, copies its texts and loads the QR image
 * whenever the model's URL changes. signedIn pops the dialog, and the user provider is handed over
 * on each show.
 */
#include "views/loginsdk/login_scans_page.h"

#include "view_models/login_scans_model.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_page.h"
#include "views/project/app_assets.h"
#include "views/project/image_loader.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A box with rounded corners filled with one colour.
class RoundBox : public QWidget {
public:
    // Paints only its rounded shape, so the corners outside the radius stay transparent.
    RoundBox(QColor colour, qreal radius, QWidget* parent) : QWidget(parent), m_colour(colour), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, m_colour);
    }

private:
    QColor m_colour;
    qreal m_radius;
};

// A 14-point label in the given colour, used for the instruction lines.
QLabel* text(const QString& content, const QString& colour, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setFont(Theme::font(14));
    label->setStyleSheet(QStringLiteral("color:%1;").arg(colour));
    return label;
}

} // namespace

LoginScans::LoginScans(QWidget* parent) : QWidget(parent), m_model(new LoginScansModel(this)) {
    setObjectName(QStringLiteral("loginScans"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(62, 0, 0, 0);
    layout->setSpacing(0);

    auto* illustration = new QLabel(this);
    illustration->setPixmap(AppAssets::pixmap(QStringLiteral("assets/images/scanll.png"), QSize(182, 342), 2.0));
    illustration->setFixedSize(182, 342);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 23, 0, 0);
    left->addWidget(illustration);
    left->addStretch();
    layout->addLayout(left);
    layout->addSpacing(73);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 61, 0, 0);
    column->setSpacing(0);
    auto* first = new QHBoxLayout;
    first->setSpacing(0);
    first->addWidget(text(QStringLiteral("打开"), QStringLiteral("#999999"), this));
    first->addWidget(text(QStringLiteral("澜昱视频手机APP"), QStringLiteral("#E42112"), this));
    first->addStretch();
    column->addLayout(first);
    column->addSpacing(2);
    column->addWidget(text(QStringLiteral("首页-扫一扫"), QStringLiteral("#999999"), this));
    column->addSpacing(12);

    // The 142-square code sits 10 in from each side of the 162-square box, leaving a white frame
    // around it.
    m_box = new RoundBox(Qt::white, 12, this);
    m_box->setFixedSize(162, 162);
    m_code = new QLabel(m_box);
    m_code->setGeometry(10, 10, 142, 142);
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setAccessibleName(QStringLiteral("登录二维码"));
    // The mask is created after the code label as a sibling covering the whole box, so it is drawn
    // over the code.
    m_mask = new RoundBox(QColor(0, 0, 0, 0x4C), 12, m_box);
    m_mask->setGeometry(0, 0, 162, 162);
    auto* maskLayout = new QVBoxLayout(m_mask);
    maskLayout->setAlignment(Qt::AlignCenter);
    maskLayout->setSpacing(0);
    m_maskText = new QLabel(m_mask);
    m_maskText->setFont(Theme::font(14));
    m_maskText->setStyleSheet(QStringLiteral("color:#FFFFFF;"));
    m_maskText->setAlignment(Qt::AlignCenter);
    m_maskButton = new QPushButton(m_mask);
    m_maskButton->setFixedSize(140, 30);
    m_maskButton->setFont(Theme::font(14));
    m_maskButton->setCursor(Qt::PointingHandCursor);
    m_maskButton->setStyleSheet(
        QStringLiteral("QPushButton{border:none;border-radius:15px;background:#2196F3;color:#FFFFFF;}"
                       "QPushButton:focus{border:2px solid #FFFFFF;}")); // reached by Tab only
    keyboardControl(m_maskButton);
    maskLayout->addWidget(m_maskText, 0, Qt::AlignCenter);
    maskLayout->addSpacing(30);
    maskLayout->addWidget(m_maskButton, 0, Qt::AlignCenter);
    // Retry goes straight to the model; the new code and the mask's state arrive through changed.
    connect(m_maskButton, &QPushButton::clicked, m_model, &LoginScansModel::retryRequestQrCode);
    column->addWidget(m_box);
    column->addStretch();
    layout->addLayout(column);
    layout->addStretch();

    connect(m_model, &LoginScansModel::changed, this, &LoginScans::refresh);
    connect(m_model, &LoginScansModel::signedIn, this, [this] { LoginPage::popLoginRoutes(this, 1); });
    refresh();
    // The task is not awaited; its results reach the page through changed.
    auto create = m_model->requestTimestamp(true);
    Q_UNUSED(create);
}

LoginScans::~LoginScans() = default;

void LoginScans::showEvent(QShowEvent* event) {
    m_model->setUserProvider(LoginPage::userProvider(this));
    QWidget::showEvent(event);
}

void LoginScans::refresh() {
    // The mask's visibility and texts are set on every change, even when the URL stays the same.
    m_mask->setVisible(m_model->showMask());
    m_maskText->setText(m_model->showText());
    m_maskButton->setText(m_model->showBtnText());
    m_maskButton->setAccessibleName(m_model->showBtnText());
    const QString url = m_model->qrImg();
    // A repeated URL returns here, so a change elsewhere in the model does not reload the image.
    if (url == m_shownUrl) return;
    m_shownUrl = url;
    // An empty URL is still recorded, so a load still under way for the previous URL is dropped
    // when it arrives; the label keeps what it shows.
    if (url.isEmpty()) return;
    ImageLoader::instance().load(url, this, [this, url](const QImage& image) {
        // A result for a URL that is no longer current, or a failed load giving a null image, is
        // dropped.
        if (url != m_shownUrl || image.isNull()) return;
        // The unscaled image is kept for codeImage; only the label gets the scaled copy.
        m_image = image;
        const qreal ratio = devicePixelRatioF();
        // Scaled in device pixels and tagged with the ratio: at ratio 2 the image becomes 284×284
        // and still shows as 142×142.
        QPixmap pixmap = QPixmap::fromImage(
            image.scaled(QSize(142, 142) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        m_code->setPixmap(pixmap);
    });
}
