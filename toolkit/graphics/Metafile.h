// TMetafile: the class library's metafile picture. Windows metafiles (with or without
// the placeable header) and enhanced metafiles are kept as loaded and replayed onto a
// TCanvas by our own record player (MetafilePlayer.h) whenever they are drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/graphics/Graphic.h"

class TMetafile : public TGraphic {
public:
    TMetafile() = default;
    TMetafile(const TMetafile& other) = default;
    TMetafile& operator=(const TMetafile&) = delete;

    std::string ClassName() const override { return "TMetafile"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }
    // nullptr empties; another TMetafile is copied; anything else raises EConvertError.
    void Assign(const TGraphic* source) override;

    // The picture's size in screen pixels (96 per inch) from the file's header, or as
    // set through SetWidth / SetHeight.
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Empty() const override { return m_data.empty(); }
    // True for an enhanced metafile.
    bool Enhanced() const { return m_enhanced; }

    // Replays the records with the picture's frame mapped onto rect.
    void Draw(TCanvas& canvas, const TRect& rect) override;
    // Reads the whole rest of the stream and checks every record; a file that is not a
    // well-formed metafile raises EInvalidGraphic.
    void LoadFromStream(TStream& stream) override;
    // Writes the file's bytes as loaded.
    void SaveToStream(TStream& stream) override;

private:
    std::vector<std::uint8_t> m_data;
    bool m_enhanced = false;
    int m_width = 0;
    int m_height = 0;
};
