// The controls of the properties dialog whose events the dialog's handlers rely on: an
// edit box with change, click, exit and key-down events; a colour panel that holds a
// stored colour value; and the option lists, read-only lists whose items show image 1
// for on and image 0 for off.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>

#include "configui/properties/HotKeyFormat.h"
#include "toolkit/controls/ImageList.h"
#include "toolkit/controls/ListView.h"

// An edit box. OnChange fires on every change of its text, the program's own included;
// OnClick when a mouse click in it ends; OnExit when it loses the focus.
// With OnKeyDown set it is a key-capture box: every key-down (the keys that would be
// shortcuts, Enter and Escape included) reaches OnKeyDown first, then the edit itself,
// and nothing is passed on to the dialog; Tab still moves the focus.
class TFormEdit : public QLineEdit {
public:
    explicit TFormEdit(const QString& text, QWidget* parent = nullptr);

    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }

    std::function<void()> OnChange;
    std::function<void()> OnClick;
    std::function<void()> OnExit;
    std::function<void(std::int32_t key, TShiftState shift)> OnKeyDown;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A colour value of the settings (0x00BBGGRR) as Qt shows it, and back.
QColor ColourOfValue(std::int32_t value);
std::int32_t ValueOfColour(const QColor& colour);

// A sunken panel filled with a colour. It keeps the colour value it was given, so a
// value is stored back exactly as it was loaded unless the user picks another.
class TColorPanel : public QFrame {
public:
    explicit TColorPanel(QWidget* parent = nullptr);

    std::int32_t Color() const { return m_color; }
    void SetColor(std::int32_t color);

    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::int32_t m_color = 0;
};

// A read-only option list: the class library's list view in report view with one column
// and a header, items with a caption and an image index (1 on, anything else off), single
// selection, no column clicks, the dialog's two state images. OnClick fires when a mouse
// click in the list ends, as the list's own click event does.
class TOptionListView : public TListView {
public:
    TOptionListView(const std::string& columnHeader, const TImageList* images, QWidget* parent = nullptr);

    void Clear() { Items().Clear(); }
    void AddItem(const std::string& caption);
    int Count() const { return Items().Count(); }
    std::string Caption(int index) const;
    int ImageIndex(int index) const;
    void SetImageIndex(int index, int imageIndex);
    // Image index 1 is on.
    bool On(int index) const { return ImageIndex(index) == 1; }
    void SetOn(int index, bool on) { SetImageIndex(index, on ? 1 : 0); }
    // The selected item's index, or -1.
    int SelectedIndex() const;

    std::function<void()> OnClick;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
