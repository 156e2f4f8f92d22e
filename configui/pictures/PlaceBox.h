// The picture chooser's places box: a combo box whose caption, when too long for the box
// (a home folder or a volume deep in the file system), ends in an ellipsis instead of
// being cut off in the middle of a word. Its list shows every caption whole.
#pragma once

#include <QComboBox>
#include <QString>

class TPlaceBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // The current caption as the box shows it: whole when it fits, else cut short with
    // an ellipsis at its end.
    QString DisplayedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The room the style gives the caption.
    int textRoom() const;
};
