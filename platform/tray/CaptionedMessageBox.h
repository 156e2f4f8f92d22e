// A message box at least as wide as its caption needs, that fits the screen it shows on.
// Qt sizes a box by its text and buttons; the window manager then cuts the caption to what
// fits between the title bar's buttons, so a short message under a long caption lost the
// middle of its caption. And Qt lets the box grow as tall as the text, so a message of many
// lines, or of lines Qt breaks, put its buttons off the screen.
#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>

namespace parlune::platform {

// The width a window needs for its caption to show whole in its title bar. The title
// font is the window manager's, which the program cannot know: the caption is measured
// in the application's font made bold (as title fonts often are), with room on each side
// of it for three title-bar buttons (or the window's icon) of about one and a half lines
// each, as a title bar that centres its caption needs. 0 for no caption.
int captionWidth(const QString& caption);

class CaptionedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fits the text to the screen (see MessageText.h: no breaks the message did not ask
    // for, no line longer than a few rows, no more rows than the screen holds below the
    // caption and above the buttons), then widens the box (Qt fixes its size whenever it
    // lays it out again) to its widest line and to the caption's width, at most the screen's.
    void fitToScreen();

    QString m_message;  // the text as given
    QString m_fitted;   // the text as shown
    bool m_fitting = false;
    bool m_placed = false;
    QRect m_placedAt;  // where the box was put last
};

}  // namespace parlune::platform
