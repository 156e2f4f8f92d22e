// THackForm: the invisible first form. The application takes it as its main form; it
// never shows itself and brings up the main window whenever the program is activated,
// unless the program is closing.
#pragma once

#include <QWidget>

class THackForm : public QWidget {
public:
    THackForm();

    void FormCreate();
    void FormShow();
    void FormActivate();
};

extern THackForm* HackForm;
