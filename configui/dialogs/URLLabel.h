// TURLLabel: a label whose caption is a link. A click opens it as a web, FTP or mail
// address through the desktop's opener; the label shows the usual cues (hand cursor, link
// colour, underline, a hover colour, optionally a one-pixel press movement).
#pragma once

#include <QLabel>
#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/graphics/GraphicsTypes.h"

enum TLabelType : std::uint8_t {
    hmHTTP = 0,    // "http://" + caption
    hmMAIL = 1,    // "mailto:" + caption
    hmFTP = 2,     // "ftp://" + caption
    hmCUSTOM = 3,  // opens nothing and is never underlined
};

class TURLLabel : public QLabel {
public:
    explicit TURLLabel(QWidget* owner = nullptr);

    TLabelType LabelType() const { return m_labelType; }
    void SetLabelType(TLabelType value);
    // Normal link colour (0x00BBGGRR): the caption's colour.
    TColor URLColStd() const { return m_urlColStd; }
    void SetURLColStd(TColor value);
    // Hover and pressed colour.
    TColor URLColPre() const { return m_urlColPre; }
    void SetURLColPre(TColor value);
    // Move one pixel down while the left button is held.
    bool AllowDown() const { return m_allowDown; }
    void SetAllowDown(bool value);
    // Coloured and underlined only while the mouse is over the label.
    bool Effect98() const { return m_effect98; }
    void SetEffect98(bool value);

    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
    // Takes the font and its colour, which becomes the normal link colour.
    void SetFont(const QFont& font, TColor color);

    // The caption's colour and underline as shown now.
    TColor FontColor() const;
    bool Underlined() const { return font().underline(); }

    // Fires OnClick, then opens the link (none for hmCUSTOM). A link the desktop cannot
    // open is ignored.
    void Click();
    // The link a click opens: the type's prefix followed by the whole caption; empty for
    // hmCUSTOM.
    std::string Link() const;

    std::function<void()> OnClick;

protected:
    // Hands the link to the desktop's opener.
    virtual void OpenLink(const std::string& link);

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setFontColor(TColor color);
    void setUnderline(bool underline);

    TLabelType m_labelType = hmHTTP;
    TColor m_urlColStd = clBlue;
    TColor m_urlColPre = clRed;
    bool m_allowDown = false;
    bool m_effect98 = false;
    bool m_leftPressed = false;
};
