#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

// The player page's view-state holders. Each emits changed() once after a notifying setter.

// Overlay slots, control-bar and full-screen flags and the speed list of one player page. The
// overlays are views of the page; the controller does not own them.
class VoraPlayerUIController : public QObject {
    Q_OBJECT
public:
    explicit VoraPlayerUIController(QObject* parent = nullptr) : QObject(parent) {}

    const QString tag = QStringLiteral("VoraPlayerUIController");
    const QStringList speeds{QStringLiteral("3.0"), QStringLiteral("2.0"), QStringLiteral("1.5"),
                             QStringLiteral("1.25"), QStringLiteral("1.0"), QStringLiteral("0.75")};

    bool isFullScreen() const { return m_isFullScreen; }
    bool isHiddenControlBar() const { return m_isHiddenControlBar; }
    bool isPlayCircleLoading() const { return m_loading; }
    QWidget* centerOverlay() const { return m_center; }
    QWidget* bottomOverlay() const { return m_bottom; }
    QWidget* topOverlay() const { return m_top; }
    QWidget* errorOverlay() const { return m_error; }

    void showPlayCircleLoading() { m_loading = true; }
    void hiddenPlayCircleLoading();
    void setControlBarState(bool hidden, bool notify);
    void setCenterOverlay(QWidget* view, bool notify);
    void setBottomOverlay(QWidget* view, int delay = 0, bool isNofify = true);
    // A non-empty text becomes a bottom tip made by the page's tip factory.
    void showBottomTips(const QString& text, int delay = 0);
    void toggleFullScreen(bool fullScreen);
    void setErrorOverlay(QWidget* view);
    void setTopOverlay(QWidget* view);

    // Makes the bottom tip view for a text (the page installs it).
    std::function<QWidget*(const QString&)> bottomTipFactory;

Q_SIGNALS:
    void changed();

private:
    bool m_isFullScreen = false;
    bool m_isHiddenControlBar = false;
    bool m_loading = true;
    QPointer<QWidget> m_center, m_bottom, m_top, m_error;
};

enum class SidebarStyle { CommonStyle, IntroStyle, GridStyle, ListStyle, OuterStyle, RecStyle, CmsStyle, Nonet };

class VoraSidebarNotifier : public QObject {
    Q_OBJECT
public:
    explicit VoraSidebarNotifier(QObject* parent = nullptr) : QObject(parent) {}
    const QString tag = QStringLiteral("VoraSidebarNotifier");
    SidebarStyle style = SidebarStyle::CommonStyle;
    int index = -1;
    void changeSidebarStyle(SidebarStyle style, int index = 0);
Q_SIGNALS:
    void changed();
};

class VoraSidebarVisibilityNotifier : public QObject {
    Q_OBJECT
public:
    explicit VoraSidebarVisibilityNotifier(QObject* parent = nullptr) : QObject(parent) {}
    const QString tag = QStringLiteral("VoraRightPageVisibilityNotifier");
    bool visible = true;
    void changeVisibility(bool visible);
Q_SIGNALS:
    void changed();
};

class PlayerControllerVisibilityNotifier : public QObject {
    Q_OBJECT
public:
    explicit PlayerControllerVisibilityNotifier(QObject* parent = nullptr) : QObject(parent) {}
    bool hideStuff() const { return m_hideStuff; }
    void setHideStuff(bool hide)
    {
        m_hideStuff = hide;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();

private:
    bool m_hideStuff = false;
};
