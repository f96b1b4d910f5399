#pragma once

#include "models/slide_image.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cmath>

class SlideVerifyNotifier;

// The slide captcha's puzzle and arithmetic: every size derives from the scale of the decoded
// 288-pixel background, so the slide value the service gets matches the picture.
class SlideCaptchaModel : public QObject {
    Q_OBJECT
public:
    explicit SlideCaptchaModel(QObject* parent = nullptr);

    static constexpr double kDialogWidth = 0.5 * 670;
    static constexpr double kDialogHeight = 286;

    static double floor1(double v) { return std::floor(v * 10) / 10; }
    double scale() const { return m_scale; }
    double itemW() const { return floor1(16 / m_scale); }
    double itemH() const { return floor1(58 / m_scale); }
    double sliderImgL() const { return floor1(40 / m_scale); }
    double realW() const { return 16 * itemW() + 0.001; }
    double sliderRailLength() const { return realW() - 64; }
    int sliderSteps() const { return int(sliderRailLength()); }
    double dragLimit() const { return realW() - 64 - 3; }

    double sliderValue() const { return m_sliderValue; }
    // A drag beyond the limit is ignored.
    void drag(double value);
    // The value sent when the slider is let go, as a decimal integer.
    QString releaseValue() const;
    double pieceLeft() const;
    double pieceTop() const;
    // The horizontal alignment (−1 left … +1 right) of background column `c` in a cell.
    static double alignmentX(int c);
    static double alignmentY(int cell) { return cell < 16 ? 0.9666666666666667 : -0.9666666666666667; }

    const SlideImage& slideImage() const { return m_slideImage; }
    bool isFirstBuild() const { return m_isFirstBuild; }
    void built() { m_isFirstBuild = false; }
    bool refreshing() const { return m_refreshing; }

    // Fetches a puzzle; the slider stays where it is.
    QCoro::Task<void> getInitImgRequest();
    // The page's answer through the notifier: true closes, false brings a new puzzle.
    void listen(SlideVerifyNotifier* notifier);

Q_SIGNALS:
    void changed();
    void solved();

private:
    double m_scale;
    double m_sliderValue = 0;
    SlideImage m_slideImage;
    bool m_isFirstBuild = true;
    bool m_refreshing = false;
    QPointer<SlideVerifyNotifier> m_notifier;
};
