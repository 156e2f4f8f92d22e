// TImageKitView: ownership of the working bitmap, the layout pass with its scroll bars,
// painting into the control's surface, scroll messages and the animated selection frame.
#include "imaging/view/ImageKitView.h"

#include <algorithm>
#include <cmath>

#include "imaging/processing/ExpandMonoBitmap.h"
#include "imaging/processing/ImageKitProc.h"

// Selection animation start and stop do nothing when this is below 9.
int TImageKitView::ScreenBits = 24;

namespace {

// Round to nearest with halves to the even neighbour, as the whole library rounds.
int roundEven(long double value) {
    // nearbyint follows the current rounding mode; under the default mode 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

// The layout pass runs again when a bar appearing or vanishing changed the client size;
// each pass can only add bars as the client shrinks, so a few passes settle any case. The
// cap only guards against a host that reports sizes we did not expect.
constexpr int kMaxLayoutPasses = 4;

}  // namespace

TImageKitView::TImageKitView() {
    m_bitmap.SetPixelFormat(pf24bit);
    for (TBitmap& piece : m_saveUnder) piece.SetPixelFormat(pf24bit);
    m_surface.SetPixelFormat(pf24bit);
    // Sizes the surface to the client area, which depends on the control size and on which bars
    // are visible.
    resizeSurface();
}

TImageKitView::~TImageKitView() {
    // Every component that holds a reference to the bitmap hears of its end first.
    const auto procs = m_procListeners;
    for (TImageKitProc* proc : procs) proc->Notification(this, opRemove);
    const auto listeners = m_listeners;
    for (TViewFreeListener* listener : listeners) listener->Notification(this, opRemove);
}

void TImageKitView::FreeNotification(TImageKitProc& proc) {
    // A listener registered twice is stored once.
    if (std::find(m_procListeners.begin(), m_procListeners.end(), &proc) == m_procListeners.end())
        m_procListeners.push_back(&proc);
}

void TImageKitView::RemoveFreeNotification(TImageKitProc& proc) {
    // std::erase removes every matching entry; an unregistered pointer is a no-op.
    std::erase(m_procListeners, &proc);
}

void TImageKitView::FreeNotification(TViewFreeListener& listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void TImageKitView::RemoveFreeNotification(TViewFreeListener& listener) {
    std::erase(m_listeners, &listener);
}

void TImageKitView::Assign(const TImageKitView* Source) {
    // A null source clears the existing bitmap to the background colour and keeps its size. No
    // ImageChange event fires.
    if (!Source) {
        ClearToBackground();
        return;
    }
    if (Source == this) return;
    m_bitmap.Assign(Source->m_bitmap);
    m_background = Source->m_background;
    // Goes through SetDpi so the dots-per-centimetre values are recomputed as well.
    SetDpi(Source->m_dpiX, Source->m_dpiY);
    Update();
    ImageChange();
}

void TImageKitView::Assign(const TGraphic* Source) {
    if (!Source) {
        ClearToBackground();
        return;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(Source);
    // Returns before Update, so no layout pass or ImageChange event happens either.
    if (!bitmap) return;  // only bitmaps and views are taken; anything else is ignored
    // One-bit bitmaps are expanded by ExpandMonoBitmap. Other formats are copied and then forced
    // to 24 bits on the next line. Passing the view's own bitmap skips the copy but still converts
    // the format and fires the events.
    if (bitmap->PixelFormat() == pf1bit) ExpandMonoBitmap(*bitmap, m_bitmap);
    else if (bitmap != &m_bitmap) m_bitmap.Assign(*bitmap);
    m_bitmap.SetPixelFormat(pf24bit);
    Update();
    ImageChange();
}

void TImageKitView::ImageChange() {
    // The handler is optional; with none set, nothing happens.
    if (OnImageChange) OnImageChange(*this);
}

void TImageKitView::SetBackground(TColor value) {
    m_background = value;
    Update();
    ImageChange();
}

void TImageKitView::SetScrollBars(bool value) {
    m_scrollBars = value;
    // Turning bars off hides both at once. If either was shown, the client area grows, so the
    // surface is resized and the host told. Turning bars on shows nothing here; the layout pass in
    // Update decides.
    if (!value) {
        const bool changed = m_vbar.Visible || m_hbar.Visible;
        m_vbar.Visible = false;
        m_hbar.Visible = false;
        if (changed) {
            resizeSurface();
            scrollBarsChanged();
        }
    }
    Update();
}

void TImageKitView::SetAnimatedSel(bool value) {
    m_animatedSel = value;
    // Restarting lets the new setting take effect: AnimateSelection picks the timer interval (300,
    // or 0 when not animated) at phase 0.
    if (m_selectionPresent) {
        StopSelectionAnimation(true);
        StartSelectionAnimation(true);
    }
}

void TImageKitView::SetDpi(int X, int Y) {
    SetDpiX(X);
    SetDpiY(Y);
}

void TImageKitView::SetDpiX(int value) {
    m_dpiX = value;
    // Converts dots per inch to dots per centimetre, using one centimetre = 1/2.54 inch. For
    // example, 96 dpi gives 37.795, which rounds to 38.
    m_dotsPerCmX = roundEven(static_cast<long double>(value) * 0.39370078740157480316L);
}

void TImageKitView::SetDpiY(int value) {
    m_dpiY = value;
    m_dotsPerCmY = roundEven(static_cast<long double>(value) * 0.39370078740157480316L);
}

void TImageKitView::ClearToBackground() {
    TCanvas& canvas = m_bitmap.Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = m_background;
    // Fills the whole bitmap but keeps its size and format. Update follows without an ImageChange
    // event.
    canvas.FillRect({0, 0, m_bitmap.Width(), m_bitmap.Height()});
    Update();
}

int TImageKitView::ClientWidth() const {
    // Subtracts the bar thickness only while the vertical bar shows. The result is never negative.
    return std::max(0, m_width - (m_vbar.Visible ? m_scrollBarSize : 0));
}

int TImageKitView::ClientHeight() const {
    return std::max(0, m_height - (m_hbar.Visible ? m_scrollBarSize : 0));
}

void TImageKitView::SetBounds(int width, int height) {
    // Negative sizes are clamped to zero before the surface is resized.
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    resizeSurface();
    Update();  // the size message's handling
}

void TImageKitView::resizeSurface() {
    // The surface is resized only when its size differs from the client area.
    if (m_surface.Width() != ClientWidth() || m_surface.Height() != ClientHeight())
        m_surface.SetSize(ClientWidth(), ClientHeight());
}

void TImageKitView::GetMaxViewXY(int& MaxX, int& MaxY) const {
    // m_zoom is a percentage. For example, a 400x300 bitmap at zoom 200 is 800x600. In a 500x400
    // control with no bars shown, that gives MaxX 300 and MaxY 200.
    const double f = m_zoom * 0.01;
    const int zw = roundEven(m_bitmap.Width() * f);
    const int zh = roundEven(m_bitmap.Height() * f);
    MaxX = 0;
    MaxY = 0;
    // An empty bitmap, or one zoomed to zero, is never scrolled.
    if (zw <= 0 || zh <= 0) return;
    // A picture that fits the control's outer size is never scrolled, even when borders
    // or a bar leave a slightly smaller client area.
    if (zw <= m_width && zh <= m_height) return;
    MaxX = std::max(zw - ClientWidth(), 0);
    MaxY = std::max(zh - ClientHeight(), 0);
}

void TImageKitView::layoutScrollBar(TScrollBarState& bar, int maxOffset, int clientSize) {
    if (maxOffset <= 0) {
        bar.Visible = false;
        return;
    }
    bar.Min = 0;
    // With Page equal to the client size, the range Min..Max leaves exactly maxOffset positions of
    // thumb travel. For example, a client of 500 with maxOffset 300 gives Max 799 and Page 500.
    bar.Max = clientSize + maxOffset - 1;
    bar.Page = clientSize;
    // Keeps the old position but clamps it into the new range.
    bar.Pos = std::clamp(bar.Pos, bar.Min, bar.Max);
    bar.Visible = true;
}

void TImageKitView::Update() {
    // Each pass measures the client first, clamps the offsets to the new limits, lays out the bars
    // against that client size, and then checks whether showing or hiding a bar changed the
    // client.
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        const int clientWidth = ClientWidth();
        const int clientHeight = ClientHeight();
        int maxX = 0, maxY = 0;
        GetMaxViewXY(maxX, maxY);
        // Shrinking limits pull the offset back. OnViewChange can fire once per axis in every
        // pass.
        if (m_viewX > maxX) {
            m_viewX = maxX;
            if (OnViewChange) OnViewChange(*this, 0);
        }
        if (m_viewY > maxY) {
            m_viewY = maxY;
            if (OnViewChange) OnViewChange(*this, 0);
        }
        if (m_scrollBars) {
            // Snapshots are taken so the host hears of bar changes only when a bar's state
            // actually differs.
            const TScrollBarState h = m_hbar, v = m_vbar;
            layoutScrollBar(m_hbar, maxX, clientWidth);
            layoutScrollBar(m_vbar, maxY, clientHeight);
            if (!(h == m_hbar) || !(v == m_vbar)) scrollBarsChanged();
        }
        resizeSurface();
        // A pass that leaves the client size unchanged ends the loop.
        if (ClientWidth() == clientWidth && ClientHeight() == clientHeight) break;
    }
    // Restarts the selection animation at phase 0 without drawing now. The next timer tick saves
    // the background from the relaid-out surface.
    if (m_selectionPresent) StartSelectionAnimation(false);
    invalidate();
}

void TImageKitView::SetScrollPage(int Bar, int Page, bool Redraw) {
    // Any value other than SB_VERT selects the horizontal bar. Only the page is changed; no layout
    // pass runs.
    TScrollBarState& bar = Bar == SB_VERT ? m_vbar : m_hbar;
    bar.Page = Page;
    if (Redraw) scrollBarsChanged();
}

int TImageKitView::clampOffset(int value, int maxOffset) const {
    // The upper limit is checked first. Offsets from GetMaxViewXY are never negative, so the
    // result lies in 0..maxOffset.
    if (value > maxOffset) return maxOffset;
    if (value < 0) return 0;
    return value;
}

void TImageKitView::SetViewX(int value) {
    int maxX = 0, maxY = 0;
    GetMaxViewXY(maxX, maxY);
    m_viewX = clampOffset(value, maxX);
    // Paint covers the whole surface, including the old frame's pixels. So the animation restarts
    // at phase zero without restoring, and later saves its background from the new picture.
    Paint();
    surfaceChanged();
    // Fires even when the clamped value equals the old offset.
    if (OnViewChange) OnViewChange(*this, 0);
    if (m_selectionPresent) StartSelectionAnimation(false);
    if (m_scrollBars) {
        m_hbar.Pos = m_viewX;
        scrollBarsChanged();
    }
}

void TImageKitView::SetViewY(int value) {
    int maxX = 0, maxY = 0;
    GetMaxViewXY(maxX, maxY);
    m_viewY = clampOffset(value, maxY);
    Paint();
    surfaceChanged();
    if (OnViewChange) OnViewChange(*this, 0);
    if (m_selectionPresent) StartSelectionAnimation(false);
    if (m_scrollBars) {
        // Keeps the bar's thumb in step with the clamped offset, not the requested one.
        m_vbar.Pos = m_viewY;
        scrollBarsChanged();
    }
}

void TImageKitView::scroll(int bar, int code, int position) {
    int maxX = 0, maxY = 0;
    GetMaxViewXY(maxX, maxY);
    const bool vertical = bar == SB_VERT;
    const int offset = vertical ? m_viewY : m_viewX;
    int next = offset;
    switch (code) {
    // Line steps move one pixel and page steps ten, whatever the bar's page size. SetViewX and
    // SetViewY clamp the result, so stepping past either end stops there.
    case SB_LINEUP: next = offset - 1; break;
    case SB_LINEDOWN: next = offset + 1; break;
    case SB_PAGEUP: next = offset - 10; break;
    case SB_PAGEDOWN: next = offset + 10; break;
    // Only the low 16 bits are kept, so positions above 65535 wrap.
    case SB_THUMBTRACK: next = position & 0xFFFF; break;  // the message carries 16 bits
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = vertical ? maxY : maxX; break;
    // Unknown codes keep the offset, but still repaint and fire OnViewChange through the setter.
    default: break;
    }
    if (vertical) SetViewY(next);
    else SetViewX(next);
}

void TImageKitView::WMHScroll(int code, int position) {
    scroll(SB_HORZ, code, position);
}

void TImageKitView::WMVScroll(int code, int position) {
    scroll(SB_VERT, code, position);
}

void TImageKitView::Paint() {
    const int clientWidth = m_surface.Width();
    const int clientHeight = m_surface.Height();
    const long double zoom = 0.01L * m_zoom;
    const int zw = roundEven(m_bitmap.Width() * zoom);
    const int zh = roundEven(m_bitmap.Height() * zoom);
    // The shown area is the zoomed picture cut to the client size. Anything past it is filled with
    // the background below.
    const int sw = std::min(zw, clientWidth);
    const int sh = std::min(zh, clientHeight);
    int sx = 0, swidth = 0, sy = 0, sheight = 0;
    if (zw != 0) {
        // Maps view offsets back to bitmap pixels. For example, a 400-wide bitmap at zoom 200
        // gives zw 800; with a 500-wide client, sw is 500. A viewX of 300 then gives sx 150 and
        // swidth 250, so source columns 150..400 stretch over 500 screen columns.
        sx = roundEven(static_cast<long double>(m_bitmap.Width()) / zw * m_viewX);
        swidth = roundEven(static_cast<long double>(m_bitmap.Width()) / zw * sw);
    }
    if (zh != 0) {
        sy = roundEven(static_cast<long double>(m_bitmap.Height()) / zh * m_viewY);
        sheight = roundEven(static_cast<long double>(m_bitmap.Height()) / zh * sh);
    }
    TCanvas& canvas = m_surface.Canvas();
    if (sw < clientWidth || sh < clientHeight) {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = m_background;
        // Two fills cover the strip right of the picture and the strip below it. Together they
        // cover the rest of the client area.
        canvas.FillRect({std::max(sw, 0), 0, clientWidth, clientHeight});
        canvas.FillRect({0, std::max(sh, 0), clientWidth, clientHeight});
    }
    // Returns only after the background fill, so an empty bitmap still leaves a cleared surface.
    if (m_bitmap.Height() < 1 || sw <= 0 || sh <= 0) return;
    // The drawing call stretches the source rectangle onto the shown area; the canvas
    // reads only pixels inside the bitmap, so an offset at the far edge draws no garbage.
    const TRect source{sx, sy, sx + swidth, sy + sheight};
    // COLORONCOLOR drops pixels when shrinking instead of blending them. The previous mode is
    // restored afterwards for other drawing on this canvas.
    const int previous = canvas.SetStretchBltMode(COLORONCOLOR);
    canvas.StretchDrawBitmap({0, 0, sw, sh}, m_bitmap, &source);
    canvas.SetStretchBltMode(previous);
}

// --- selection -------------------------------------------------------------------------

void TImageKitView::SetSelection(int x1, int y1, int x2, int y2) {
    // The old frame's pixels are restored before the coordinates change, because the save-under
    // pieces are located from those coordinates.
    StopSelectionAnimation(true);
    m_selX1 = std::min(x1, x2);
    m_selY1 = std::min(y1, y2);
    m_selX2 = std::max(x1, x2);
    m_selY2 = std::max(y1, y2);
    m_selectionPresent = true;
    StartSelectionAnimation(true);
}

void TImageKitView::ClearSelection() {
    StopSelectionAnimation(true);
    m_selectionPresent = false;
    surfaceChanged();
}

// Selection corners are stored in zoomed picture pixels; these getters return bitmap pixels. For
// example, at zoom 200 a stored 301 becomes 150.5, which rounds to 150.
int TImageKitView::SelX1() const { return roundEven(100.0L / m_zoom * m_selX1); }
int TImageKitView::SelY1() const { return roundEven(100.0L / m_zoom * m_selY1); }
int TImageKitView::SelX2() const { return roundEven(100.0L / m_zoom * m_selX2); }
int TImageKitView::SelY2() const { return roundEven(100.0L / m_zoom * m_selY2); }

int TImageKitView::framePieces(TRect (&pieces)[4]) const {
    // Pieces are in surface coordinates, offset by the current view position.
    const int x1 = m_selX1 - m_viewX, y1 = m_selY1 - m_viewY;
    const int x2 = m_selX2 - m_viewX, y2 = m_selY2 - m_viewY;
    // A selection narrower or shorter than MinFrame is saved as one rectangle covering it whole.
    if (x2 - x1 < MinFrame || y2 - y1 < MinFrame) {
        pieces[0] = {x1, y1, x2 + 1, y2 + 1};
        return 1;
    }
    // Top and bottom strips are two rows high, and the left and right strips one column wide. Each
    // strip extends one pixel past the far corner, matching what the drawing touches.
    pieces[0] = {x1, y1, x2 + 1, y1 + 2};
    pieces[1] = {x1, y2, x2 + 1, y2 + 2};
    pieces[2] = {x1, y1, x1 + 1, y2 + 2};
    pieces[3] = {x2, y1, x2 + 1, y2 + 2};
    return 4;
}

void TImageKitView::SaveFrameBackground() {
    TRect pieces[4];
    const int count = framePieces(pieces);
    for (int i = 0; i < count; ++i) {
        TBitmap& save = m_saveUnder[i];
        // Each save-under bitmap is resized to its piece, so the restore can tell whether the
        // piece has since changed shape.
        save.SetSize(pieces[i].Width(), pieces[i].Height());
        save.Canvas().CopyRect({0, 0, save.Width(), save.Height()}, m_surface.Canvas(), pieces[i]);
    }
}

void TImageKitView::RestoreFrameBackground() {
    TRect pieces[4];
    const int count = framePieces(pieces);
    for (int i = 0; i < count; ++i) {
        TBitmap& save = m_saveUnder[i];
        // A piece whose size no longer matches the saved copy is skipped. This happens when the
        // selection changed since the save, and avoids pasting pixels of the wrong shape.
        if (save.Width() != pieces[i].Width() || save.Height() != pieces[i].Height()) continue;
        m_surface.Canvas().CopyRect(pieces[i], save.Canvas(), {0, 0, save.Width(), save.Height()});
    }
}

void TImageKitView::DrawSelectionFrame(int x1, int y1, int x2, int y2, int phase) {
    // A degenerate frame of zero width or height draws nothing.
    if (x1 == x2 || y1 == y2) return;
    TCanvas& canvas = m_surface.Canvas();
    canvas.Brush.Style = bsClear;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    if (x2 - x1 < MinFrame || y2 - y1 < MinFrame) {
        // Small frames are drawn as an inverted outline. Pen mode and brush style are reset
        // afterwards for later drawing.
        canvas.Pen.Mode = pmNot;
        canvas.Rectangle(x1, y1, x2 + 1, y2 + 1);
        canvas.Pen.Mode = pmCopy;
        canvas.Brush.Style = bsSolid;
        return;
    }
    // A solid black outline is drawn first, then white dotted lines over it. Each line starts
    // phase pixels in, so successive phases make the dots appear to march.
    canvas.Pen.Mode = pmCopy;
    canvas.Pen.Color = clBlack;
    canvas.Rectangle(x1, y1, x2 + 1, y2 + 1);
    canvas.Pen.Style = psDot;
    canvas.Pen.Color = clWhite;
    canvas.MoveTo(x1 + phase, y1);
    canvas.LineTo(x2 + 1, y1);
    canvas.MoveTo(x1 + phase, y2);
    canvas.LineTo(x2 + 1, y2);
    canvas.MoveTo(x1, y1 + phase);
    canvas.LineTo(x1, y2 + 1);
    canvas.MoveTo(x2, y1 + phase);
    canvas.LineTo(x2, y2 + 1);
    canvas.Pen.Style = psSolid;
    canvas.Brush.Style = bsSolid;
}

void TImageKitView::AnimateSelection() {
    if (!m_selectionPresent) return;
    // Phase 0 means the background under the frame has not been saved yet. It is saved, then the
    // timer moves from the quick start interval to its running interval.
    if (m_framePhase <= 0) {
        SaveFrameBackground();
        setFrameTimer(m_timerEnabled, m_animatedSel ? 300 : 0);
    } else {
        // Later ticks restore the previous frame's pixels before the next frame is drawn over
        // them.
        RestoreFrameBackground();
    }
    ++m_framePhase;
    // After the first tick, the phase cycles through 1..MinFrame-1.
    if (m_framePhase >= MinFrame) m_framePhase = 1;
    DrawSelectionFrame(m_selX1 - m_viewX, m_selY1 - m_viewY, m_selX2 - m_viewX, m_selY2 - m_viewY, m_framePhase);
    surfaceChanged();
}

void TImageKitView::StartSelectionAnimation(bool Now) {
    // These calls are no-ops below 9 bits, so a selection is never animated on such screens.
    if (ScreenBits < 9) return;
    m_framePhase = 0;
    // An interval of 1 makes the first frame arrive on the next timer tick. Now draws it
    // immediately instead.
    setFrameTimer(true, 1);
    if (Now) AnimateSelection();
}

void TImageKitView::StopSelectionAnimation(bool Restore) {
    if (ScreenBits < 9) return;
    setFrameTimer(false, 0);
    // Restores only when a frame was actually drawn, which is when the phase is above 0.
    if (Restore && m_framePhase > 0) {
        RestoreFrameBackground();
        surfaceChanged();
    }
    m_framePhase = 0;
}

// --- host ------------------------------------------------------------------------------

void TImageKitView::invalidate() {
    // Without a host, notifications are dropped.
    if (m_host) m_host->Invalidate();
}

void TImageKitView::surfaceChanged() {
    if (m_host) m_host->SurfaceChanged();
}

void TImageKitView::scrollBarsChanged() {
    if (m_host) m_host->ScrollBarsChanged();
}

void TImageKitView::setFrameTimer(bool enabled, int interval) {
    // The timer state is recorded even without a host. The host is called only when the enable
    // flag or the interval changes.
    const bool changed = enabled != m_timerEnabled || interval != m_timerInterval;
    m_timerEnabled = enabled;
    m_timerInterval = interval;
    if (changed && m_host) m_host->FrameTimerChanged(enabled, interval);
}
