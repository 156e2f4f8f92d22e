// The dialogs are designed at 96 dots per inch: each is given its designed client size
// scaled to the screen's logical resolution, or more where its layout needs more room for
// the user's font, and keeps that size (a single border cannot be resized).
#pragma once

class QWidget;

void setDesignedClientSize(QWidget& form, int width, int height);
