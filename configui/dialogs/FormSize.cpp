// Fixing a dialog's size from its designed size and its layout.
#include "configui/dialogs/FormSize.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

#include "toolkit/controls/Scaling.h"

void setDesignedClientSize(QWidget& form, int width, int height) {
    // Measured with the fonts and style the dialog will be shown with.
    form.ensurePolished();
    QSize size(scaledToFont(form, width), scaledToFont(form, height));
    if (QLayout* layout = form.layout()) {
        layout->activate();
        size = size.expandedTo(layout->totalMinimumSize());
        // Wrapped texts take more lines at the width they get than their minimum shows.
        if (layout->hasHeightForWidth())
            size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    }
    form.setFixedSize(size);
}
