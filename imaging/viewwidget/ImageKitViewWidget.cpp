// TImageKitViewWidget: the surface as a QImage, scroll bars placed at the control's edges
// and mapped onto the scroll codes, and the frame timer on Qt's event loop.
#include "imaging/viewwidget/ImageKitViewWidget.h"

#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "imaging/viewwidget/ViewCursors.h"
#include "toolkit/controls/Image.h"

TImageKitViewWidget::TImageKitViewWidget(TImageKitView& view, QWidget* parent)
    : QWidget(parent),
      m_view(view),
      m_hbar(new QScrollBar(Qt::Horizontal, this)),
      m_vbar(new QScrollBar(Qt::Vertical, this)) {
    // The view paints every pixel of its client area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(ViewCursor(crViewCross));
    if (QScreen* s = screen()) TImageKitView::ScreenBits = s->depth();
    m_view.SetScrollBarSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_hbar->hide();
    m_vbar->hide();
    connect(m_hbar, &QAbstractSlider::actionTriggered, this, [this](int action) { barAction(SB_HORZ, action); });
    connect(m_vbar, &QAbstractSlider::actionTriggered, this, [this](int action) { barAction(SB_VERT, action); });
    connect(&m_frameTimer, &QTimer::timeout, this, [this] { m_view.AnimateSelection(); });
    m_view.SetHost(this);
    resize(m_view.Width(), m_view.Height());
    m_view.SetBounds(width(), height());
    ScrollBarsChanged();
}

TImageKitViewWidget::~TImageKitViewWidget() {
    if (m_view.Host() == this) m_view.SetHost(nullptr);
}

void TImageKitViewWidget::Invalidate() {
    m_needsPaint = true;
    update();
}

void TImageKitViewWidget::SurfaceChanged() {
    update();
}

void TImageKitViewWidget::FrameTimerChanged(bool enabled, int interval) {
    // An interval of 0 leaves the timer enabled but silent, as the still frame wants.
    if (enabled && interval > 0) m_frameTimer.start(interval);
    else m_frameTimer.stop();
}

void TImageKitViewWidget::syncBar(QScrollBar& bar, const TScrollBarState& state) {
    // The view's range counts positions of the page's first pixel up to Max; Qt's counts
    // positions of the page's start only, so the last page start is Max - Page + 1.
    const int maximum = std::max(state.Min, state.Max - std::max(state.Page, 1) + 1);
    bar.setRange(state.Min, maximum);
    bar.setPageStep(std::max(state.Page, 1));
    bar.setSingleStep(1);
    bar.setValue(state.Pos);
    bar.setVisible(state.Visible);
}

void TImageKitViewWidget::placeBars() {
    const int extent = m_view.ScrollBarSize();
    m_hbar->setGeometry(0, m_view.ClientHeight(), m_view.ClientWidth(), extent);
    m_vbar->setGeometry(m_view.ClientWidth(), 0, extent, m_view.ClientHeight());
}

void TImageKitViewWidget::ScrollBarsChanged() {
    m_syncing = true;
    syncBar(*m_hbar, m_view.ScrollBar(SB_HORZ));
    syncBar(*m_vbar, m_view.ScrollBar(SB_VERT));
    placeBars();
    m_syncing = false;
}

void TImageKitViewWidget::barAction(int bar, int action) {
    if (m_syncing) return;
    QScrollBar& widget = bar == SB_VERT ? *m_vbar : *m_hbar;
    int code = SB_THUMBPOSITION;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    default: break;
    }
    const int position = widget.sliderPosition();
    if (bar == SB_VERT) m_view.WMVScroll(code, position);
    else m_view.WMHScroll(code, position);
    // The slider moves by its own step; the view's offset is what counts.
    m_syncing = true;
    widget.setSliderPosition(bar == SB_VERT ? m_view.ViewY() : m_view.ViewX());
    m_syncing = false;
}

void TImageKitViewWidget::resizeEvent(QResizeEvent*) {
    m_view.SetBounds(width(), height());
    placeBars();
}

QImage TImageKitViewWidget::surfaceImage() const { return ImageOf(m_view.Surface()); }

void TImageKitViewWidget::paintEvent(QPaintEvent*) {
    if (m_needsPaint) {
        m_needsPaint = false;
        m_view.Paint();
    }
    QPainter painter(this);
    if (m_view.Surface().Width() > 0 && m_view.Surface().Height() > 0) painter.drawImage(0, 0, surfaceImage());
    // The corner between two visible bars belongs to neither.
    if (m_hbar->isVisible() && m_vbar->isVisible())
        painter.fillRect(m_view.ClientWidth(), m_view.ClientHeight(), width(), height(), palette().window());
}
