// TURLLabel over QLabel: the caption's colour lives in the palette's text colour, the
// underline in the font; the link goes to the shell's open action.
#include "configui/dialogs/URLLabel.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include "platform/shell/ShellExecute.h"

namespace {

// TColor is 0x00BBGGRR. For example, 0xFF0000 splits into red 0, green 0 and blue 255, which is
// blue.
QColor toQColor(TColor color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

// hmCUSTOM, and any value outside the enum, gets no prefix, so Link() returns empty and Click
// opens nothing.
const char* prefixOf(TLabelType type) {
    switch (type) {
        case hmHTTP: return "http://";
        case hmMAIL: return "mailto:";
        case hmFTP: return "ftp://";
        default: return nullptr;
    }
}

}  // namespace

TURLLabel::TURLLabel(QWidget* owner) : QLabel(owner) {
    // The caption is an address, never markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFontColor(m_urlColStd);
    setUnderline(true);
}

// Underlining is off for custom labels and while the hover effect is on; in the latter case
// enterEvent adds it only during hover.
void TURLLabel::SetLabelType(TLabelType value) {
    if (value == m_labelType) return;
    m_labelType = value;
    setUnderline(!(value == hmCUSTOM || m_effect98));
    update();
}

void TURLLabel::SetURLColStd(TColor value) {
    if (value == m_urlColStd) return;
    m_urlColStd = value;
    // The new colour shows at once, even over a current hover or press colour.
    setFontColor(value);
    update();
}

void TURLLabel::SetURLColPre(TColor value) {
    if (value == m_urlColPre) return;
    // This colour is only stored here; it appears on the next enter or left press.
    m_urlColPre = value;
    update();
}

void TURLLabel::SetAllowDown(bool value) {
    if (value == m_allowDown) return;
    m_allowDown = value;
    update();
}

void TURLLabel::SetEffect98(bool value) {
    if (value == m_effect98) return;
    // Only the underline changes; the colour shown stays as it is.
    m_effect98 = value;
    if (value)
        setUnderline(false);
    else if (m_labelType != hmCUSTOM)
        setUnderline(true);
    update();
}

void TURLLabel::SetFont(const QFont& font, TColor color) {
    // setFont takes the given font whole, so its own underline flag replaces the label's current
    // one.
    setFont(font);
    setFontColor(color);
    m_urlColStd = color;
}

TColor TURLLabel::FontColor() const {
    const QColor color = palette().color(QPalette::WindowText);
    // The colour is read back from the palette. For example, QColor(0, 0, 255) becomes 0xFF0000.
    return RGB(color.red(), color.green(), color.blue());
}

void TURLLabel::Click() {
    if (OnClick) OnClick();
    const std::string link = Link();
    if (!link.empty()) OpenLink(link);
}

std::string TURLLabel::Link() const {
    const char* prefix = prefixOf(m_labelType);
    return prefix ? prefix + Caption() : std::string();
}

void TURLLabel::OpenLink(const std::string& link) {
    // The whole link goes to the opener, however long; its answer is not needed.
    ShellExecute(0, nullptr, link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TURLLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (!m_effect98) return;
    setFontColor(m_urlColPre);
    if (m_labelType != hmCUSTOM) setUnderline(true);
    update();
}

void TURLLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (!m_effect98) return;
    setFontColor(m_urlColStd);
    if (m_labelType != hmCUSTOM) setUnderline(false);
    update();
}

void TURLLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The flag lets the release tell a real click from a release with no left press before it.
    m_leftPressed = true;
    if (m_allowDown) move(x(), y() + 1);
    setFontColor(m_urlColPre);
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    const bool left = event->button() == Qt::LeftButton;
    // A click is a left press and release both over the label.
    if (left && m_leftPressed && rect().contains(event->position().toPoint())) Click();
    // With the hover effect on, the pointer is still over the label, so the pressed colour stays
    // until leaveEvent.
    if (!m_effect98) setFontColor(m_urlColStd);
    if (left && m_leftPressed && m_allowDown) move(x(), y() - 1);
    if (left) m_leftPressed = false;
}

void TURLLabel::setFontColor(TColor color) {
    // The palette is copied, one role is changed, and the copy is set back.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, toQColor(color));
    setPalette(colours);
}

void TURLLabel::setUnderline(bool underline) {
    QFont shown = font();
    shown.setUnderline(underline);
    setFont(shown);
}
