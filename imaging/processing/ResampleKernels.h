// The six resampling kernels and the filter table that pairs each with its support,
// indexed by the filter code. Every kernel depends on |x| only and is 0 at and beyond
// its support.
#pragma once

#include <optional>

#include "imaging/processing/ProcessingTypes.h"

float TriangleKernel(float x);
float HermiteKernel(float x);
float BellKernel(float x);
float BSplineKernel(float x);
float SincValue(float x);
float Lanczos3Kernel(float x);
float MitchellKernel(float x);

struct ResampleFilterEntry {
    float (*kernel)(float);
    float support;
};

// The entry for codes 1 .. 6; nothing for rfNone (the plain stretch) or any other value.
std::optional<ResampleFilterEntry> resampleFilterEntry(TResampleFilter filter);
