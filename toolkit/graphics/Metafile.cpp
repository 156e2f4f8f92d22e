// TMetafile: the loaded bytes, their checked structure and playback through the record
// players.
#include "toolkit/graphics/Metafile.h"

#include "platform/log/Log.h"
#include "toolkit/graphics/MetafileFormat.h"
#include "toolkit/graphics/MetafileLimits.h"
#include "toolkit/graphics/MetafilePlayer.h"
#include "toolkit/graphics/Streams.h"

void TMetafile::Assign(const TGraphic* source) {
    // Assigning a picture to itself changes nothing and signals no change.
    if (source == this) return;
    if (source == nullptr) {
        m_data.clear();
        m_enhanced = false;
        m_width = m_height = 0;
        Changed();
        return;
    }
    // Another metafile gives its bytes, kind and size, so a size set through SetWidth or SetHeight
    // carries over too.
    if (const auto* other = dynamic_cast<const TMetafile*>(source)) {
        m_data = other->m_data;
        m_enhanced = other->m_enhanced;
        m_width = other->m_width;
        m_height = other->m_height;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TMetafile::SetWidth(int width) {
    // Setting the width it already has signals no change.
    if (width == m_width) return;
    m_width = width;
    Changed();
}

void TMetafile::SetHeight(int height) {
    if (height == m_height) return;
    m_height = height;
    Changed();
}

namespace {

// The drawing budget of one picture on a canvas for as long as it is drawn; a budget the
// canvas's owner set stands instead, and the picture spends from that.
class PictureBudget {
public:
    // The picture owns the budget only when the canvas has none; the budget it sets is sized from
    // the canvas bitmap's width and height and is cleared again on destruction, while a budget set
    // beforehand is never touched.
    explicit PictureBudget(TCanvas& canvas) : m_canvas(canvas), m_own(!canvas.DrawingBudget()) {
        if (m_own) m_canvas.SetDrawingBudget(metafileDrawingBudget(canvas.Bitmap().Width(), canvas.Bitmap().Height()));
    }
    ~PictureBudget() {
        if (m_own) m_canvas.SetDrawingBudget(std::nullopt);
    }
    PictureBudget(const PictureBudget&) = delete;
    PictureBudget& operator=(const PictureBudget&) = delete;

private:
    TCanvas& m_canvas;
    bool m_own;
};

}  // namespace

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
    if (m_data.empty()) return;
    const MetafileLayout layout = parseMetafile(m_data);
    // The budget lives until Draw returns, so it covers either player and is still in place when
    // the warning check reads what was spent.
    const PictureBudget budget(canvas);
    if (layout.enhanced) playEmf(layout, canvas, rect);
    else playWmf(layout, canvas, rect);
    if (canvas.DrawingBudgetSpent())
        parlune::log::warn(
            "A {} x {} metafile stopped drawing at its budget of work for a {} x {} bitmap: it asks for far more "
            "drawing than a picture of that size needs, and only what was drawn before is shown",
            m_width, m_height, canvas.Bitmap().Width(), canvas.Bitmap().Height());
}

void TMetafile::LoadFromStream(TStream& stream) {
    std::vector<std::uint8_t> data = stream.ReadRemaining();
    // Parsing comes before anything is stored: if it raises, the picture keeps its old bytes, kind
    // and size.
    const MetafileLayout layout = parseMetafile(data);
    m_data = std::move(data);
    m_enhanced = layout.enhanced;
    // The header's size replaces any size set earlier through SetWidth or SetHeight.
    m_width = layout.width;
    m_height = layout.height;
    Changed();
}

void TMetafile::SaveToStream(TStream& stream) {
    // An empty picture writes nothing to the stream.
    if (!m_data.empty()) stream.WriteBuffer(m_data.data(), static_cast<std::int64_t>(m_data.size()));
}
