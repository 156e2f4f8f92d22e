// Reading catalogue values for the lists and the preview: a value stored as anything but
// text reads as absent (empty text, or 0) and is reported once, so one damaged value
// cannot keep the configuration program from starting.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/Catalogue.h"

std::string CatalogueText(TCatalogueField field, std::int32_t record, std::int32_t group);
std::int32_t CatalogueInteger(TCatalogueField field, std::int32_t record, std::int32_t group);
// A group's "NumberOfPictures" as the lists use it: at least 0, at most MaxPicturesPerGroup.
std::int32_t CataloguePictureCount(std::int32_t group);
