// The converter run: request, load, effects, scaling, bitmap file, completion signal.
#include "convert/program/Unit1.h"

#include <memory>
#include <optional>
#include <sys/stat.h>

#include "catalogue/WindowNames.h"
#include "convert/program/Completion.h"
#include "convert/program/FitToScreen.h"
#include "convert/program/ReplaceFile.h"
#include "platform/log/Log.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/Forms.h"
#include "toolkit/registry/TRegistry.h"

namespace {

bool fileExists(const std::string& fileName) {
    struct stat info {};
    return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

TForm1::TForm1() : m_window("TForm1", parlune::names::kConverterTitle, 413, 211, 265, 77) {
    AdvImage1.SetBounds(64, 8, 49, 53);
    AdvImage1.SetBevelWidth(1);
    AdvImage1.SetJPEGPixelFormat(jf8Bit);
    AdvImage1.SetJPEGScale(jsFullSize);
    AdvImage1.SetJPEGPerformance(jpBestQuality);
    AdvImage1.SetCheckColor(clRed);
    AdvImage1.SetGifAnimateSpeed(10);
    AdvImage1.SetEmptyLabel("Empty");
    ImageKit1.SetNColors(nc8bit);  // the view keeps its picture at 24 bits whatever this says
    // Nothing here ever takes a step back, and an undo copy of a large photograph would
    // only add a whole picture to the converter's peak memory.
    ImageKit1.SetAutoUndo(false);
    FormCreate();
}

void TForm1::FormCreate() {
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_CURRENT_USER);
        // Known before anything else is read, so a request that cannot be read is still
        // answered to its sender.
        std::uint32_t completionWindow = ReadCompletionWindow(registry);
        std::optional<TConvertJob> job;
        try {
            job = ReadConvertJob(registry);
            completionWindow = job->CompletionWindow;
            convert(*job);
        } catch (const std::exception& error) {
            // No message: the callers see the missing file, the log says why.
            if (job)
                parlune::log::warn("Cannot convert \"{}\": {}", job->FromFileName, error.what());
            else
                parlune::log::error("Cannot read the conversion request: {}", error.what());
        } catch (...) {
            parlune::log::logCurrentException("The conversion");
        }
        SignalCompletion(registry, completionWindow);
    } catch (...) {
        // Without a registry nothing can be read or answered (the registry logged why).
    }
    Application->Terminate();
}

void TForm1::convert(const TConvertJob& job) {
    int width = Screen->Width();
    int height = Screen->Height();
    if (!fileExists(job.FromFileName)) {
        parlune::log::warn("Cannot convert \"{}\": there is no such file", job.FromFileName);
        return;
    }

    int pictureWidth = 0;
    int pictureHeight = 0;
    if (job.usesPictureBox()) {
        AdvImage1.SetJPEGPixelFormat(job.eightBitJpeg() ? jf8Bit : jf24Bit);
        AdvImage1.LoadFromFile(job.FromFileName);
        pictureWidth = AdvImage1.Picture().Width();
        pictureHeight = AdvImage1.Picture().Height();
    } else {
        ImageKit1.LoadFromFile(job.FromFileName);
        pictureWidth = ImageKit1.Bitmap().Width();
        pictureHeight = ImageKit1.Bitmap().Height();
    }
    // An empty picture has nothing to write, and no ratio to keep.
    if (pictureWidth <= 0 || pictureHeight <= 0) throw EInvalidGraphic("The picture is empty");

    if (job.KeepAspect) {
        const TTargetSize fit = FitToScreen(width, height, pictureWidth, pictureHeight);
        width = fit.Width;
        height = fit.Height;
    }

    // Two mirrorings give a BMP source back as it was, rebuilt at 24 bits. The loading
    // component already hands every picture over at 24 bits, so they are made only for
    // a picture that is not: two whole copies of a large bitmap would change nothing.
    if (job.Suffix == "BMP" && ImageKit1.Bitmap().PixelFormat() != pf24bit) {
        ImageKit1.Flip(fdHorizontal);
        ImageKit1.Flip(fdHorizontal);
    }
    if (job.has(etSharpen)) ImageKit1.ApplyFilter(job.Sharpen);
    if (job.has(etSoften)) ImageKit1.ApplyFilter(job.Soften);
    if (job.has(etGreyScale)) ImageKit1.ConvertToGray();

    std::unique_ptr<TBitmap> stretched;
    if (job.has(etResize)) {
        // A picture too wide for even one row of the screen fits to nothing: no file.
        if (width <= 0 || height <= 0) throw EInvalidGraphic("The picture fits the screen at no size");
        if (job.Filter != rfNone) {
            ImageKit1.Resample(width, height, job.Filter);
        } else {
            stretched = std::make_unique<TBitmap>();
            stretched->SetWidth(width);
            stretched->SetHeight(height);
            stretched->Canvas().StretchDraw({0, 0, width, height}, ImageKit1.Bitmap());
        }
    }

    WriteReplacing(job.ToFileName, [&](const std::string& path) {
        if (stretched) stretched->SaveToFile(path);
        else if (job.usesPictureBox()) AdvImage1.SaveAsBitmap(path);
        else ImageKit1.Bitmap().SaveToFile(path);
    });
}
