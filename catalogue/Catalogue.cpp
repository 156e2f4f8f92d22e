// The two catalogue accessors over the settings store.
#include "catalogue/Catalogue.h"

#include "catalogue/SettingsStore.h"
#include "toolkit/sysutils/SysUtils.h"

using namespace parlune::names;

// Record 1 names the group's own values, and record k+1 names picture k's values, which are the
// value name followed by k. For example, record 3 with cfInfo gives "PictureDesc2". A selector
// outside the three gives empty text, which PutCatalogueField and GetCatalogueField treat as
// nothing to do.
std::string CatalogueValueName(TCatalogueField field, std::int32_t record) {
    if (record == 1) {
        switch (field) {
        case cfName: return kGroupName;
        case cfInfo: return kNumberOfPictures;
        case cfFlags: return kGroupEnabled;
        }
        return {};
    }
    // The record is widened before subtracting, so record - 1 cannot overflow for any int32
    // record.
    const std::string position = IntToStr(static_cast<std::int64_t>(record) - 1);
    switch (field) {
    case cfName: return kPictureName + position;
    case cfInfo: return kPictureDesc + position;
    case cfFlags: return kDisplayMethod + position;
    }
    return {};
}

namespace {

// Whether the field holds an integer in the store (written as decimal text).
bool storedAsInteger(TCatalogueField field, std::int32_t record) {
    // This and readAsInteger differ only for the group's GroupEnabled, which is written as an
    // integer and read back as text.
    if (record == 1) return field == cfInfo || field == cfFlags;
    return field == cfFlags;
}

// Whether the reader hands the field back as an integer ("GroupEnabled" comes back as text).
bool readAsInteger(TCatalogueField field, std::int32_t record) {
    if (record == 1) return field == cfInfo;
    return field == cfFlags;
}

}  // namespace

std::string groupSection(std::int32_t group) {
    return kGroupSectionPrefix + IntToStr(group);
}

void PutCatalogueField(TCatalogueField field, std::int32_t record, std::int32_t group, const Variant& value) {
    if (record < 1 || group < 1) return;
    const std::string name = CatalogueValueName(field, record);
    if (name.empty()) return;
    // An integer field stores IntToStr of the value's integer, so it is written as plain decimal
    // text.
    const std::string text = storedAsInteger(field, record) ? IntToStr(value.asInteger()) : value.asText();
    SaveSetting(name, groupSection(group), text);
}

void GetCatalogueField(TCatalogueField field, std::int32_t record, std::int32_t group, Variant& value) {
    if (record < 1 || group < 1) return;
    const std::string name = CatalogueValueName(field, record);
    if (name.empty()) return;
    std::string text = GetSetting(name, groupSection(group));
    // An integer field whose text does not parse, such as empty text from an absent value, reads
    // as 0.
    if (readAsInteger(field, record))
        value = Variant(TryStrToInt(text).value_or(0));
    else
        value = Variant(std::move(text));
}
