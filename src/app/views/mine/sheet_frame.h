#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The frame of the user centre's sheets: the window behind blurred, a dark 720-wide panel from
// 60 below the window's top to its bottom with the title in the middle of its header, a close
// button at the header's right end and room for an edit bar at its left end. A press outside
// the panel closes the sheet; inside it, only the panel's controls act.
class SheetFrame : public QWidget {
    Q_OBJECT
public:
    explicit SheetFrame(const QString& title, QWidget* parent = nullptr);

    // Puts `bar` at the header's left end (the frame owns it).
    void setHeaderLeft(QWidget* bar);
    // The area below the header's divider; views add their content to its layout.
    QWidget* contentArea() const { return m_content; }
    QRect panelRect() const;
    QWidget* panel() const { return m_panel; }
    QWidget* closeButton() const { return m_close; }
    // Pops the sheet's route (only while it is the top one).
    void closeSheet();
    // Whether the window behind has been captured (blurred) for the backdrop.
    bool hasBackdrop() const { return !m_backdrop.isNull(); }

    static constexpr int kPanelWidth = 720;
    static constexpr int kPanelTop = 60;
    static constexpr int kHeaderHeight = 60;
    static constexpr int kInnerMargin = 39;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void captureBackdrop();

    QWidget* m_panel = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_close = nullptr;
    QPointer<QWidget> m_headerLeft;
    QImage m_backdrop; // the window behind, blurred, veiled and small
};
