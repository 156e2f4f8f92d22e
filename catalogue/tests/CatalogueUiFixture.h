// The main window's controls as the catalogue core writes into them, made in the test
// (offscreen) and entered into the core's control registry, over a fresh settings tree;
// and a writer for whole catalogues.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/MainWindowControls.h"
#include "catalogue/tests/SettingsFixture.h"

namespace parlune::test {

struct CataloguePicture {
    std::string path;
    std::string desc;
    std::int32_t method = 0;
};

struct CatalogueGroup {
    std::string name;
    std::string enabled = "1";   // "GroupEnabled" as stored; empty: absent
    std::vector<CataloguePicture> pictures;
};

// Writes the groups' sections and "NumberOfGroups" in one commit, and sets the
// program's NumberOfGroups to match.
void writeTestCatalogue(const std::vector<CatalogueGroup>& groups);
// The captions of a list in list order.
std::vector<std::string> listCaptions(const TListView& list);

class CatalogueUiTest : public SettingsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void writeCatalogue(const std::vector<CatalogueGroup>& groups) { writeTestCatalogue(groups); }
    static std::vector<std::string> captions(const TListView& list) { return listCaptions(list); }
    // The numbers the items carry, in list order (1-based).
    static std::vector<std::int32_t> numbers(const TListView& list);
    std::vector<bool> buttonsDown() const;

    std::unique_ptr<QWidget> window;
    std::unique_ptr<TListView> favourites;
    TMainFormControls& form = MainFormControls;
};

}  // namespace parlune::test
