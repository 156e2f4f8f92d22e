// TStatusBar: a status bar of panels side by side, each with its own text, sharing the
// bar's width in the proportions of the widths they were given, but never giving a panel
// less than its text needs while the bar has room for every panel's text. A text cut
// short shows an ellipsis where its middle was.
#pragma once

#include <QFrame>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class TStatusBar;

class TStatusPanel {
public:
    TStatusPanel(TStatusBar& bar, QLabel& label) : m_bar(bar), m_label(label) {}
    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text);
    // The width its text needs, frame and margins included.
    int TextWidth() const;
    // (The panel's label may show its text cut short; Text() is always the whole.)

private:
    TStatusBar& m_bar;
    QLabel& m_label;
    std::string m_text;
};

class TStatusBar : public QFrame {
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    ~TStatusBar() override;

    // Adds a panel of that width (in pixels of the bar as designed) and text.
    TStatusPanel& AddPanel(int width, const std::string& text);
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    // The panel at index (panels are counted from 0 at the left).
    TStatusPanel& Panel(int index) { return *m_panels.at(static_cast<std::size_t>(index)).panel; }
    // Makes the bar at least wide enough for the panel at index to show its present text
    // whole in its share of the width (for a fixed text such as a form's hint).
    void FitPanelText(int index);
    // Keeps room in the panel at index for widest, the longest text it will be given, so
    // that the panels do not move as its text changes; the bar asks for at least the room
    // its kept texts need.
    void KeepRoomFor(int index, const std::string& widest);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TStatusPanel;
    struct Entry {
        std::unique_ptr<TStatusPanel> panel;
        QLabel* label;
        int designWidth;
        std::string widest;    // room kept for this text; empty when none
        int textNeed = -1;     // what its text needs; -1 until measured
        int widestNeed = -1;   // what widest needs; -1 until measured
    };
    // The width a panel's label needs to show text whole, frame and margins included.
    int measure(const QLabel& label, const std::string& text) const;
    int neededWidth(Entry& entry) const;
    // Sets every panel's place from the bar's present width, and its text: whole, or cut
    // in the middle with an ellipsis where the panel has less room than it needs.
    void placePanels();
    // Measures again after a change of text, font or style.
    void textChanged(const TStatusPanel& panel);
    void forgetMeasures();

    mutable std::vector<Entry> m_panels;
};

// The panels' widths in a row of available pixels: in the proportions of designWidths, a
// panel whose share falls short of its need getting its need and the others sharing what
// is left in their proportions. When the needs do not all fit, the panels designed
// narrowest (those meant for short texts) keep theirs and the widest give up room first.
// The widths add up to available (none below 0).
std::vector<int> SharePanelWidths(int available, const std::vector<int>& designWidths, const std::vector<int>& needs);
