// The move dialog: its list and buttons as designed at 96 dpi; "&Move" hands the chosen
// group to the catalogue's move and closes.
#include "configui/pictures/MovePictureForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "catalogue/PictureOperations.h"
#include "configui/dialogs/FormSize.h"
#include "configui/help/HelpContexts.h"
#include "toolkit/app/FormHelp.h"

TMovePictureForm* MovePictureForm = nullptr;

TMovePictureForm::TMovePictureForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle("Move Picture");
    SetHelpContext(*this, parlune::help::kMoveDialogContext);
    Label1 = new QLabel("Select group to move picture(s) to :", this);
    GroupsList = new TListView(this);
    GroupsList->SetColumnCaption("Group Description");
    GroupsList->SetSortType(stText);
    GroupsList->SetMultiSelect(true);
    GroupsList->SetSmallImages(&ImageList1);
    Button2 = new TButton("&Move", this);
    Button1 = new TButton("&Cancel", this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto* form = new QVBoxLayout(this);
    form->addWidget(Label1);
    form->addWidget(GroupsList, 1);
    form->addLayout(buttons);
    setDesignedClientSize(*this, 209, 321);

    GroupsList->OnChange = [this](TListItem*, TItemChange) { updateMoveButton(); };
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    updateMoveButton();

    MovePictureForm = this;
    CatalogueDialogs.MovePictureForm = this;
    CatalogueDialogs.MoveGroupsList = GroupsList;
}

TMovePictureForm::~TMovePictureForm() {
    // The list goes with the dialog base, after the image list member.
    GroupsList->SetSmallImages(nullptr);
    if (CatalogueDialogs.MovePictureForm == this) {
        CatalogueDialogs.MovePictureForm = nullptr;
        CatalogueDialogs.MoveGroupsList = nullptr;
    }
    if (MovePictureForm == this) MovePictureForm = nullptr;
}

void TMovePictureForm::SetGroupImages(const QIcon& enabled, const QIcon& disabled) {
    // The two images side by side, once at their own size and once at twice it.
    auto strip = [&](int size) {
        QPixmap pixmap(2 * size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Each filling its place: the icons' 2x images carry a device pixel ratio of 2,
        // which would draw them at half their size into a corner of it.
        painter.drawPixmap(QRect(0, 0, size, size), enabled.pixmap(QSize(size, size), 1.0));
        painter.drawPixmap(QRect(size, 0, size, size), disabled.pixmap(QSize(size, size), 1.0));
        return pixmap;
    };
    ImageList1 = TImageList();
    ImageList1.AddStrip(strip(ImageList1.ImageSize().width()), strip(2 * ImageList1.ImageSize().width()));
    GroupsList->SetSmallImages(&ImageList1);
}

void TMovePictureForm::Button2Click() {
    const TListItem* target = GroupsList->Selected();
    if (!target) return;
    MoveSelectedPictures(target->Data() + 1);
    done(QDialog::Accepted);
}

void TMovePictureForm::Button1Click() {
    done(QDialog::Rejected);
}

void TMovePictureForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    updateMoveButton();
    GroupsList->setFocus();
}

void TMovePictureForm::updateMoveButton() {
    Button2->setEnabled(GroupsList->Selected() != nullptr);
}
