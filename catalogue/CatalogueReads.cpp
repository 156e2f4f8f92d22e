// Catalogue reads that survive a value of the wrong type.
#include "catalogue/CatalogueReads.h"

#include <algorithm>

#include "catalogue/CatalogueState.h"
#include "catalogue/UnreadableValue.h"
#include "toolkit/sysutils/Exceptions.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

// A registry exception from the read is reported with the section and value name. The value is
// then reset to an empty Variant, so callers see it as absent.
Variant read(TCatalogueField field, std::int32_t record, std::int32_t group) {
    Variant value;
    try {
        GetCatalogueField(field, record, group, value);
    } catch (const ERegistryException&) {
        ReportUnreadableValue(groupSection(group), CatalogueValueName(field, record));
        value = Variant();
    }
    return value;
}

}  // namespace

std::string CatalogueText(TCatalogueField field, std::int32_t record, std::int32_t group) {
    const Variant value = read(field, record, group);
    return value.isText() ? value.asText() : IntToStr(value.asInteger());
}

std::int32_t CatalogueInteger(TCatalogueField field, std::int32_t record, std::int32_t group) {
    const Variant value = read(field, record, group);
    if (value.isInteger()) return value.asInteger();
    // Text that is not a decimal integer reads as 0.
    return TryStrToInt(value.asText()).value_or(0);
}

std::int32_t CataloguePictureCount(std::int32_t group) {
    // For example, a stored count of 500 reads as 400, and a negative count reads as 0.
    return std::clamp(CatalogueInteger(cfInfo, 1, group), 0, MaxPicturesPerGroup);
}
