// The separable two-pass filtered resampling: a horizontal pass into an intermediate of
// the target width and the source height, then a vertical pass into the target.
#pragma once

#include <functional>

#include "imaging/processing/ProcessingTypes.h"
#include "toolkit/graphics/Bitmap.h"

// Resamples source into target, whose size is already set; both end at 24 bits. Raises
// EInvalidGraphic for a code without a kernel (rfNone or unknown) and for an empty
// source or target. progress(per) follows each source row and each target column.
void resampleFiltered(TBitmap& source, TBitmap& target, TResampleFilter filter, const std::function<void(int)>& progress);
