// The places box painted as Qt paints a combo box, with the caption fitted to its room.
#include "configui/pictures/PlaceBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

// The edit field's width as the style lays it out for this box, less the icon's width and a
// 4-pixel gap when the current item shows an icon.
int TPlaceBox::textRoom() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    int room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
    if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
    return room;
}

QString TPlaceBox::DisplayedText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textRoom());
}

// The frame and arrow are drawn from the unchanged options, and only the label gets the elided
// caption, so the popup list still shows every caption whole.
void TPlaceBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = DisplayedText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
