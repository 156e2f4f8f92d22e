// TStatusBar: a status bar of panels side by side, each with its own text, sharing the
// bar's width in the proportions of the widths they were given.
#pragma once

#include <QFrame>

#include <memory>
#include <string>
#include <vector>

class QLabel;

class TStatusPanel {
public:
    explicit TStatusPanel(QLabel& label) : m_label(label) {}
    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text);
    // The width its text needs, frame and margins included.
    int TextWidth() const;

private:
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
    TStatusPanel& Panel(int index) { return *m_panels.at(static_cast<std::size_t>(index)); }
    // Makes the bar at least wide enough for the panel at index to show its present text
    // whole in its share of the width (for a fixed text such as a form's hint).
    void FitPanelText(int index);

private:
    std::vector<std::unique_ptr<TStatusPanel>> m_panels;
};
