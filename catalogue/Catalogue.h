// The picture catalogue's registry format: one "Group<n>" section per group below the
// settings root, with the group's name, picture count and enabled flag, and per picture
// m its file, description and display method. The player reads the same sections, so
// the names here are the one definition of the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/Variant.h"

namespace parlune::names {
inline constexpr char kGroupSectionPrefix[] = "Group";      // "Group<n>", n = 1..N, no leading zeros
inline constexpr char kNumberOfGroups[] = "NumberOfGroups";  // in "Group Details"
inline constexpr char kGroupName[] = "Name";
inline constexpr char kNumberOfPictures[] = "NumberOfPictures";
inline constexpr char kGroupEnabled[] = "GroupEnabled";      // "1" cycles, "0" does not
inline constexpr char kPictureName[] = "PictureName";        // + m
inline constexpr char kPictureDesc[] = "PictureDesc";        // + m
inline constexpr char kDisplayMethod[] = "DisplayMethod";    // + m
}  // namespace parlune::names

// Length limits applied when an entry is created.
inline constexpr std::size_t MaxGroupNameLength = 50;
inline constexpr std::size_t MaxPictureDescLength = 50;
inline constexpr std::size_t MaxPicturePathLength = 255;

// Which value of a record: record 1 is the group, record k+1 is picture k.
enum TCatalogueField : std::int32_t {
    cfName = 1,   // group: "Name" (text); picture: "PictureName<k>" (text)
    cfInfo = 2,   // group: "NumberOfPictures" (integer); picture: "PictureDesc<k>" (text)
    cfFlags = 3,  // group: "GroupEnabled" (written as integer, read as text);
                  // picture: "DisplayMethod<k>" (integer)
};

// "Group<n>".
std::string groupSection(std::int32_t group);
// The value a field of a record names ("Name", "PictureDesc<k>", ...); empty for a
// selector that names none.
std::string CatalogueValueName(TCatalogueField field, std::int32_t record);

// Writes one value into "Group<group>", creating the section when missing. Integers are
// written as decimal text; a text value given where an integer is stored must be a
// decimal integer (EConvertError otherwise, nothing written). An unknown selector, a
// record below 1 or a group below 1 writes nothing.
void PutCatalogueField(TCatalogueField field, std::int32_t record, std::int32_t group, const Variant& value);

// Reads one value of "Group<group>"; an absent value reads as empty text, and an integer
// read takes anything that is not a decimal integer as 0. An unknown selector, a record
// below 1 or a group below 1 leaves value unchanged.
void GetCatalogueField(TCatalogueField field, std::int32_t record, std::int32_t group, Variant& value);
