// TImageKit: the view the converter places on its form. It owns a processing component and
// a loading component, both attached to itself, and forwards the operations to them.
#pragma once

#include <memory>
#include <string>

#include "imaging/io/ImageKitIO.h"
#include "imaging/processing/ImageKitProc.h"
#include "imaging/processing/ProcessingTypes.h"
#include "imaging/view/ImageKitView.h"

enum TNColors { nc8bit, nc24bit };

class TImageKit : public TImageKitView {
public:
    TImageKit();
    ~TImageKit() override;

    // Whatever is asked, the working bitmap stays at 24 bits and nc24bit is stored.
    TNColors NColors() const { return m_nColors; }
    void SetNColors(TNColors value);

    bool AutoUndo() const { return m_proc->AutoUndo(); }
    void SetAutoUndo(bool value) { m_proc->SetAutoUndo(value); }
    const TProgressEvent& OnProgress() const { return m_proc->OnProgress(); }
    void SetOnProgress(TProgressEvent handler) { m_proc->SetOnProgress(std::move(handler)); }
    bool UseLZW() const { return m_io->UseLZW(); }
    void SetUseLZW(bool value) { m_io->SetUseLZW(value); }

    void ApplyFilter(TFilterMatrix Matrix) { m_proc->ApplyFilter(Matrix); }
    void ConvertToGray() { m_proc->ConvertToGray(); }
    void Flip(TFlipDirection Direction) { m_proc->Flip(Direction); }
    void Resample(int Width, int Height, TResampleFilter Filter) { m_proc->Resample(Width, Height, Filter); }
    void LoadFromFile(const std::string& FileName) { m_io->LoadFromFile(FileName); }

    TImageKitProc& Proc() { return *m_proc; }
    TImageKitIO& IO() { return *m_io; }

private:
    TNColors m_nColors = nc24bit;
    std::unique_ptr<TImageKitProc> m_proc;
    std::unique_ptr<TImageKitIO> m_io;
};
