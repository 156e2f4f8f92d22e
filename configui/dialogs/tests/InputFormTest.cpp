// The input prompt offscreen: what each way of closing it leaves in the shared flags, the
// empty-text refusal, and the caller's text and selection kept through a modal showing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "catalogue/DialogFlags.h"
#include "configui/dialogs/InputForm.h"
#include "tests/support/WidgetsTestApplication.h"

// Fontconfig keeps caches for the process that it never frees; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Checks the captions, the default button and the fixed designed size.
TEST(InputForm, LooksAsDesigned) {
    parlune::test::widgetsTestApplication();
    TInputForm form;
    EXPECT_EQ(form.windowTitle(), "Input Form");
    EXPECT_EQ(form.MessageLabel->text(), "Message");
    EXPECT_EQ(form.OKButton->text(), "&OK");
    EXPECT_EQ(form.CancelButton->text(), "&Cancel");
    EXPECT_EQ(form.OKToAllButton->text(), "OK - All");
    EXPECT_EQ(form.CanceltoAllButton->text(), "Cancel - All");
    EXPECT_TRUE(form.OKButton->isDefault());
    // No close box or system menu; the size is fixed at least at its designed client area.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_GE(form.width(), 352);
    EXPECT_GE(form.height(), 98);
    // Equal minimum and maximum sizes mean the form cannot be resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

TEST(InputForm, EveryWayOfClosingLeavesItsAnswerInTheFlags) {
    parlune::test::widgetsTestApplication();
    using Action = std::function<void(TInputForm&)>;
    const Action ok = [](TInputForm& f) { f.OKButton->click(); };
    const Action enter = [](TInputForm& f) { QTest::keyClick(f.InputText, Qt::Key_Return); };
    const Action cancel = [](TInputForm& f) { f.CancelButton->click(); };
    const Action okAll = [](TInputForm& f) { f.OKToAllButton->click(); };
    const Action cancelAll = [](TInputForm& f) { f.CanceltoAllButton->click(); };
    const Action escape = [](TInputForm& f) { QTest::keyClick(f.InputText, Qt::Key_Escape); };
    const Action closeBox = [](TInputForm& f) { f.close(); };
    struct Case {
        const char* name;
        bool allButtons;  // the caller shows "OK - All" and "Cancel - All"
        const char* text;
        Action act;
        // These are the expected values of DialogCancelled, SkipPrompts and CancelToAll after the
        // action.
        bool cancelled, skip, cancelToAll;
    };
    // The empty text is accepted only through "OK - All", which sets SkipPrompts. Escape and the
    // close box appear both with and without the All buttons, because visibility changes what
    // Escape leaves.
    const Case cases[] = {
        {"OK", true, "Holiday", ok, false, false, false},
        {"Enter presses OK", false, "Holiday", enter, false, false, false},
        {"Cancel", true, "Holiday", cancel, true, false, false},
        {"OK - All takes even an empty text", true, "", okAll, false, true, false},
        {"Cancel - All", true, "Holiday", cancelAll, true, false, true},
        {"Escape presses Cancel - All", true, "Holiday", escape, true, false, true},
        {"Escape without the All buttons cancels", false, "Holiday", escape, true, false, false},
        {"the close box cancels", true, "Holiday", closeBox, true, false, false},
        {"the close box without the All buttons", false, "", closeBox, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case keeps one case's state out of the next.
        TInputForm form;
        // Visibility is set before showing, as a caller would set it.
        form.OKToAllButton->setVisible(c.allButtons);
        form.CanceltoAllButton->setVisible(c.allButtons);
        form.InputText->setText(c.text);
        // Each flag starts opposite to what the answer must leave; activation clears
        // "Cancel - All".
        DialogCancelled = !c.cancelled;
        SkipPrompts = false;
        CancelToAll = true;
        form.show();
        // CancelToAll was set true just above, so this proves the showing itself cleared it.
        EXPECT_FALSE(CancelToAll);
        c.act(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(DialogCancelled, c.cancelled);
        EXPECT_EQ(SkipPrompts, c.skip);
        EXPECT_EQ(CancelToAll, c.cancelToAll);
    }
}

TEST(InputForm, OkOnAnEmptyTextSaysSoAndStaysOpen) {
    parlune::test::widgetsTestApplication();
    TInputForm form;
    form.show();
    DialogCancelled = true;
    QString message;
    // OKButton->click() blocks inside the message box's own event loop. This zero-delay timer runs
    // there, reads the box's text and accepts it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failure here returns only from the lambda, leaving message empty, so the EXPECT_EQ
        // below reports it.
        ASSERT_NE(box, nullptr);
        message = box->text();
        box->accept();
    });
    form.OKButton->click();
    EXPECT_EQ(message, "You haven't entered anything.");
    EXPECT_TRUE(form.isVisible());
    // The refusal leaves DialogCancelled as it was before the click.
    EXPECT_TRUE(DialogCancelled);
    form.InputText->setText("Holiday");
    form.OKButton->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(DialogCancelled);
}

TEST(InputForm, ModalShowingKeepsTheCallersSelectedTextAndReturnsWhatWasTyped) {
    parlune::test::widgetsTestApplication();
    TInputForm form;
    form.setWindowTitle("Add Picture");
    form.MessageLabel->setText("Enter the description for this picture");
    // A second round shows that a repeated modal showing behaves the same.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form.InputText->setText("Sunset");
        form.InputText->selectAll();
        QString selected;
        // The timer fires inside ShowModal's event loop after the form is up, so selected records
        // whether showing kept the caller's selection.
        QTimer::singleShot(0, [&] {
            selected = form.InputText->selectedText();
            // Typing replaces the selected proposal.
            QTest::keyClicks(form.InputText, "Dusk");
            QTest::keyClick(form.InputText, Qt::Key_Return);
        });
        // It starts true, so the false afterwards proves Return accepted the form.
        DialogCancelled = true;
        form.ShowModal();
        EXPECT_EQ(selected, "Sunset");
        EXPECT_EQ(form.InputText->text(), "Dusk");
        EXPECT_FALSE(DialogCancelled);
    }
}

}  // namespace
