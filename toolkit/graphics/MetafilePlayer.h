// The metafile record players: they replay a parsed metafile's drawing records onto a
// canvas with the picture's frame mapped onto a target rectangle. Records we do not
// draw are skipped, as are records whose parameters are too short for their kind.
#pragma once

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/MetafileFormat.h"

void playWmf(const MetafileLayout& layout, TCanvas& canvas, const TRect& target);
void playEmf(const MetafileLayout& layout, TCanvas& canvas, const TRect& target);
