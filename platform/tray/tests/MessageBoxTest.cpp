// Message boxes shown offscreen: each type's buttons, icon and default button, and the
// answer given by each button, by Escape and by the window's close box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/WidgetsTestApplication.h"
#include "platform/tray/CaptionedMessageBox.h"
#include "platform/tray/Tray.h"

namespace {

struct Shown {
    QString caption;
    QString text;
    QStringList buttons;  // sorted: the order on screen follows the desktop's style
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a box of the given type, lets act answer it, and returns what MessageBox answered.
int showAndAnswer(UINT type, const std::function<void(QMessageBox&)>& act, Shown* shown = nullptr) {
    parlune::test::widgetsTestApplication();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        if (shown) {
            shown->caption = box->windowTitle();
            shown->text = box->text();
            for (QAbstractButton* button : box->buttons()) shown->buttons << button->text();
            shown->buttons.sort();
            shown->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            shown->icon = box->icon();
        }
        act(*box);
    });
    const int answer = MessageBox(0, "Are you sure you want to remove the selected group?", "Confirm", type);
    EXPECT_TRUE(seen);
    return answer;
}

std::function<void(QMessageBox&)> press(const QString& text) {
    return [text](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == text) return button->click();
        ADD_FAILURE() << "no button " << text.toStdString();
        box.done(0);
    };
}

void escape(QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }
void closeBox(QMessageBox& box) { box.close(); }
void enter(QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }

TEST(MessageBox, EachTypeShowsItsButtonsAndAnswersTheOnePressed) {
    struct Case {
        UINT type;
        QStringList buttons;  // sorted
        QList<int> answers;   // of the sorted buttons, in the same order
        int escapeAnswer;     // Escape and the close box
    };
    const Case cases[] = {
        {MB_OK, {"OK"}, {IDOK}, IDOK},
        {MB_OKCANCEL, {"Cancel", "OK"}, {IDCANCEL, IDOK}, IDCANCEL},
        {MB_YESNO, {"&No", "&Yes"}, {IDNO, IDYES}, IDNO},
        {MB_YESNOCANCEL, {"&No", "&Yes", "Cancel"}, {IDNO, IDYES, IDCANCEL}, IDCANCEL},
        // A button set this layer does not know shows OK alone.
        {0x0002, {"OK"}, {IDOK}, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Shown shown;
        EXPECT_EQ(showAndAnswer(c.type, press(c.buttons.front()), &shown), c.answers.front());
        EXPECT_EQ(shown.caption, "Confirm");
        EXPECT_EQ(shown.text, "Are you sure you want to remove the selected group?");
        EXPECT_EQ(shown.buttons, c.buttons);
        for (qsizetype i = 1; i < c.buttons.size(); ++i) EXPECT_EQ(showAndAnswer(c.type, press(c.buttons[i])), c.answers[i]);
        EXPECT_EQ(showAndAnswer(c.type, escape), c.escapeAnswer);
        EXPECT_EQ(showAndAnswer(c.type, closeBox), c.escapeAnswer);
    }
}

TEST(MessageBox, IconAndDefaultButtonFollowTheType) {
    struct Case {
        UINT type;
        QMessageBox::Icon icon;
        QString defaultButton;
        int enterAnswer;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::NoIcon, "OK", IDOK},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, "&Yes", IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Question, "&No", IDNO},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3, QMessageBox::Warning, "Cancel", IDCANCEL},
        {MB_OKCANCEL | MB_ICONHAND | MB_DEFBUTTON2, QMessageBox::Critical, "Cancel", IDCANCEL},
        {MB_OK | MB_ICONASTERISK | MB_SYSTEMMODAL, QMessageBox::Information, "OK", IDOK},
        // A default beyond the buttons there are stays on the first.
        {MB_OK | MB_DEFBUTTON3, QMessageBox::NoIcon, "OK", IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Shown shown;
        EXPECT_EQ(showAndAnswer(c.type, enter, &shown), c.enterAnswer);
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.defaultButton, c.defaultButton);
    }
}

TEST(MessageBox, ACarriageReturnBreaksTheLine) {
    parlune::test::widgetsTestApplication();
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        enter(*box);
    });
    EXPECT_EQ(MessageBox(0, "One\rTwo\r\nThree", "Setup", MB_OK), IDOK);
    EXPECT_EQ(text, "One\nTwo\nThree");
}

TEST(MessageBox, IsAtLeastAsWideAsItsCaptionNeeds) {
    parlune::test::widgetsTestApplication();
    using parlune::platform::captionWidth;
    // What a caption needs: itself in a bold face, and room for the title bar's buttons
    // on either side of it.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QString title = "Parlune Configuration";
    EXPECT_GE(captionWidth(title), metrics.horizontalAdvance(title) + 6 * metrics.height());
    EXPECT_GT(captionWidth(title + title), captionWidth(title));
    EXPECT_EQ(captionWidth(""), 0);

    struct Case {
        const char* text;
        const char* caption;
        UINT type;
    };
    const Case cases[] = {
        {"No pictures to remove!", "Parlune Configuration", MB_OK},
        {"Are you sure you want to remove the selected picture(s)?", "Confirm", MB_YESNO | MB_ICONQUESTION},
        {"Error in registry settings, InstalledDir doesnt exist.", "Parlune Player", MB_OK},
        {"x", "A caption far longer than any message it heads, so that the box grows with it", MB_OKCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        int shownWidth = 0, laterWidth = 0;
        QString caption;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            shownWidth = box->width();
            // Laid out again once shown, it keeps its width.
            QApplication::processEvents();
            laterWidth = box->width();
            enter(*box);
        });
        MessageBox(0, c.text, c.caption, c.type);
        EXPECT_EQ(caption, c.caption);
        EXPECT_GE(shownWidth, captionWidth(caption));
        EXPECT_GE(laterWidth, captionWidth(caption));
    }
}

}  // namespace
