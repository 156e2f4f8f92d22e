// Fixing a dialog's size from its designed size and its layout.
#include "configui/dialogs/FormSize.h"

#include <QLayout>
#include <QWidget>

void setDesignedClientSize(QWidget& form, int width, int height) {
    const double scale = form.logicalDpiX() / 96.0;
    QSize size(qRound(width * scale), qRound(height * scale));
    if (QLayout* layout = form.layout()) {
        layout->activate();
        size = size.expandedTo(layout->minimumSize());
    }
    form.setFixedSize(size);
}
