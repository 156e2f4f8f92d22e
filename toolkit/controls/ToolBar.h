// TToolBar and TToolButton: a tool bar of image buttons with hints. A check button stays
// down once pressed; grouped check buttons next to each other form a group in which
// pressing one releases the others, and the one down cannot be released by a click.
// The program sets a button's down state without running its click handler.
#pragma once

#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

class TImageList;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck };

class TToolButton : public QToolButton {
public:
    TToolButton(TToolBar& bar, TToolButtonStyle style, bool grouped);

    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    TToolButtonStyle Style() const { return m_style; }
    bool Grouped() const { return m_grouped; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    void SetHint(const std::string& hint);

    std::function<void()> OnClick;

protected:
    void nextCheckState() override;

private:
    TToolBar& m_bar;
    TToolButtonStyle m_style;
    bool m_grouped;
    int m_imageIndex = -1;
};

class TToolBar : public QToolBar {
public:
    explicit TToolBar(QWidget* parent = nullptr);

    // A new button at the right end of the bar.
    TToolButton* AddButton(TToolButtonStyle style = tbsButton, bool grouped = false);
    void AddSeparator();

    void SetImages(const TImageList* images);
    const TImageList* Images() const { return m_images; }
    // Flat buttons show their frame only under the pointer.
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);

private:
    friend class TToolButton;
    // The grouped check buttons next to button (itself included).
    std::vector<TToolButton*> groupOf(const TToolButton& button) const;

    // Buttons and separators in order; a separator is a null entry.
    std::vector<TToolButton*> m_buttons;
    const TImageList* m_images = nullptr;
    bool m_flat = true;
    int m_borderWidth = 0;
};
