// The screen side of the view control: a Qt widget that shows a TImageKitView's surface,
// feeds it its size, turns scroll-bar actions into scroll messages and ticks the selection
// frame's timer. All layout, painting and frame logic stays in the view.
#pragma once

#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "imaging/view/ImageKitView.h"

class TImageKitViewWidget : public QWidget, private TViewHost {
public:
    // The view must outlive the widget; the widget becomes its host until it goes.
    explicit TImageKitViewWidget(TImageKitView& view, QWidget* parent = nullptr);
    ~TImageKitViewWidget() override;

    TImageKitView& View() { return m_view; }
    QScrollBar& HorizontalBar() { return *m_hbar; }
    QScrollBar& VerticalBar() { return *m_vbar; }
    const QTimer& FrameTimer() const { return m_frameTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Invalidate() override;
    void SurfaceChanged() override;
    void ScrollBarsChanged() override;
    void FrameTimerChanged(bool enabled, int interval) override;

    void syncBar(QScrollBar& bar, const TScrollBarState& state);
    void placeBars();
    void barAction(int bar, int action);
    QImage surfaceImage() const;

    TImageKitView& m_view;
    QScrollBar* m_hbar;  // children of this widget, freed with it
    QScrollBar* m_vbar;
    QTimer m_frameTimer;
    bool m_needsPaint = true;
    bool m_syncing = false;
};
