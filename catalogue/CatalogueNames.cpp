// The duplicate tests of the group and picture operations, over the lists' caption search.
#include "catalogue/CatalogueNames.h"

#include "catalogue/Catalogue.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/TextUtils.h"

namespace {

bool listed(const TListView& list, const std::string& name, std::size_t limit) {
    if (list.FindCaption(0, name, false, true, false)) return true;
    const std::string stored = FirstCharacters(name, limit);
    return stored != name && list.FindCaption(0, stored, false, true, false);
}

}  // namespace

bool GroupNameTaken(const std::string& name) {
    return listed(*MainFormControls.GroupsList, name, MaxGroupNameLength);
}

bool DescriptionTaken(const std::string& desc) {
    return listed(*MainFormControls.PicturesList, desc, MaxPictureDescLength);
}
