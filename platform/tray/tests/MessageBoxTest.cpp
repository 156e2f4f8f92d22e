// Message boxes shown offscreen: each type's buttons, icon and default button, and the
// answer given by each button, by Escape and by the window's close box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/WidgetsTestApplication.h"
#include "platform/tray/CaptionedMessageBox.h"
#include "platform/tray/MessageText.h"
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

// Texts that Qt would break into more lines than they have, or lay out wider or taller
// than the screen.
struct HostileText {
    const char* what;
    QString text;
};
std::vector<HostileText> hostileTexts() {
    const QString cjk = QString::fromUtf8("\xe5\xa3\x81\xe7\xba\xb8\xe7\xae\xa1\xe7\x90\x86");  // four wide characters
    QString separators = "Uninstallation complete. One or more errors occured during uninstallation:\r";
    for (const char* mark : {"\u2028", "\u2029", "\u0085", "\v", "\f", "\x1c", "\u202e"})
        for (int i = 0; i < 2; ++i)
            separators += "Refused the line \"File=/home/u/a" + QString::fromUtf8(mark).repeated(200) + "b\": Setup did not make it.\r";
    separators += "and 40 more, listed in /home/u/.local/share/parlune/parlune.log.\r";
    QString names = "Uninstallation complete. One or more errors occured during uninstallation:\r";
    for (int i = 0; i < 10; ++i) names += "Unable to remove file /home/u/" + cjk.repeated(30) + QString::number(i) + ".\r";
    names += "and 15 more, listed in /home/u/.local/share/parlune/parlune.log.\r";
    QString many;
    for (int i = 0; i < 200; ++i) many += "Line " + QString::number(i) + "\r";
    many += "and that is the last.";
    return {{"line and paragraph separators", separators}, {"long wide names", names}, {"many lines", many}};
}

TEST(MessageBox, EveryLineIsOneLineAndTheBoxFitsTheScreen) {
    parlune::test::widgetsTestApplication();
    for (const auto& hostile : hostileTexts()) {
        SCOPED_TRACE(hostile.what);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            QApplication::processEvents();
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(box->geometry())) << box->geometry().x() << "," << box->geometry().y() << " "
                                                          << box->width() << "x" << box->height();
            // In the middle of the screen, as Qt puts a box of its own.
            EXPECT_LE((box->geometry().center() - screen.center()).manhattanLength(), 2);
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            const QString shown = label->text();
            const QStringList lines = shown.split('\n');
            // No character Qt breaks a line at or that turns the text round.
            for (const QChar c : shown) {
                EXPECT_NE(c.category(), QChar::Separator_Line);
                EXPECT_NE(c.category(), QChar::Separator_Paragraph);
                EXPECT_TRUE(c == '\n' || c.category() != QChar::Other_Control) << int(c.unicode());
                EXPECT_NE(c.unicode(), 0x202E);
            }
            // No line takes more than a few rows, and the label holds all it shows.
            int rows = 0;
            for (const QString& line : lines) {
                const int taken = parlune::platform::rowsOfLine(line, label->font(), label->contentsRect().width());
                EXPECT_LE(taken, parlune::platform::kMostRowsOfALine) << line.toStdString();
                rows += taken;
            }
            const QFontMetrics metrics(label->font());
            EXPECT_LE(label->heightForWidth(label->width()), label->height() + 1);
            EXPECT_LE(rows * metrics.lineSpacing(), label->height() + metrics.height());
            // The last line, which says how many more there are, and OK show.
            const QString last = hostile.text.split('\r', Qt::SkipEmptyParts).back();
            EXPECT_EQ(lines.back().isEmpty() ? lines[lines.size() - 2] : lines.back(), last);
            QAbstractButton* ok = box->buttons().front();
            EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size())));
            enter(*box);
        });
        EXPECT_EQ(MessageBox(0, hostile.text.toUtf8().constData(), "Parlune Wallpaper Manager Setup", MB_OK | MB_ICONQUESTION), IDOK);
        EXPECT_TRUE(seen);
    }
}

TEST(MessageBox, ShowsMarkupAsItStands) {
    parlune::test::widgetsTestApplication();
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        text = box->text();
        enter(*box);
    });
    MessageBox(0, "Unable to remove file /home/u/<b>bold</b>.", "Setup", MB_OK);
    EXPECT_EQ(text, "Unable to remove file /home/u/<b>bold</b>.");
}

TEST(MessageText, LinesAreSingleShortAndFew) {
    parlune::test::widgetsTestApplication();
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    EXPECT_EQ(parlune::platform::singleLine(QString::fromUtf8("a\u2028b\u2029c\u0085d\te\x01" "f\u202eg\u2067h")),
              "a?b?c?d e?f?g?h");
    // Letters of any script stay, and so do the joiners of emoji sequences.
    const QString word = QString::fromUtf8("\xe5\xa3\x81\xc3\xa9\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb");
    EXPECT_EQ(parlune::platform::singleLine(word), word);

    using parlune::platform::fittedMessageText;
    using parlune::platform::kMostRowsOfALine;
    using parlune::platform::rowsOfLine;
    EXPECT_EQ(fittedMessageText("One\rTwo\r\nThree\nFour\r", font, 1000, 10), "One\nTwo\nThree\nFour\n");
    // Beyond the rows there is room for: the first lines, "...", and the last.
    EXPECT_EQ(fittedMessageText("1\r2\r3\r4\r5\r6\r", font, 1000, 5), "1\n2\n...\n6\n");
    EXPECT_EQ(fittedMessageText("1\r2\r3\r4\r5\r6", font, 1000, 1), "1\n...\n6");
    // A sentence somewhat wider than the box keeps every word: it wraps.
    const QString sentence = "\"/home/u/Pictures/holiday/notes.txt\" cannot be added: it is not a picture (BMP, JPEG, "
                             "TIFF, GIF, PCX, WMF or EMF file).";
    const int narrow = metrics.horizontalAdvance(sentence) * 2 / 3;
    EXPECT_EQ(fittedMessageText(sentence, font, narrow, 10), sentence);
    EXPECT_EQ(rowsOfLine(sentence, font, narrow), 2);
    // A line of many rows keeps its beginning and its end in a few.
    const QString longLine = "Refused the line \"File=/home/u/" + QString(500, 'x') + "/end\": Setup did not make it.";
    const QString shortened = fittedMessageText(longLine, font, 300, 10);
    EXPECT_LE(rowsOfLine(shortened, font, 300), kMostRowsOfALine);
    EXPECT_TRUE(shortened.startsWith("Refused")) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith("make it.")) << shortened.toStdString();
    EXPECT_TRUE(shortened.contains(QChar(0x2026))) << shortened.toStdString();
    // Rows, not lines, count against the screen: two lines of three rows each and a last.
    const QString wide = QString("word ").repeated(60);
    const QString fitted = fittedMessageText(wide + "\r" + wide + "\r" + wide + "\rlast", font, 300, 6);
    EXPECT_EQ(fitted.split('\n').size(), 3) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith("\n...\nlast")) << fitted.toStdString();
}

}  // namespace
