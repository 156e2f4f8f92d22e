// Stand-ins for the dialogs the catalogue operations show, answering from a script as a
// user would (each answer leaves the shared flags as the real dialog's button does), and
// an answerer for the real message boxes, which records every box shown.
#pragma once

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CatalogueDialogs.h"

class QMessageBox;

namespace parlune::test {

enum class PromptButton { OK, Cancel, OKAll, CancelAll };

struct PromptAnswer {
    std::optional<std::string> typed;   // replaces the text shown; nothing keeps it
    PromptButton button = PromptButton::OK;
};

struct PromptShowing {
    std::string caption;
    std::string message;
    std::string text;   // as shown, before the answer
    bool allButtons = false;
};

class ScriptedPrompt : public TInputPrompt {
public:
    void SetCaption(const std::string& caption) override { m_caption = caption; }
    void SetMessage(const std::string& message) override { m_message = message; }
    void SetText(const std::string& text) override { m_text = text; }
    std::string Text() const override { return m_text; }
    void SetAllButtonsVisible(bool visible) override { m_allButtons = visible; }
    bool AllButtonsVisible() const { return m_allButtons; }
    // Takes the next answer; with none left the test fails and the prompt is cancelled.
    void ShowModal() override;

    std::deque<PromptAnswer> answers;
    std::vector<PromptShowing> shown;

private:
    std::string m_caption, m_message, m_text;
    bool m_allButtons = false;
};

// A modal dialog that runs its script when shown (the chooser: pick files and open, or
// cancel; the move dialog: press "&Move" on a group, or close).
class ScriptedDialog : public TModalDialog {
public:
    void ShowModal() override {
        ++shownCount;
        if (onShow) onShow();
    }
    std::function<void()> onShow;
    int shownCount = 0;
};

// Answers every message box shown while it lives: a question with the next planned
// answer (Yes when none is left), any other box with its OK. Records each box's text.
class MessageBoxAnswers {
public:
    explicit MessageBoxAnswers(std::vector<bool> yesAnswers = {});
    ~MessageBoxAnswers();
    MessageBoxAnswers(const MessageBoxAnswers&) = delete;
    MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

    std::vector<std::string> shown;       // every box, in order
    std::vector<std::string> questions;   // the boxes that asked Yes or No

private:
    void answer();

    std::deque<bool> m_answers;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};

}  // namespace parlune::test
