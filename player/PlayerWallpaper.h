// Applying the chosen picture: at once for a plain BMP without effects, else through a
// conversion request to the converter, which answers with command 40; on that command
// the desktop values, the wallpaper call and the icon text colours, or in screen-saver
// mode the hand-over to the screen saver.
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop/Desktop.h"
#include "platform/registry/Registry.h"

namespace parlune::player {

void prepare_picture();
// Writes the request and starts the converter; returns the file it will write.
std::string run_converter(const std::string& source, int effect);
// The converter's watch timer: a converter that has ended is reaped and let go (and,
// when it was awaited, kConverterEndedMessage queued behind what it posted); one that
// has run for kConverterSlowAfter is logged once.
void check_converter();
// kConverterEndedMessage: logs how the awaited converter ended, unless it answered.
void converter_ended(std::uint64_t converter);
// Lets go of the converter started last (reaped later if it still runs).
void forget_converter();
void write_desktop_value(const std::string& name, const std::string& text);

void apply_wallpaper();
void apply_desktop_text_colours();

// The converted wallpaper's path: the Windows folder + "/parlune.bmp".
std::string converted_wallpaper_path();
// Forgets a conversion still awaited (a fresh start of the player's state).
void forget_pending_conversion();
// Whether a path names a plain BMP by its extension (letter case ignored).
bool is_bmp_path(const std::string& path);

}  // namespace parlune::player
