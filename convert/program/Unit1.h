// TForm1: the converter's one form. It is never shown; its creation handler serves the
// conversion request and asks the program to end.
#pragma once

#include <cstdint>

#include "convert/picturebox/AdvImage.h"
#include "convert/program/ConvertJob.h"
#include "convert/program/FormWindow.h"
#include "imaging/view/ImageKit.h"

class TForm1 {
public:
    // Builds the form as stored (window first, then the components) and runs FormCreate.
    TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return m_window.Handle(); }

    // Reads the request, converts inside a guard that swallows every failure, signals
    // completion and asks the program to end.
    void FormCreate();

private:
    FormWindow m_window;

public:
    TImageKit ImageKit1;
    TAdvImage AdvImage1;

private:
    void convert(const TConvertJob& job);
};
