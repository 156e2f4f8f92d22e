// TMovePictureForm: the move dialog. Every group in a list (the move command fills it,
// the second group preselected); "&Move" moves the selected pictures of the current group
// into the group selected here, "&Cancel" (or Escape, or the close box) moves nothing.
#pragma once

#include <QDialog>

#include "catalogue/CatalogueDialogs.h"
#include "toolkit/controls/Controls.h"
#include "toolkit/controls/ImageList.h"
#include "toolkit/controls/ListView.h"

class QLabel;

class TMovePictureForm : public QDialog, public TModalDialog {
public:
    explicit TMovePictureForm(QWidget* owner = nullptr);
    ~TMovePictureForm() override;

    void ShowModal() override { exec(); }

    // The list's images: 0 an enabled group, 1 a disabled one.
    void SetGroupImages(const QIcon& enabled, const QIcon& disabled);

    TImageList ImageList1;
    QLabel* Label1;
    TListView* GroupsList;
    TButton* Button2;   // "&Move"
    TButton* Button1;   // "&Cancel"

    void Button2Click();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // "&Move" is offered only while a group is selected to move to.
    void updateMoveButton();
};

extern TMovePictureForm* MovePictureForm;
