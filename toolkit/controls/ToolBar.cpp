// Tool-bar buttons over Qt's tool buttons; groups are worked out from the bar's order.
#include "toolkit/controls/ToolBar.h"

#include <algorithm>

#include "toolkit/controls/ImageList.h"

TToolButton::TToolButton(TToolBar& bar, TToolButtonStyle style, bool grouped)
    : QToolButton(&bar), m_bar(bar), m_style(style), m_grouped(grouped && style == tbsCheck) {
    // The group flag is kept only for check buttons, so a plain button made with grouped true
    // counts as ungrouped; groupOf then stops at it as it does at a separator.
    setCheckable(style == tbsCheck);
    setAutoRaise(bar.Flat());
    setFocusPolicy(Qt::NoFocus);
    // OnClick runs from the clicked signal, which a user click or click() sends but setChecked
    // does not, so SetDown changes the state without running the handler.
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick) OnClick();
    });
}

void TToolButton::SetDown(bool down) {
    // Only check buttons hold a down state; for a plain button the call does nothing.
    if (m_style != tbsCheck) return;
    setChecked(down);
}

void TToolButton::SetImageIndex(int index) {
    m_imageIndex = index;
    // With no image list the icon is cleared, but the index is kept so that SetImages can apply it
    // again later.
    setIcon(m_bar.Images() ? m_bar.Images()->Icon(index) : QIcon());
}

void TToolButton::SetHint(const std::string& hint) {
    setToolTip(QString::fromStdString(hint));
}

// Qt calls this on a click before clicked is sent, so a grouped button's state is settled before
// OnClick runs.
void TToolButton::nextCheckState() {
    if (!m_grouped) {
        QToolButton::nextCheckState();
        return;
    }
    // A grouped button that is down stays down; one that goes down releases the others.
    if (isChecked()) return;
    // groupOf includes this button, hence the skip.
    for (TToolButton* other : m_bar.groupOf(*this))
        if (other != this) other->setChecked(false);
    setChecked(true);
}

TToolBar::TToolBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

TToolButton* TToolBar::AddButton(TToolButtonStyle style, bool grouped) {
    auto* button = new TToolButton(*this, style, grouped);
    addWidget(button);
    m_buttons.push_back(button);
    return button;
}

void TToolBar::AddSeparator() {
    addSeparator();
    // The null entry marks the separator in order, so groupOf ends a group there.
    m_buttons.push_back(nullptr);
}

void TToolBar::SetImages(const TImageList* images) {
    m_images = images;
    if (images) setIconSize(images->ImageSize());
    // Each button's stored index is looked up again in the new list, or its icon is cleared when
    // there is none.
    for (TToolButton* button : m_buttons)
        if (button) button->SetImageIndex(button->ImageIndex());
}

void TToolBar::SetFlat(bool flat) {
    m_flat = flat;
    for (TToolButton* button : m_buttons)
        if (button) button->setAutoRaise(flat);
}

void TToolBar::SetBorderWidth(int width) {
    m_borderWidth = width;
    setContentsMargins(width, width, width, width);
}

// Walks outward from the button while the neighbours are non-null and grouped; with the order
// plain, separator, a, b, separator, c, free, the group of b is {a, b} and the group of c is {c}.
// A button not on the bar gives an empty group.
std::vector<TToolButton*> TToolBar::groupOf(const TToolButton& button) const {
    const auto at = std::find(m_buttons.begin(), m_buttons.end(), &button);
    if (at == m_buttons.end()) return {};
    auto first = at;
    while (first != m_buttons.begin() && *(first - 1) && (*(first - 1))->Grouped()) --first;
    auto last = at;
    while (last + 1 != m_buttons.end() && *(last + 1) && (*(last + 1))->Grouped()) ++last;
    return {first, last + 1};
}
