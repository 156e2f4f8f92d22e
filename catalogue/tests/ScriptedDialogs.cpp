// The scripted dialogs and the message-box answerer.
#include "catalogue/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "catalogue/DialogFlags.h"

namespace parlune::test {

// Each showing is recorded before it is answered, so a test can check what was shown even when the
// script runs out. The answer's button then sets the shared dialog flags the way the real prompt's
// button would.
void ScriptedPrompt::ShowModal() {
    // Activation clears "Cancel - All", as the real prompt's does.
    CancelToAll = false;
    // Recorded before a typed answer replaces m_text, so the record keeps the text as it was
    // shown.
    shown.push_back({m_caption, m_message, m_text, m_allButtons});
    // An extra showing fails the test but still returns as a cancel, so the code under test goes
    // on down its cancel path.
    if (answers.empty()) {
        ADD_FAILURE() << "the prompt \"" << m_caption << "\" was shown once more than the script expected";
        DialogCancelled = true;
        return;
    }
    const PromptAnswer answer = answers.front();
    answers.pop_front();
    // Text() then gives the typed text; an answer without one leaves the text from SetText in
    // place.
    if (answer.typed) m_text = *answer.typed;
    switch (answer.button) {
    case PromptButton::OK:
        DialogCancelled = false;
        break;
    case PromptButton::Cancel:
        DialogCancelled = true;
        break;
    // OK - All sets SkipPrompts and leaves CancelToAll false, as it was cleared above.
    case PromptButton::OKAll:
        SkipPrompts = true;
        DialogCancelled = false;
        break;
    case PromptButton::CancelAll:
        CancelToAll = true;
        DialogCancelled = true;
        break;
    }
}

// The planned answers go into a deque so answer() can take them from the front, in order.
MessageBoxAnswers::MessageBoxAnswers(std::vector<bool> yesAnswers) : m_answers(yesAnswers.begin(), yesAnswers.end()) {
    // A modal box runs its own event loop, and the timer fires inside it, so boxes get answered
    // while they block the test.
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
    m_timer.start();
}

MessageBoxAnswers::~MessageBoxAnswers() {
    m_timer.stop();
}

void MessageBoxAnswers::answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // m_answered stops the same box from being answered again on a later tick while its click is
    // still being handled.
    if (!box || box == m_answered || !box->isVisible()) return;
    m_answered = box;
    shown.push_back(box->text().toStdString());
    QAbstractButton* chosen = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == "&Yes") yes = button;
        if (button->text() == "&No") no = button;
        if (button->text() == "OK") chosen = button;
    }
    if (yes && no) {
        questions.push_back(shown.back());
        // With no planned answer left, a question gets Yes: answers {false} make the first
        // question No and every later one Yes.
        const bool answerYes = m_answers.empty() || m_answers.front();
        if (!m_answers.empty()) m_answers.pop_front();
        chosen = answerYes ? yes : no;
    }
    // A box with neither a Yes and No pair nor an OK button is closed with result 0.
    if (chosen)
        chosen->click();
    else
        box->done(0);
}

}  // namespace parlune::test
