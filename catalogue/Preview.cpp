// Drawing the preview. The conversion of a picture the program cannot read itself waits
// with the message loop running, so the user may pick another picture meanwhile: that
// later preview wins. A preview needing the converter while it is busy is kept (the
// newest one only) and drawn when the converter is free, and each preview removes only
// the temporary file that its own conversion made.
#include "catalogue/Preview.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/ConvertRequest.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/PreviewGeometry.h"
#include "catalogue/Settings.h"
#include "catalogue/SystemFolders.h"
#include "platform/log/Log.h"
#include "platform/system/ReadableFile.h"
#include "platform/windows/Windows.h"
#include "toolkit/app/Forms.h"
#include "toolkit/graphics/JpegImage.h"
#include "toolkit/sysutils/SysUtils.h"

std::string PreviewedFileName;

namespace {

struct PendingPreview {
    TDisplayMethod method;
    std::string file;
    TImage* image;
    TStatusBar* statusBar;
};

std::optional<PendingPreview> pendingPreview;
UINT_PTR pendingTimer = 0;
// Counts the previews asked for, so one that waited for the converter can tell that a
// later one has taken its place.
std::uint64_t previewsAsked = 0;
constexpr UINT kPendingCheckMs = 50;
// The file whose failed preview was last logged. The same file previewed again (its
// placement changed, the chooser's preview ticked on again) says nothing new; a preview
// of another file in between makes the next failure worth a line again.
std::string lastUnshownFile;

// One line for a picture the preview cannot show, in the words the apply commands use.
void logUnshown(const std::string& file, const std::string& why) {
    if (file == lastUnshownFile) return;
    lastUnshownFile = file;
    parlune::log::warn("Cannot show \"{}\": {}", file, why);
}

// The last three characters of the name, upper-cased.
std::string kindOf(const std::string& file) {
    return UpperCase(file.size() > 3 ? file.substr(file.size() - 3) : file);
}

bool needsConverter(const std::string& kind, TDisplayMethod method) {
    return kind != "JPG" && (kind != "BMP" || (method & dmGreyScale) != 0);
}

void drawPendingWhenFree() {
    if (ConversionPending()) return;
    parlune::platform::stopCallbackTimer(pendingTimer);
    pendingTimer = 0;
    if (!pendingPreview) return;
    const PendingPreview next = std::move(*pendingPreview);
    pendingPreview.reset();
    RenderPreview(next.method, next.file, *next.image, *next.statusBar);
}

void postpone(TDisplayMethod method, const std::string& file, TImage& image, TStatusBar& statusBar) {
    pendingPreview = PendingPreview {method, file, &image, &statusBar};
    if (pendingTimer == 0) pendingTimer = parlune::platform::startCallbackTimer(kPendingCheckMs, drawPendingWhenFree);
}

void removeFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

// The picture into the work bitmap; its size as the desktop would see it (a JPEG decoded
// at a quarter counts four times its decoded size). Why not, when it cannot be read.
std::optional<std::string> loadPicture(const std::string& file, const std::string& kind, TDisplayMethod method,
                                       TBitmap& work, float& w, float& h) {
    constexpr char kDamaged[] = "it is an empty or damaged picture";
    try {
        if (kind == "BMP") {
            work.LoadFromFile(file);
            w = static_cast<float>(work.Width());
            h = static_cast<float>(work.Height());
        } else if (kind == "JPG") {
            TJPEGImage jpeg;
            jpeg.SetGrayscale((method & dmGreyScale) != 0);
            jpeg.SetPerformance(jpBestSpeed);
            int factor = 1;
            if (Settings.FastJPEGPreview) {
                jpeg.SetScale(jsQuarter);
                factor = 4;
            }
            jpeg.LoadFromFile(file);
            work.Assign(&jpeg);
            w = static_cast<float>(work.Width() * factor);
            h = static_cast<float>(work.Height() * factor);
        } else {
            return std::string(kDamaged);
        }
    } catch (const std::exception& error) {
        return std::string(kDamaged) + " (" + error.what() + ")";
    }
    // A picture without pixels has nothing to show and no size to scale by.
    if (w > 0 && h > 0 && !work.Empty()) return std::nullopt;
    return std::string(kDamaged) + " (it has no pixels)";
}

void drawPlanned(const TPreviewPlan& plan, TDisplayMethod method, TBitmap& work, TImage& image) {
    TCanvas& canvas = image.Canvas();
    // The preview is small: averaging the picture's pixels shows it as a reduced picture,
    // not a sample of scattered pixels.
    canvas.SetStretchBltMode(HALFTONE);
    if (placementOf(method) != dmTile) {
        canvas.StretchDraw(plan.rect, work);
        return;
    }
    // One tile at preview scale, copied across the preview; a tile larger than the preview
    // is only made as large as what shows of it.
    TBitmap tile;
    tile.SetPixelFormat(pf24bit);
    tile.SetSize(std::min(plan.tileWidth, image.Width()), std::min(plan.tileHeight, image.Height()));
    tile.Canvas().SetStretchBltMode(HALFTONE);
    tile.Canvas().StretchDraw(Rect(0, 0, plan.tileWidth, plan.tileHeight), work);
    for (int y = 0; y <= image.Height(); y += plan.tileHeight)
        for (int x = 0; x <= image.Width(); x += plan.tileWidth)
            BitBlt(canvas, x, y, tile.Width(), tile.Height(), tile.Canvas(), 0, 0, SRCCOPY);
}

}  // namespace

void RenderPreview(TDisplayMethod displayMethod, const std::string& file, TImage& image, TStatusBar& statusBar) {
    const std::uint64_t asked = ++previewsAsked;
    std::string kind = kindOf(file);
    const bool convert = needsConverter(kind, displayMethod);
    if (convert && ConversionPending()) {
        postpone(displayMethod, file, image, statusBar);
        return;
    }
    // A preview drawn now makes any kept one stale.
    pendingPreview.reset();

    TCanvas& canvas = image.Canvas();
    canvas.Brush.Color = clBlack;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(Rect(0, 0, image.Width(), image.Height()));
    image.SetVisible(true);

    std::string source = file;
    std::string madeTemp;
    if (file != lastUnshownFile) lastUnshownFile.clear();
    // A file that cannot be read is not worth a converter run.
    const std::optional<std::string> unreadable = parlune::platform::whyNotReadableFile(file);
    if (unreadable) logUnshown(file, *unreadable);
    bool failed = unreadable.has_value();
    if (convert && !failed) {
        madeTemp = WindowsDirectory() + kPreviewTempName;
        try {
            failed = !RunConvert(displayMethod & dmGreyScale, file, madeTemp, 0, 0, 0, false);
        } catch (const std::exception&) {
            failed = true;
        }
        source = madeTemp;
        kind = "BMP";
        // The user asked for another preview while this one waited: that one is shown.
        if (previewsAsked != asked) {
            removeFile(madeTemp);
            return;
        }
    }

    TBitmap work;
    float w = 0, h = 0;
    if (!failed) {
        const std::optional<std::string> damaged = loadPicture(source, kind, displayMethod, work, w, h);
        failed = damaged.has_value();
        // A converted picture's failure is the converter's to tell (it logs why).
        if (damaged && !convert) logUnshown(file, *damaged);
    }
    if (failed) {
        statusBar.Panel(1).SetText("Size : NA");
        image.SetVisible(false);
        if (MainFormControls.GroupBox1) MainFormControls.GroupBox1->repaint();
    } else {
        statusBar.Panel(1).SetText("Size : " + IntToStr(std::lround(w)) + "x" + IntToStr(std::lround(h)));
        const TPreviewPlan plan =
            PlanPreview(displayMethod, w, h, Screen->Width(), Screen->Height(), image.Width(), image.Height());
        if (plan.draw) drawPlanned(plan, displayMethod, work, image);
    }
    if (!madeTemp.empty()) removeFile(madeTemp);
}

void ShowPicture(std::int32_t picture, std::int32_t group) {
    TMainFormControls& form = MainFormControls;
    TCatalogueState& state = CatalogueState;
    state.NumberOfPictures = CataloguePictureCount(group);
    if (state.NumberOfPictures != 0 && picture == 0) {
        const TListItem* selected = form.PicturesList->Selected();
        if (selected) picture = PictureNumberOfListItem(selected->Index());
    }

    TToolButton* const effects[] = {form.SharpenToolButton, form.SoftenToolButton, form.GreyScaleToolButton};
    TToolButton* const placements[] = {form.CentreToolButton, form.TileToolButton, form.StretchToolButton,
                                       form.RatioStretchToolButton};
    for (TToolButton* button : effects) button->SetDown(false);
    for (TToolButton* button : placements) button->SetDown(false);
    form.StatusBar1->Panel(2).SetText(kPictureCountText + IntToStr(state.NumberOfPictures));
    // No picture to show (nothing selected, or a number outside the group): the count and
    // the released buttons are all there is to show.
    if (picture < 1 || picture > state.NumberOfPictures) return;

    const std::string path = CatalogueText(cfName, picture + 1, group);
    const TDisplayMethod method = CatalogueInteger(cfFlags, picture + 1, group);
    const TDisplayMethod effectBits[] = {dmSharpen, dmSoften, dmGreyScale};
    for (int i = 0; i < 3; ++i) effects[i]->SetDown((method & effectBits[i]) != 0);
    if (placementOf(method) <= dmRatioStretch) placements[placementOf(method)]->SetDown(true);

    form.StatusBar1->Panel(0).SetText("Filename: " + path);
    if (path != PreviewedFileName && Settings.Preview && !path.empty()) {
        PreviewedFileName = path;
        TCursorScope hourGlass(crHourGlass);
        RenderPreview(method, path, *form.WallPaperPicture, *form.StatusBar1);
    }
}
