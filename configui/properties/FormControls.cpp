// The dialog's edit boxes, colour panels and option lists.
#include "configui/properties/FormControls.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "configui/properties/VirtualKeys.h"

TFormEdit::TFormEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) OnChange();
    });
}

bool TFormEdit::event(QEvent* event) {
    // A key-capture box takes every key as a key-down: none of them may act as a shortcut
    // (a button's access key, say) while a hot key is being pressed.
    if (OnKeyDown && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TFormEdit::keyPressEvent(QKeyEvent* event) {
    if (!OnKeyDown) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    OnKeyDown(VirtualKeyOf(*event), ShiftStateOf(*event));
    // The key is not consumed: the edit takes it too (its OnChange then puts the hot-key
    // text back), and nothing reaches the dialog (Enter and Escape would close it).
    QLineEdit::keyPressEvent(event);
    event->accept();
}

void TFormEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (OnClick) OnClick();
}

void TFormEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (OnExit) OnExit();
}

QColor ColourOfValue(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

std::int32_t ValueOfColour(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
                                     static_cast<std::uint32_t>(rgb.blue()) << 16);
}

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setCursor(Qt::PointingHandCursor);
}

void TColorPanel::SetColor(std::int32_t color) {
    m_color = color;
    update();
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (isEnabled() && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

void TColorPanel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        QColor fill = ColourOfValue(m_color);
        // A disabled panel shows its colour faded, as its label is greyed.
        if (!isEnabled()) fill = QColor::fromRgbF(0.5f * fill.redF() + 0.25f, 0.5f * fill.greenF() + 0.25f,
                                                  0.5f * fill.blueF() + 0.25f);
        painter.fillRect(contentsRect(), fill);
    }
    QFrame::paintEvent(event);
}

void TColorPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QFrame::changeEvent(event);
}

TOptionListView::TOptionListView(const std::string& columnHeader, const TImageList* images, QWidget* parent)
    : TListView(parent) {
    SetColumnCaption(columnHeader);
    // The column fills the list.
    SetColumnWidth(std::numeric_limits<int>::max());
    SetSmallImages(images);
    header()->setSectionsClickable(false);
}

void TOptionListView::AddItem(const std::string& caption) {
    TListItem* item = Items().Add();
    item->SetCaption(caption);
    item->SetImageIndex(0);
}

std::string TOptionListView::Caption(int index) const {
    const TListItem* item = Items()[index];
    return item ? item->Caption() : std::string();
}

int TOptionListView::ImageIndex(int index) const {
    const TListItem* item = Items()[index];
    return item ? item->ImageIndex() : -1;
}

void TOptionListView::SetImageIndex(int index, int imageIndex) {
    if (TListItem* item = Items()[index]) item->SetImageIndex(imageIndex);
}

int TOptionListView::SelectedIndex() const {
    const TListItem* item = Selected();
    return item ? item->Index() : -1;
}

QSize TOptionListView::sizeHint() const {
    // Tall enough for every item without scrolling.
    const int rows = std::max(Count(), 1);
    const int row = std::max(sizeHintForRow(0), fontMetrics().height() + 4);
    const int height = header()->sizeHint().height() + rows * row + 2 * frameWidth() + 2;
    return QSize(QTreeView::sizeHint().width(), height);
}

QSize TOptionListView::minimumSizeHint() const { return QSize(120, sizeHint().height()); }

void TOptionListView::mouseReleaseEvent(QMouseEvent* event) {
    TListView::mouseReleaseEvent(event);
    if (OnClick) OnClick();
}
