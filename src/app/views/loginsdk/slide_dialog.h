#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

class SlideCaptchaModel;
class SlideVerifyNotifier;
class QPushButton;
class QVariantAnimation;

// The slide slider of the captcha: a rounded bar with a blurred grip, dragged in whole steps.
class SlideCaptchaSlider : public QWidget {
    Q_OBJECT
public:
    SlideCaptchaSlider(SlideCaptchaModel* model, QWidget* parent = nullptr);
    // The slider's value for a pointer at `x` (whole steps from 0 to the slider's width).
    double valueAt(double x) const;

Q_SIGNALS:
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Left and Right move one step, Home back to the start; Space, Enter or Return let go.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    SlideCaptchaModel* m_model;
    bool m_dragging = false;
};

// The slide-image captcha the account service asks for before it sends a code. The page that
// opened it answers each slide through `isSuccessV`: true closes it with "1", false brings a new
// puzzle; the close icon closes it with "0".
class SlideDialog : public QWidget {
    Q_OBJECT
public:
    using VerifyCallback = std::function<QCoro::Task<void>(QString captchaId, QString value)>;
    SlideDialog(SlideVerifyNotifier* isSuccessV, VerifyCallback verify, QWidget* parent = nullptr);
    ~SlideDialog() override;

    SlideCaptchaModel* model() const { return m_model; }
    SlideCaptchaSlider* slider() const { return m_slider; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* closeButton() const { return m_close; }
    QImage background() const { return m_background; }
    // Lets go of the slider at its current value: the page gets the id and the slide value.
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void paintPuzzle(QPainter& painter, const QRectF& area);

    SlideCaptchaModel* m_model;
    QPointer<SlideVerifyNotifier> m_isSuccessV;
    VerifyCallback m_verify;
    SlideCaptchaSlider* m_slider;
    QPushButton* m_refresh;
    QPushButton* m_close;
    QWidget* m_puzzle;
    QVariantAnimation* m_turn;
    QImage m_background, m_piece;
    QString m_backgroundUrl, m_pieceUrl;
};
