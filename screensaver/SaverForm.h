// The screen saver's full-screen window: the picture on black, no cursor. A key, a mouse
// button or (unless the settings say otherwise) a mouse movement of more than a few
// pixels ends the screen saver.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

class TSaverForm : public QWidget {
public:
    TSaverForm();

    // Shows this screen (0x00RRGGBB pixels of the window's size or any other).
    void showScreen(QImage screen);

    // Called once, when the user ends the screen saver.
    std::function<void()> OnEnd;
    // When false, only a key or a mouse button ends it.
    bool EndOnMouseMove = true;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void end();

    QImage m_screen;
    std::optional<QPoint> m_firstPointer;
    bool m_ended = false;
};
