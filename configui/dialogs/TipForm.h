// TTipForm: the tip of the day. Each showing and each "&Next Tip" moves to the next of
// the fixed tips; the number of the tip shown last is the setting "TipIndex", so every
// start goes on where the last one stopped.
#pragma once

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The number of tips in use.
inline constexpr int TipCount = 11;

// The tip to show after tipIndex: the next one, and tip 1 after the last or after any
// number that names no tip (a damaged or hand-edited "TipIndex").
int NextTipIndex(int tipIndex);

class TTipForm : public QDialog {
public:
    explicit TTipForm(QWidget* owner = nullptr);
    ~TTipForm() override;

    // Shown at start-up without waiting, and modally from the Help menu.
    void Show() { show(); }
    int ShowModal() { return exec(); }

    QFrame* Panel1;
    QLabel* Image1;
    QFrame* Shape1;
    QFrame* Shape2;
    QLabel* Label1;
    QLabel* TipLabel;
    QPushButton* Button1;
    QPushButton* Button2;
    QCheckBox* ShowTipCheck;

    // The texts, numbered from 1 (room for 50); TipCount of them are filled.
    std::array<std::string, 51> Tips;

    void FormCreate();
    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the close box both press "&Close".
    void reject() override;

private:
    void advanceTip();
};

// The program's one tip form (set by whoever creates it; cleared when it goes).
extern TTipForm* TipForm;
