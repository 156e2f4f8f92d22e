// The move dialog offscreen over the catalogue: its design, "&Move" offered only while a
// group is chosen, the move it makes, and the ways out that move nothing.
#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <tuple>
#include <fstream>

#include "catalogue/PictureOperations.h"
#include "catalogue/tests/CatalogueEditFixture.h"
#include "configui/pictures/MovePictureForm.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "toolkit/app/Application.h"

namespace parlune::test {
namespace {

class MovePictureFormTest : public CatalogueEditTest {
protected:
    void SetUp() override {
        CatalogueEditTest::SetUp();
        dialog = std::make_unique<TMovePictureForm>();
        open({{"Beach", "1", {{"/p/a.bmp", "Sand"}, {"/p/b.bmp", "Waves"}}}, {"City", "1", {}}, {"Woods", "0", {}}});
        selectGroupCaption("Beach");
        selectPictures({"Waves"});
    }
    void TearDown() override {
        dialog.reset();
        CatalogueEditTest::TearDown();
    }
    // Opens the dialog through the move command and lets act answer it.
    void moveAnswering(const std::function<void(TMovePictureForm&)>& act) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            seen = dialog->isVisible();
            act(*dialog);
        });
        MovePictures();
        EXPECT_TRUE(seen);
        EXPECT_FALSE(dialog->isVisible());
    }
    void choose(const std::string& caption) {
        moveGroups_().ClearSelection();
        TListItem* item = moveGroups_().FindCaption(0, caption, false, true, false);
        ASSERT_NE(item, nullptr);
        item->SetSelected(true);
    }
    TListView& moveGroups_() { return *dialog->GroupsList; }

    std::unique_ptr<TMovePictureForm> dialog;
};

// The group images come from the main window's list, whose 2x images carry a device pixel
// ratio of 2 (as images loaded from "@2x" files do): each still fills its whole place.
TEST_F(MovePictureFormTest, GroupImagesFillTheirPlaceAtEitherSize) {
    auto icon = [](QColor colour) {
        QPixmap small(16, 16);
        small.fill(colour);
        QPixmap large(32, 32);
        large.fill(colour);
        large.setDevicePixelRatio(2.0);
        QIcon both;
        both.addPixmap(small);
        both.addPixmap(large);
        return both;
    };
    dialog->SetGroupImages(icon(Qt::yellow), icon(Qt::gray));
    for (const int size : {16, 32}) {
        SCOPED_TRACE(size);
        for (const auto& [index, colour] : {std::pair{0, QColor(Qt::yellow)}, std::pair{1, QColor(Qt::gray)}}) {
            const QImage image = dialog->ImageList1.Icon(index).pixmap(QSize(size, size), 1.0).toImage();
            ASSERT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(image.pixelColor(1, 1), colour);
            EXPECT_EQ(image.pixelColor(size - 2, size - 2), colour);
        }
    }
}

TEST_F(MovePictureFormTest, LooksAsDesigned) {
    EXPECT_EQ(dialog->windowTitle(), "Move Picture");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_GE(dialog->width(), 209);
    EXPECT_GE(dialog->height(), 321);
    EXPECT_EQ(dialog->Label1->text(), "Select group to move picture(s) to :");
    EXPECT_TRUE(dialog->GroupsList->MultiSelect());
    EXPECT_TRUE(dialog->GroupsList->ReadOnly());
    EXPECT_EQ(dialog->Button2->text(), "&Move");
    EXPECT_EQ(dialog->Button1->text(), "&Cancel");
    // The move command enters this dialog's list.
    EXPECT_EQ(CatalogueDialogs.MoveGroupsList, dialog->GroupsList);
}

TEST_F(MovePictureFormTest, MoveIsOfferedOnlyWhileAGroupIsChosen) {
    moveAnswering([&](TMovePictureForm& d) {
        // The second group in caption order is preselected.
        ASSERT_NE(d.GroupsList->Selected(), nullptr);
        EXPECT_EQ(d.GroupsList->Selected()->Caption(), "City");
        EXPECT_TRUE(d.Button2->isEnabled());
        d.GroupsList->ClearSelection();
        EXPECT_FALSE(d.Button2->isEnabled());
        d.Button2Click();   // as a key could: nothing happens
        EXPECT_TRUE(d.isVisible());
        choose("Woods");
        EXPECT_TRUE(d.Button2->isEnabled());
        d.Button2->click();
    });
    EXPECT_EQ(storedDescs(1), std::vector<std::string> {"Sand"});
    EXPECT_EQ(storedDescs(3), std::vector<std::string> {"Waves"});
    EXPECT_EQ(CatalogueState.CurrentGroup, 3);
}

// Return or Enter in the group list is "&Move": the pictures go to the group chosen there
// in one move, and the dialog closes once.
TEST_F(MovePictureFormTest, ReturnInTheGroupListMovesOnce) {
    const std::tuple<const char*, Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (const auto& [name, key, modifiers] : keys) {
        SCOPED_TRACE(name);
        open({{"Beach", "1", {{"/p/a.bmp", "Sand"}, {"/p/b.bmp", "Waves"}}}, {"City", "1", {}}, {"Woods", "0", {}}});
        selectGroupCaption("Beach");
        selectPictures({"Waves"});
        int moves = 0, closes = 0;
        const auto moving = QObject::connect(dialog->Button2, &QPushButton::clicked, [&] { ++moves; });
        const auto closing = QObject::connect(dialog.get(), &QDialog::finished, [&] { ++closes; });
        moveAnswering([&](TMovePictureForm& d) {
            choose("Woods");
            QTest::keyClick(d.GroupsList, key, modifiers);
        });
        QObject::disconnect(moving);
        QObject::disconnect(closing);
        EXPECT_EQ(moves, 1);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(storedDescs(1), std::vector<std::string> {"Sand"});
        EXPECT_EQ(storedDescs(3), std::vector<std::string> {"Waves"});
        EXPECT_EQ(CatalogueState.CurrentGroup, 3);
    }
}

TEST_F(MovePictureFormTest, CancelEscapeAndTheCloseBoxMoveNothing) {
    const std::pair<const char*, std::function<void(TMovePictureForm&)>> ways[] = {
        {"Cancel", [](TMovePictureForm& d) { d.Button1->click(); }},
        {"Escape", [](TMovePictureForm& d) { QTest::keyClick(d.GroupsList, Qt::Key_Escape); }},
        {"close box", [](TMovePictureForm& d) { d.close(); }},
    };
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        selectPictures({"Waves"});
        moveAnswering(act);
        EXPECT_EQ(storedDescs(1), (std::vector<std::string> {"Sand", "Waves"}));
        EXPECT_TRUE(storedDescs(2).empty());
    }
}

// F1 in the dialog opens the help at the move dialog's topic; the dialog stays, and
// leaving it then moves nothing.
TEST_F(MovePictureFormTest, F1OpensTheHelpAtItsTopic) {
    const std::filesystem::path help = freshFolder("move-help") / "parlune-help.html";
    std::ofstream(help) << "<html></html>";
    Application->HelpFile = help.string();
    DesktopOpenerRecorder browser;
    moveAnswering([&](TMovePictureForm& d) {
        QTest::keyClick(d.GroupsList, Qt::Key_F1);
        EXPECT_EQ(browser.waitForRun(), std::vector<std::string>{DesktopOpenerRecorder::uri(help) + "#context-1007"});
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(d.GroupsList, Qt::Key_Escape);
    });
    EXPECT_EQ(browser.runs().size(), 1u);
    EXPECT_EQ(storedDescs(1), (std::vector<std::string> {"Sand", "Waves"}));
    Application->HelpFile.clear();
}

}  // namespace
}  // namespace parlune::test
