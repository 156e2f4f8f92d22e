// TImageKitView: the view control of the image library. It owns the 24-bit working bitmap
// that the loading and processing components work on, lays out the scrolled view of it,
// paints it into the control's surface and draws the animated selection frame. The view
// needs no screen: a host (the Qt widget) shows the surface and feeds sizes, scroll
// messages and frame-timer ticks in; without a host the converter uses it invisibly.
#pragma once

#include <functional>
#include <vector>

#include "imaging/processing/ImageKitViewLink.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

class TImageKitView;

// Scroll bars and the scroll codes of the scroll messages.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;

// The dash period of the selection frame and the smallest frame side drawn dotted. The
// platform layer reports the 9x platform id, for which the period is 9.
inline constexpr int MinFrame = 9;

// The cursor the view shows (one of the view's eight registered cursor numbers).
inline constexpr int crViewCross = 1785;

using TViewChangeEvent = std::function<void(TImageKitView& Sender, int Change)>;
using TViewNotifyEvent = std::function<void(TImageKitView& Sender)>;

// A component (other than the processing one) that wants to hear that a view goes away.
class TViewFreeListener {
public:
    virtual void Notification(TImageKitView* component, TOperation operation) = 0;

protected:
    ~TViewFreeListener() = default;
};

struct TScrollBarState {
    bool Visible = false;
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
    friend bool operator==(const TScrollBarState&, const TScrollBarState&) = default;
};

// What a screen does for a shown view.
class TViewHost {
public:
    virtual ~TViewHost() = default;
    // The whole control should be painted again soon (the host then calls Paint).
    virtual void Invalidate() = 0;
    // The surface changed already (a direct paint or the selection frame): show it as is.
    virtual void SurfaceChanged() = 0;
    // Visibility, range, page or position of a scroll bar changed.
    virtual void ScrollBarsChanged() = 0;
    // The frame timer was enabled, disabled or given another interval (milliseconds).
    virtual void FrameTimerChanged(bool enabled, int interval) = 0;
};

class TImageKitView : public ImageKitViewLink {
public:
    TImageKitView();
    ~TImageKitView() override;
    TImageKitView(const TImageKitView&) = delete;
    TImageKitView& operator=(const TImageKitView&) = delete;

    // The working bitmap: created with the view, 24 bits, the same object for its life.
    TBitmap& Bitmap() override { return m_bitmap; }
    const TBitmap& Bitmap() const { return m_bitmap; }

    // nullptr clears the picture to Background; another view's picture, background and
    // resolution are copied; a bitmap is taken (1-bit ones widened). Other graphics are
    // ignored.
    void Assign(const TImageKitView* Source);
    void Assign(const TGraphic* Source);
    void AssignNil() { Assign(static_cast<const TImageKitView*>(nullptr)); }

    // The layout pass: clamps the offsets, lays out the scroll bars, repaints.
    void Update() override;
    void ImageChange() override;
    void Paint();

    TColor Background() const { return m_background; }
    void SetBackground(TColor value);
    bool ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(bool value);
    bool AnimatedSel() const { return m_animatedSel; }
    void SetAnimatedSel(bool value);
    TViewChangeEvent OnViewChange;
    TViewNotifyEvent OnImageChange;

    int ViewX() const { return m_viewX; }
    int ViewY() const { return m_viewY; }
    void SetViewX(int value);
    void SetViewY(int value);
    void GetMaxViewXY(int& MaxX, int& MaxY) const;
    int Zoom() const { return m_zoom; }

    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    int DotsPerCmX() const { return m_dotsPerCmX; }
    int DotsPerCmY() const { return m_dotsPerCmY; }
    void SetDpi(int X, int Y);
    void SetDpiX(int value);
    void SetDpiY(int value);

    void ClearToBackground();

    // Selection, in zoomed picture coordinates. Nothing in the system makes one; the
    // view keeps the means so a selection works once one exists.
    bool SelectionPresent() const override { return m_selectionPresent; }
    void SetSelection(int x1, int y1, int x2, int y2);
    void ClearSelection();
    int SelX1() const override;
    int SelY1() const override;
    int SelX2() const override;
    int SelY2() const override;
    int FramePhase() const { return m_framePhase; }
    void StartSelectionAnimation(bool Now);
    void StopSelectionAnimation(bool Restore);
    // The frame timer's tick.
    void AnimateSelection();
    bool FrameTimerEnabled() const { return m_timerEnabled; }
    int FrameTimerInterval() const { return m_timerInterval; }

    // The control: outer size, client size (outer size less the visible scroll bars),
    // the scroll bars and the surface the control paints on.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int ClientWidth() const;
    int ClientHeight() const;
    // Moves the control to a new outer size: the size message, then the layout pass.
    void SetBounds(int width, int height);
    int ScrollBarSize() const { return m_scrollBarSize; }
    void SetScrollBarSize(int pixels) { m_scrollBarSize = pixels < 0 ? 0 : pixels; }
    const TScrollBarState& ScrollBar(int bar) const { return bar == SB_VERT ? m_vbar : m_hbar; }
    void SetScrollPage(int Bar, int Page, bool Redraw);
    // Scroll messages: code as in the SB_ table, position for SB_THUMBTRACK.
    void WMHScroll(int code, int position);
    void WMVScroll(int code, int position);
    TCanvas& Canvas() { return m_surface.Canvas(); }
    const TBitmap& Surface() const { return m_surface; }

    // The screen's bits per pixel; below 9 the selection frame is never drawn.
    static int ScreenBits;

    void SetHost(TViewHost* host) { m_host = host; }
    TViewHost* Host() const { return m_host; }

    void FreeNotification(TImageKitProc& proc) override;
    void RemoveFreeNotification(TImageKitProc& proc) override;
    void FreeNotification(TViewFreeListener& listener);
    void RemoveFreeNotification(TViewFreeListener& listener);

    // The save-under bitmaps of the frame's top, bottom, left and right sides.
    const TBitmap& SaveUnder(int side) const { return m_saveUnder[side]; }

private:
    void invalidate();
    void surfaceChanged();
    void scrollBarsChanged();
    void setFrameTimer(bool enabled, int interval);
    void resizeSurface();
    void layoutScrollBar(TScrollBarState& bar, int maxOffset, int clientSize);
    int clampOffset(int value, int maxOffset) const;
    void scroll(int bar, int code, int position);
    // The frame's save-under pieces on the surface; returns how many there are.
    int framePieces(TRect (&pieces)[4]) const;
    void SaveFrameBackground();
    void RestoreFrameBackground();
    void DrawSelectionFrame(int x1, int y1, int x2, int y2, int phase);

    TColor m_background = 0;
    bool m_selectionPresent = false;
    bool m_scrollBars = false;
    int m_framePhase = 0;
    bool m_animatedSel = true;
    TBitmap m_saveUnder[4];
    int m_viewX = 0;
    int m_viewY = 0;
    int m_zoom = 100;
    int m_selX1 = 0, m_selY1 = 0, m_selX2 = 0, m_selY2 = 0;
    int m_dpiX = 0, m_dpiY = 0, m_dotsPerCmX = 0, m_dotsPerCmY = 0;
    bool m_timerEnabled = false;
    int m_timerInterval = 0;
    TBitmap m_bitmap;

    int m_width = 105;
    int m_height = 105;
    int m_scrollBarSize = 16;
    TScrollBarState m_hbar;
    TScrollBarState m_vbar;
    TBitmap m_surface;
    TViewHost* m_host = nullptr;
    std::vector<TImageKitProc*> m_procListeners;
    std::vector<TViewFreeListener*> m_listeners;
};
