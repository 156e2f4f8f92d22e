// Status-bar panels as sunken labels in a row, placed by the bar itself: a layout would
// either let a long text (a file name) widen the window or cut a short one (a count).
#include "toolkit/controls/StatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

constexpr int kTopMargin = 2;
constexpr int kSpacing = 2;

void setUpPanelLabel(QLabel& label) {
    label.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label.setTextFormat(Qt::PlainText);
    label.setContentsMargins(3, 0, 3, 0);
}

}  // namespace

std::vector<int> SharePanelWidths(int available, const std::vector<int>& designWidths, const std::vector<int>& needs) {
    const std::size_t count = std::min(designWidths.size(), needs.size());
    std::vector<int> widths(count, 0);
    if (count == 0) return widths;
    available = std::max(0, available);
    std::vector<std::int64_t> need(count);
    std::vector<std::int64_t> design(count);
    for (std::size_t i = 0; i < count; ++i) {
        need[i] = std::max(0, needs[i]);
        design[i] = std::max(1, designWidths[i]);
    }

    if (std::accumulate(need.begin(), need.end(), std::int64_t {0}) >= available) {
        // Not room for every text: the narrowest designed panels are served first, so the
        // one meant for long texts is the one cut (on equal widths, the one further right
        // keeps its text).
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t {0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return design[a] < design[b] || (design[a] == design[b] && a > b);
        });
        std::int64_t left = available;
        for (std::size_t i : order) {
            widths[i] = static_cast<int>(std::min(need[i], left));
            left -= widths[i];
        }
        return widths;
    }

    // Room for all: a panel whose share falls short takes its need, and the shares of the
    // others are worked out again from what is left, until every share is enough.
    std::vector<bool> fixed(count, false);
    std::int64_t rest = available;
    std::int64_t shared = std::accumulate(design.begin(), design.end(), std::int64_t {0});
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (fixed[i] || rest * design[i] >= need[i] * shared) continue;
            fixed[i] = true;
            widths[i] = static_cast<int>(need[i]);
            rest -= need[i];
            shared -= design[i];
            changed = true;
        }
    }
    // Whole pixels from the running total, so that they add up and none falls below its
    // share rounded down (which is at least its need).
    std::int64_t before = 0, sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (fixed[i]) continue;
        sum += design[i];
        const std::int64_t upTo = shared > 0 ? rest * sum / shared : 0;
        widths[i] = static_cast<int>(upTo - before);
        before = upTo;
    }
    return widths;
}

void TStatusPanel::SetText(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    m_bar.textChanged(*this);
}

int TStatusPanel::TextWidth() const { return m_bar.measure(m_label, m_text); }

TStatusBar::TStatusBar(QWidget* parent) : QFrame(parent) {}

TStatusBar::~TStatusBar() = default;

TStatusPanel& TStatusBar::AddPanel(int width, const std::string& text) {
    auto* label = new QLabel(this);
    setUpPanelLabel(*label);
    m_panels.push_back(Entry {std::make_unique<TStatusPanel>(*this, *label), label, std::max(1, width), {}});
    m_panels.back().panel->SetText(text);
    updateGeometry();
    placePanels();
    return *m_panels.back().panel;
}

int TStatusBar::measure(const QLabel& label, const std::string& text) const {
    // Measured by a label like the panel's, so that frame, margins and indent count as
    // the panel's own do, whatever the panel shows at the moment.
    QLabel measure;
    setUpPanelLabel(measure);
    measure.setFont(label.font());
    measure.setText(QString::fromStdString(text));
    return measure.sizeHint().width();
}

int TStatusBar::neededWidth(Entry& entry) const {
    if (entry.textNeed < 0) entry.textNeed = measure(*entry.label, entry.panel->Text());
    if (entry.widest.empty()) return entry.textNeed;
    if (entry.widestNeed < 0) entry.widestNeed = measure(*entry.label, entry.widest);
    return std::max(entry.textNeed, entry.widestNeed);
}

void TStatusBar::textChanged(const TStatusPanel& panel) {
    for (Entry& entry : m_panels)
        if (entry.panel.get() == &panel) entry.textNeed = -1;
    placePanels();
}

void TStatusBar::forgetMeasures() {
    for (Entry& entry : m_panels) entry.textNeed = entry.widestNeed = -1;
}

void TStatusBar::placePanels() {
    if (m_panels.empty()) return;
    const QRect area = contentsRect();
    const int count = PanelCount();
    std::vector<int> designs, needs;
    for (Entry& entry : m_panels) {
        designs.push_back(entry.designWidth);
        needs.push_back(neededWidth(entry));
    }
    const std::vector<int> widths = SharePanelWidths(area.width() - kSpacing * (count - 1), designs, needs);
    int x = area.left();
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        Entry& entry = m_panels[i];
        entry.label->setGeometry(x, area.top() + kTopMargin, widths[i], std::max(0, area.height() - kTopMargin));
        x += widths[i] + kSpacing;
        const QString text = QString::fromStdString(entry.panel->Text());
        if (widths[i] >= entry.textNeed) {
            entry.label->setText(text);
            continue;
        }
        // The room for the text is the panel's less what its frame, margins and indent take.
        const QFontMetrics metrics(entry.label->font());
        const int room = widths[i] - (entry.textNeed - metrics.horizontalAdvance(text));
        entry.label->setText(metrics.elidedText(text, Qt::ElideMiddle, std::max(0, room)));
    }
}

void TStatusBar::FitPanelText(int index) {
    int total = 0;
    for (const Entry& entry : m_panels) total += entry.designWidth;
    const int share = m_panels.at(static_cast<std::size_t>(index)).designWidth;
    const int spacing = kSpacing * std::max(0, PanelCount() - 1);
    // Rounded up: the panels share out whole pixels.
    const int panels = (Panel(index).TextWidth() * total + share - 1) / share + PanelCount();
    const int needed = panels + spacing + 2 * frameWidth();
    setMinimumWidth(std::max(minimumWidth(), needed));
}

void TStatusBar::KeepRoomFor(int index, const std::string& widest) {
    Entry& entry = m_panels.at(static_cast<std::size_t>(index));
    entry.widest = widest;
    entry.widestNeed = -1;
    updateGeometry();
    placePanels();
}

QSize TStatusBar::minimumSizeHint() const {
    int width = 2 * frameWidth() + kSpacing * std::max(0, PanelCount() - 1);
    for (Entry& entry : m_panels) {
        if (entry.widest.empty()) continue;
        if (entry.widestNeed < 0) entry.widestNeed = measure(*entry.label, entry.widest);
        width += entry.widestNeed;
    }
    // One line of the bar's font, whatever the panels hold (an empty one included), so
    // that the bar keeps its height as its texts change.
    QLabel line;
    setUpPanelLabel(line);
    line.setFont(font());
    line.setText(QStringLiteral("X"));
    return {width, line.sizeHint().height() + kTopMargin + 2 * frameWidth()};
}

QSize TStatusBar::sizeHint() const { return minimumSizeHint(); }

void TStatusBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placePanels();
}

void TStatusBar::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Another font or style changes what the texts need.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        forgetMeasures();
        updateGeometry();
        placePanels();
    }
}
