// Status-bar panels as sunken labels in a row.
#include "toolkit/controls/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

void TStatusPanel::SetText(const std::string& text) {
    m_text = text;
    m_label.setText(QString::fromStdString(text));
}

int TStatusPanel::TextWidth() const { return m_label.sizeHint().width(); }

TStatusBar::TStatusBar(QWidget* parent) : QFrame(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(2);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel& TStatusBar::AddPanel(int width, const std::string& text) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(3, 0, 3, 0);
    // The panels share the bar's width in the proportions of their widths, whatever the
    // bar's width; long texts are cut at the panel's edge rather than widening the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    static_cast<QHBoxLayout*>(layout())->addWidget(label, std::max(1, width));
    m_panels.push_back(std::make_unique<TStatusPanel>(*label));
    m_panels.back()->SetText(text);
    return *m_panels.back();
}

void TStatusBar::FitPanelText(int index) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    int total = 0;
    for (int i = 0; i < PanelCount(); ++i) total += row->stretch(i);
    const int share = std::max(1, row->stretch(index));
    const int spacing = row->spacing() * std::max(0, PanelCount() - 1);
    const QMargins margins = row->contentsMargins();
    // Rounded up: the layout shares out whole pixels.
    const int panels = (Panel(index).TextWidth() * total + share - 1) / share + PanelCount();
    const int needed = panels + spacing + margins.left() + margins.right() + 2 * frameWidth();
    setMinimumWidth(std::max(minimumWidth(), needed));
}
