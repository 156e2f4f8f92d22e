// TStatusBar: a status bar of panels side by side, each with its own width and text; the
// last panel takes what room is left.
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

private:
    QLabel& m_label;
    std::string m_text;
};

class TStatusBar : public QFrame {
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    ~TStatusBar() override;

    // Adds a panel of that width (in pixels at 96 dpi, grown with the font) and text.
    TStatusPanel& AddPanel(int width, const std::string& text);
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    // The panel at index (panels are counted from 0 at the left).
    TStatusPanel& Panel(int index) { return *m_panels.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::unique_ptr<TStatusPanel>> m_panels;
    std::vector<QLabel*> m_labels;
};
