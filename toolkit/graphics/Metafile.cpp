// TMetafile: placeholder until the record player lands.
#include "toolkit/graphics/Metafile.h"

#include "toolkit/graphics/Streams.h"

void TMetafile::Assign(const TGraphic* source) { TGraphic::Assign(source); }
void TMetafile::SetWidth(int width) { m_width = width; }
void TMetafile::SetHeight(int height) { m_height = height; }
void TMetafile::Draw(TCanvas&, const TRect&) {}
void TMetafile::LoadFromStream(TStream&) { throw EInvalidGraphic("Invalid metafile"); }
void TMetafile::SaveToStream(TStream& stream) {
    if (!m_data.empty()) stream.WriteBuffer(m_data.data(), static_cast<std::int64_t>(m_data.size()));
}
