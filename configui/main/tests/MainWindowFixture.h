// The main window and the favourites window offscreen over a test catalogue (the
// controls, scripted dialogs and message-box answers of CatalogueEditTest), with helpers
// that act as the user does: keys, in-place renames and drops.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/DisplayMethod.h"
#include "catalogue/tests/CatalogueEditFixture.h"
#include "configui/main/FavouritesForm.h"
#include "configui/main/MainForm.h"
#include "configui/main/ProgramState.h"
#include "platform/text/PercentEncoding.h"

namespace parlune::test {

class MainWindowTest : public CatalogueEditTest {
protected:
    void SetUp() override {
        CatalogueEditTest::SetUp();
        unsetenv("DISPLAY");
        setenv("PARLUNE_SCREEN", "1024x768", 1);
        ClosingDown = false;
        EditingCaption = false;
        Settings.Preview = false;   // the pictures are not real: nothing to draw
        folder = writeFiles("commands", {"a.bmp", "b.bmp", "c.bmp"});
    }
    void TearDown() override {
        favouritesWindow.reset();
        window.reset();
        FavouritesForm = nullptr;
        unsetenv("PARLUNE_SCREEN");
        CatalogueEditTest::TearDown();
    }

    // The window over "Beach" (Sand, Shells, Waves) and "City" (Lights).
    void openWindow() {
        openWindow({{"Beach", "1", {{path("a.bmp"), "Sand"}, {path("b.bmp"), "Shells"}, {path("c.bmp"), "Waves", dmTile}}},
                    {"City", "1", {{path("a.bmp"), "Lights"}}}});
    }
    void openWindow(const std::vector<CatalogueGroup>& groups) {
        writeCatalogue(groups);
        window = std::make_unique<TMainForm>();
        favouritesWindow = std::make_unique<TFavouritesForm>(nullptr);
        FavouritesForm = favouritesWindow.get();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    void key(TListView& list, Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        list.setFocus();
        QTest::keyClick(list.viewport(), pressed, modifiers);
    }
    // The caption editor open on list, or nullptr.
    static QLineEdit* editor(const TListView& list) {
        for (QLineEdit* line : list.viewport()->findChildren<QLineEdit*>())
            if (line->isVisible()) return line;
        return nullptr;
    }
    // Edits item's caption in place: F2 on it, the text typed over the old one, Enter.
    void rename(TListView& list, const std::string& caption, const std::string& text) {
        TListItem* item = list.FindCaption(0, caption, false, true, false);
        ASSERT_NE(item, nullptr) << caption;
        list.EditCaption(*item);
        QLineEdit* line = editor(list);
        ASSERT_NE(line, nullptr);
        line->selectAll();
        if (text.empty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            QTest::keyClicks(line, QString::fromStdString(text));
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!list.IsEditing());
    }
    void drop(const std::string& uriList) {
        QMimeData data;
        data.setData("text/uri-list", QByteArray::fromStdString(uriList));
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        EXPECT_TRUE(dropped.isAccepted());
        // The drop is handled once the drag is over.
        QApplication::processEvents();
    }
    static std::string uri(const std::filesystem::path& file) {
        return "file://" + parlune::platform::percentEncode(file.string(), "/");
    }

    std::filesystem::path folder;
    std::unique_ptr<TMainForm> window;
    std::unique_ptr<TFavouritesForm> favouritesWindow;
};

}  // namespace parlune::test
