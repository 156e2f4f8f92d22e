// TAboutForm: the about box. Its two pictures are the program's own JPEG resources 2
// (the background) and 3 (the logo); the maker's home page is a link label.
#pragma once

#include <QDialog>

#include "toolkit/controls/Image.h"
#include "toolkit/graphics/Picture.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TURLLabel;

class TAboutForm : public QDialog {
public:
    explicit TAboutForm(QWidget* owner = nullptr);
    ~TAboutForm() override;

    int ShowModal() { return exec(); }

    // The image controls: each shows the picture beside it.
    TImage* BackGroundImage;
    TPicture BackGroundPicture;
    QFrame* Bevel1;
    TImage* LogoImage;
    TPicture LogoPicture;
    QPushButton* OKButton;
    QGroupBox* GroupBox1;
    QFrame* Panel1;
    QLabel* Label1;  // the product's name
    QLabel* Label9;  // the version
    QLabel* Label2;  // what it does
    QLabel* Label7;  // "Internet Home Page :"
    TURLLabel* URLLabel1;
    QLabel* Label3;  // credits

    void FormCreate();
    void OKButtonClick();

protected:
    // Escape and the close box close the box as "&OK" does.
    void reject() override;
};

// The program's one about box (set by whoever creates it; cleared when it goes).
extern TAboutForm* AboutForm;
